/*
 * Moves save records between memory, the save file and the cloud text. A write turns the record
 * into JSON, encrypts it if asked and passes the bytes to DurableFile, which may keep the previous
 * file as backup. A load tries the running version's file, its backup, and then other files of the
 * same or older versions. The version at the front of a file's name selects its cipher key. Save,
 * SaveCloud, Load and LoadCloud each rebuild finalPath_ from DirectoryPath and FileName first, so
 * a change to either takes effect at the next call.
 */
#include "progress/FileHandler.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <utility>

#include "engine/Log.h"
#include "engine/Storage.h"
#include "progress/EncryptFile.h"
#include "progress/SaveJson.h"
#include "services/BuildSettings.h"
#include "services/DurableFile.h"

namespace GameSave {

namespace {

// Splits at the dots and needs a whole number in every piece: "1.10.2" gives {1, 10, 2}, while "",
// "1." and "1.2b" give nullopt. The limit of 9 characters keeps each value within a 32-bit long.
std::optional<std::vector<long>> ParseVersion(const std::string& text) {
    std::vector<long> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = text.find('.', start);
        std::string_view piece(text.data() + start,
                               (dot == std::string::npos ? text.size() : dot) - start);
        if (piece.empty() || piece.size() > 9) return std::nullopt;
        long value = 0;
        auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // from_chars stops at the first non-digit without an error, so the end pointer is what
        // rejects "2b".
        if (ec != std::errc() || ptr != piece.data() + piece.size()) return std::nullopt;
        parts.push_back(value);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

// The same both-tables rule that EncryptFile applies, asked in advance so that the fallback search
// can pass over a version without an error in the log.
bool HasCipherEntry(const std::string& version) {
    auto settings = BuildSettings::Current();
    return settings->EncryptionKeys.count(version) && settings->EncryptionIVs.count(version);
}

// Needs the name to end in ".dat", so "x.dat.bak" does not match; the fallback search reaches a
// backup through its main file.
bool EndsWithDat(const std::string& name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".dat") == 0;
}

}  // namespace

FileHandler::FileHandler(std::string directoryPath, std::string fileName, bool useEncryption,
                         bool prettyPrint)
    : DirectoryPath(std::move(directoryPath)),
      FileName(std::move(fileName)),
      UseEncryption(useEncryption),
      PrettyPrint(prettyPrint) {}

// "1.4_save.dat" gives "1.4". A name without an underscore comes back whole, since substr takes
// npos as "to the end".
std::string FileHandler::VersionOfFileName(const std::string& fileName) {
    return fileName.substr(0, fileName.find('_'));
}

// Missing parts count as 0, so "1.2" equals "1.2.0"; "1.10" beats "1.9" because 10 and 9 are
// compared as numbers.
std::optional<int> FileHandler::CompareVersions(const std::string& a, const std::string& b) {
    auto pa = ParseVersion(a);
    auto pb = ParseVersion(b);
    if (!pa || !pb) return std::nullopt;
    std::size_t n = std::max(pa->size(), pb->size());
    for (std::size_t i = 0; i < n; ++i) {
        long x = i < pa->size() ? (*pa)[i] : 0;
        long y = i < pb->size() ? (*pb)[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// A missing key is thrown rather than returned, which leaves nullopt to mean an empty text.
// `decrypted` has to outlive `text`, which only views its bytes.
std::optional<GameData> FileHandler::DecodeFile(const Bytes& bytes, const std::string& version,
                                                bool useEncryption) {
    const Bytes* plain = &bytes;
    std::optional<Bytes> decrypted;
    if (useEncryption) {
        decrypted = EncryptFile::Decrypt(bytes, version);
        if (!decrypted)
            throw EncryptFile::DecryptError("Game Version " + version + " has no Encrypt Key");
        plain = &*decrypted;
    }
    std::string_view text(reinterpret_cast<const char*>(plain->data()), plain->size());
    return SaveJson::Parse(text);
}

std::optional<FileHandler::Bytes> FileHandler::EncodeFile(const GameData& data,
                                                          const std::string& version,
                                                          bool useEncryption, bool prettyPrint) {
    std::string text = SaveJson::ToText(data, prettyPrint);
    if (!useEncryption) return Bytes(text.begin(), text.end());
    return EncryptFile::Encrypt(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                version);
}

void FileHandler::LogLoadFailure(const std::string& path, const std::string& what) const {
    engine::Log::Error("Failed to load game data file at: " + path + "\n" + what);
}

std::optional<GameData> FileHandler::ReadFile(const std::string& path,
                                              const std::string& version) const {
    Bytes bytes;
    std::string error;
    if (!DurableFile::Read(path, bytes, error)) throw std::runtime_error(error);
    return DecodeFile(bytes, version, UseEncryption);
}

bool FileHandler::KeepAside(const std::string& path, std::string& keptAs, std::string& error) {
    return DurableFile::KeepAside(path, "unreadable", keptAs, error);
}

// Hands the list over and leaves it empty, so each path is reported once.
std::vector<std::string> FileHandler::TakeKeptAside() {
    return std::exchange(keptAside_, {});
}

// Fills `text` only after the file is in place, which lets SaveCloud tell a failed write by the
// result alone. Exceptions end here: they are logged, and their message stays in lastWriteError_
// until a write succeeds.
bool FileHandler::Write(const GameData& data, std::string* text) {
    finalPath_ = engine::Storage::Join(DirectoryPath, FileName);
    const std::string version = VersionOfFileName(FileName);
    try {
        std::string dir = std::filesystem::path(finalPath_).parent_path().string();
        if (!dir.empty() && !engine::Storage::EnsureDirectory(dir))
            throw std::runtime_error("cannot create the directory " + dir);
        // The new bytes are complete before the existing file is touched, so a failure to
        // serialise or encrypt leaves that file where it was.
        std::string json = SaveJson::ToText(data, PrettyPrint);
        Bytes bytes;
        if (UseEncryption) {
            auto encrypted = EncryptFile::Encrypt(
                reinterpret_cast<const unsigned char*>(json.data()), json.size(), version);
            // Without a key nothing is written and the previous file stays as it was.
            if (!encrypted) throw std::runtime_error("no Encrypt Key for version " + version);
            bytes = std::move(*encrypted);
        } else {
            bytes.assign(json.begin(), json.end());
        }
        std::string error;
        // What is there now is read and decoded once: whether it must be kept aside, and whether
        // it may become the backup, are both answered by that one decode.
        const bool encrypted = UseEncryption;
        auto decodes = [version, encrypted](const Bytes& old) {
            try {
                return DecodeFile(old, version, encrypted).has_value();
            } catch (const std::exception&) {
                return false;
            }
        };
        Bytes current;
        // Three answers are possible. Empty means the file could not be read or decoded and must
        // be moved aside; false means it holds an empty text, which may be overwritten but not
        // become the backup; true means it holds a record and may become the backup.
        std::optional<bool> currentDecodes;
        // The file may have been damaged since it was loaded; it is still somebody's progress.
        if (DurableFile::Occupied(finalPath_)) {
            std::string readError;
            if (DurableFile::Read(finalPath_, current, readError)) {
                try {
                    currentDecodes = DecodeFile(current, version, UseEncryption).has_value();
                } catch (const std::exception&) {
                }
            }
            if (!currentDecodes) {
                std::string keptAs;
                // If the rename fails, the whole save is given up, because going on would
                // overwrite the unreadable file.
                if (!KeepAside(finalPath_, keptAs, error))
                    throw std::runtime_error("the unreadable save is left as it is: " + error);
                engine::Log::Error("The save file could not be read and is kept unchanged as " +
                                   keptAs);
            }
        }
        // Bytes that changed since (another writer) are judged afresh.
        auto mayBecomeBackup = [&](const Bytes& old) {
            return currentDecodes && old == current ? *currentDecodes : decodes(old);
        };
        if (!DurableFile::Write(finalPath_, bytes.data(), bytes.size(), BackupPathFor(finalPath_),
                                error, mayBecomeBackup))
            throw std::runtime_error(error);
        if (text) *text = std::move(json);
        lastWriteError_.clear();
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error("Failed to save game data at: " + finalPath_ + "\n" + e.what());
        lastWriteError_ = e.what();
        return false;
    }
}

void FileHandler::Save(const GameData& data) {
    Write(data, nullptr);
}

std::string FileHandler::SaveCloud(const GameData& data) {
    std::string text;
    if (!Write(data, &text)) return "";
    return text;
}

// Tries the file, then its backup. An empty text just moves on to the next path, while an
// exception also moves the file aside. nullopt therefore covers files that were found but gave no
// record, and `existed` tells that case from finding nothing.
std::optional<GameData> FileHandler::LoadOwnFile(bool& existed) {
    const std::string version = VersionOfFileName(FileName);
    existed = false;
    for (const std::string& path : {finalPath_, BackupPathFor(finalPath_)}) {
        if (!DurableFile::Occupied(path)) continue;
        existed = true;
        try {
            if (auto record = ReadFile(path, version)) {
                if (path != finalPath_) engine::Log::Warning("Save read from the backup " + path);
                return record;
            }
        } catch (const std::exception& e) {
            LogLoadFailure(path, e.what());
            // Out of the way of every later save, whatever the load ends with.
            std::string keptAs, error;
            // A failed rename is only logged, so the backup still gets its turn.
            if (KeepAside(path, keptAs, error))
                keptAside_.push_back(std::move(keptAs));
            else
                engine::Log::Error(error);
        }
    }
    return std::nullopt;
}

// The fallback skips FileName because that file and its backup have just been tried, and it logs
// read failures instead of throwing them.
std::optional<GameData> FileHandler::Load() {
    finalPath_ = engine::Storage::Join(DirectoryPath, FileName);
    bool existed = false;
    if (auto record = LoadOwnFile(existed)) return record;
    // A broken file of this version must not cost the player everything: an older version's
    // progress is still better than a new game.
    return FallbackSearch(false, true);
}

// An empty cloud text parses to nullopt and leads to the local files. Here the running version's
// own file takes part, and a read failure is thrown if no candidate gives a record.
std::optional<GameData> FileHandler::LoadCloud(const std::string& loadedData) {
    finalPath_ = engine::Storage::Join(DirectoryPath, FileName);
    try {
        if (auto record = SaveJson::Parse(loadedData)) return record;
    } catch (const std::exception& e) {
        throw CloudLoadError(std::string("malformed cloud text: ") + e.what());
    }
    return FallbackSearch(true, false);
}

// The newest "*.dat" file not newer than the running version that the cipher can read; the
// directory's listing order says nothing about which file is newest.
std::optional<GameData> FileHandler::FallbackSearch(bool throwOnFailure, bool skipOwn) {
    // For "1.4_save.dat" the running version is "1.4" and the suffix "_save.dat", which marks
    // files of the same name from other versions.
    const std::string running = VersionOfFileName(FileName);
    const std::string ownSuffix = FileName.substr(running.size());
    struct Candidate {
        std::string version;
        std::string name;
        std::string path;
    };
    std::vector<Candidate> candidates;
    std::error_code ec;
    // With the error code, a directory that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(DirectoryPath, ec)) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) continue;
        std::string name = entry.path().filename().string();
        if (!EndsWithDat(name) || (skipOwn && name == FileName)) continue;
        std::string version = VersionOfFileName(name);
        auto order = CompareVersions(version, running);
        // Drops names that do not start with a version, and versions above the running one. The
        // sort below relies on this when it dereferences CompareVersions unchecked.
        if (!order || *order > 0) continue;
        if (UseEncryption && !HasCipherEntry(version)) continue;
        candidates.push_back({version, name, entry.path().string()});
    }
    // Newest version first, then the game's own suffix, then the name, so the order does not
    // depend on the listing. With the suffix "_save.dat", the files 1.9_a.dat, 1.9_save.dat and
    // 1.10_b.dat are tried as 1.10_b, 1.9_save, 1.9_a.
    std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        int order = *CompareVersions(a.version, b.version);
        if (order != 0) return order > 0;
        bool aOwn = a.name.substr(a.version.size()) == ownSuffix;
        bool bOwn = b.name.substr(b.version.size()) == ownSuffix;
        if (aOwn != bOwn) return aOwn;
        return a.name < b.name;
    });
    std::string lastFailure;
    for (const auto& c : candidates) {
        // A file's backup is tried before the next candidate, with the same version and so the
        // same key.
        for (const std::string& path : {c.path, BackupPathFor(c.path)}) {
            if (path != c.path && !DurableFile::Exists(path)) continue;
            try {
                if (auto record = ReadFile(path, c.version)) return record;
            } catch (const std::exception& e) {
                // Unlike LoadOwnFile, this leaves the unreadable file in place and only remembers
                // the failure.
                LogLoadFailure(path, e.what());
                lastFailure = path + ": " + e.what();
            }
        }
    }
    // Throws only when some file failed to read; finding no candidates, or only empty texts, gives
    // nullopt.
    if (throwOnFailure && !lastFailure.empty()) throw CloudLoadError(lastFailure);
    return std::nullopt;
}

}  // namespace GameSave
