#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/GameSaveData.h"

namespace GameSave {

// A cloud load that could not yield a record: a malformed cloud text, or a local file that the
// fallback search found but could not read.
class CloudLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Turns a save record into the bytes of the save file and back, and gives and reads the cloud
// text. The file is "<version>_<name>" in the persistent data directory, encrypted with the key of
// that version. Each write replaces the file whole (the previous one, when it still reads, is kept
// beside it with ".bak" after its name), so a crash or a full disk never leaves a broken file. A
// file of the running version that cannot be read is never overwritten: it is renamed to
// "<file>.unreadable-<date>" (see TakeKeptAside), where no save reaches it.
class FileHandler {
public:
    using Bytes = std::vector<unsigned char>;

    std::string DirectoryPath;
    std::string FileName;
    bool UseEncryption = false;
    bool PrettyPrint = false;

    FileHandler(std::string directoryPath, std::string fileName, bool useEncryption,
                bool prettyPrint);

    const std::string& FinalPath() const { return finalPath_; }
    void SetFinalPath(std::string path) { finalPath_ = std::move(path); }

    void Save(const GameData& data);
    // Saves, then returns the record's plain JSON text; "" when the local write failed.
    std::string SaveCloud(const GameData& data);
    // Why the latest save did not reach the disk; empty when it did (or none was tried).
    const std::string& LastWriteError() const { return lastWriteError_; }
    // The running version's file, else its backup, else the newest readable older version's.
    std::optional<GameData> Load();
    // The record in a cloud text; for an empty text, the fallback search over the local files.
    // Throws CloudLoadError for a malformed text or an unreadable fallback file.
    std::optional<GameData> LoadCloud(const std::string& loadedData);

    // The new paths of the unreadable files of the running version that loads have moved out of
    // the way since the last call.
    std::vector<std::string> TakeKeptAside();

    // The version a save file belongs to: its name up to the first "_".
    static std::string VersionOfFileName(const std::string& fileName);
    static std::string BackupPathFor(const std::string& path) { return path + ".bak"; }
    // The record in the bytes of a file of `version`; nullopt for an empty text. Throws
    // std::exception subclasses for anything unreadable.
    static std::optional<GameData> DecodeFile(const Bytes& bytes, const std::string& version,
                                              bool useEncryption);
    // The bytes of a file of `version`; nullopt when the version has no cipher entry (logged).
    static std::optional<Bytes> EncodeFile(const GameData& data, const std::string& version,
                                           bool useEncryption, bool prettyPrint);
    // Numeric comparison of dotted versions ("1.10" > "1.9"); nullopt when one is not a version.
    static std::optional<int> CompareVersions(const std::string& a, const std::string& b);

private:
    // Throws std::exception subclasses for anything that is not a readable file of `version`.
    std::optional<GameData> ReadFile(const std::string& path, const std::string& version) const;
    // The running version's file, then its backup; nullopt when neither exists.
    std::optional<GameData> LoadOwnFile(bool& existed);
    std::optional<GameData> FallbackSearch(bool throwOnFailure, bool skipOwn);
    bool Write(const GameData& data, std::string* text);
    void LogLoadFailure(const std::string& path, const std::string& what) const;
    static bool KeepAside(const std::string& path, std::string& keptAs, std::string& error);

    std::string finalPath_;
    std::string lastWriteError_;
    std::vector<std::string> keptAside_;
};

}  // namespace GameSave
