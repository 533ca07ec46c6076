/*
 * Converts between a game's save file and readable JSON from the command line. RunSaveCommand
 * selects the data folder, then hands over to Show, which decodes a save and prints it, or to
 * Write, which parses a JSON record and encodes it as a save. Both take the version from
 * VersionFor, and both print errors to stderr and return the exit code: 0 for success, 1 for
 * failure. A misused command line gives 2.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/Cli.h"
#include "app/Commands.h"
#include "progress/FileHandler.h"
#include "progress/SaveJson.h"
#include "services/BuildSettings.h"
#include "services/DurableFile.h"

namespace brindle_app {

namespace {

using GameSave::FileHandler;
using GameSave::GameData;
using GameSave::SaveJson;

// An explicit --version wins; otherwise the version is read from the last part of the path, so
// folder names do not affect it. A renamed save may therefore need the option.
std::string VersionFor(const Cli& cli, const std::string& file) {
    if (cli.Has("version")) return cli.Get("version");
    return FileHandler::VersionOfFileName(std::filesystem::path(file).filename().string());
}

// The file may have been written with or without encryption: try the cipher first, then the plain
// text, and report both reasons when neither reads.
int Show(const Cli& cli, const std::string& file) {
    DurableFile::Bytes bytes;
    std::string error;
    if (!DurableFile::Read(file, bytes, error)) {
        std::fprintf(stderr, "brindle save show: %s\n", error.c_str());
        return 1;
    }
    const std::string version = VersionFor(cli, file);
    std::string reasons;
    // An attempt can fail in two ways, by giving no record (empty text) or by throwing. Both add
    // their reason and go on to the next form; the first record that decodes ends the command.
    for (bool encrypted : {true, false}) {
        try {
            auto record = FileHandler::DecodeFile(bytes, version, encrypted);
            if (!record) {
                reasons += encrypted ? "decrypted: empty text; " : "plain: empty text; ";
                continue;
            }
            std::printf("%s\n", SaveJson::ToText(*record, true).c_str());
            // printf may only fill a buffer, so a full disk or a closed pipe can show up first at
            // the flush. Without this check the command could report success for output that was
            // lost.
            if (std::fflush(stdout) != 0) {
                std::fprintf(stderr, "brindle save show: could not write the record: %s\n",
                             std::strerror(errno));
                return 1;
            }
            return 0;
        } catch (const std::exception& e) {
            reasons += std::string(encrypted ? "decrypted with version " + version + ": "
                                             : "as plain text: ") +
                       e.what() + "; ";
        }
    }
    std::fprintf(stderr, "brindle save show: %s holds no save record (%s)\n", file.c_str(),
                 reasons.c_str());
    return 1;
}

int Write(const Cli& cli, const std::string& recordFile, const std::string& file) {
    DurableFile::Bytes json;
    std::string error;
    if (!DurableFile::Read(recordFile, json, error)) {
        std::fprintf(stderr, "brindle save write: %s\n", error.c_str());
        return 1;
    }
    std::optional<GameData> record;
    try {
        // The record is parsed before the target is touched, so bad or empty JSON leaves an
        // existing save as it was.
        record = SaveJson::Parse(
            std::string_view(reinterpret_cast<const char*>(json.data()), json.size()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brindle save write: %s: %s\n", recordFile.c_str(), e.what());
        return 1;
    }
    if (!record) {
        std::fprintf(stderr, "brindle save write: %s is empty\n", recordFile.c_str());
        return 1;
    }
    // The build settings decide on encryption unless --encryption is given, and they alone decide
    // whether the JSON is laid out for reading.
    auto settings = BuildSettings::Current();
    bool encrypt = settings->EncryptData;
    if (cli.Has("encryption")) encrypt = cli.Get("encryption") != "off";
    const std::string version = VersionFor(cli, file);
    auto bytes = FileHandler::EncodeFile(*record, version, encrypt, settings->JsonPretty);
    if (!bytes) {
        std::fprintf(stderr, "brindle save write: no cipher key for version %s\n", version.c_str());
        return 1;
    }
    if (!DurableFile::Write(file, bytes->data(), bytes->size(), FileHandler::BackupPathFor(file),
                            error)) {
        std::fprintf(stderr, "brindle save write: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int RunSaveCommand(const Cli& cli) {
    const auto& w = cli.words;
    // Must come before Write runs, because Write reads BuildSettings::Current().
    BuildSettings::UseDataDir(ResolveDataDir(cli));
    // The count includes the command word itself: "save show FILE" is three words and "save write
    // RECORD.json FILE" four.
    if (w.size() == 3 && w[1] == "show") return Show(cli, w[2]);
    if (w.size() == 4 && w[1] == "write") return Write(cli, w[2], w[3]);
    std::fputs(
        "Usage: brindle save show FILE [--version V]\n"
        "       brindle save write RECORD.json FILE [--version V] [--encryption on|off]\n",
        stderr);
    return 2;
}

}  // namespace brindle_app
