#pragma once

#include <memory>
#include <optional>
#include <string>

class CloudKeyValueBackend;

// Where the player's cloud copy lives. Read from "cloud.json" in the data directory, which the
// player edits to point the game at their own WebDAV server; without it (or with no address) the
// embedded local store keeps the copy. Credentials never appear here: they come from the netrc
// file.
struct CloudSettings {
    static constexpr const char* FILE_NAME = "cloud.json";

    // The WebDAV folder that holds this player's copies; empty: the embedded store.
    std::string WebDavUrl;
    // The netrc file with the server's login; empty: the user's own (~/.netrc).
    std::string NetrcFile;
    static constexpr double MAX_TIMEOUT_SECONDS = 3600;

    double ConnectTimeoutSeconds = 5;
    // A request that has not finished by then fails, so a hanging server never holds the game.
    double TimeoutSeconds = 15;

    // Reads `path`; nullopt with the reason when it exists and cannot be read, defaults when it
    // does not exist.
    static std::optional<CloudSettings> LoadFile(const std::string& path, std::string* error);

    // The store these settings name, keeping device files under `dataDir`; null for the
    // embedded store, or (with the reason in `problem`) when the address cannot be used.
    std::unique_ptr<CloudKeyValueBackend> MakeBackend(const std::string& dataDir,
                                                      std::string* problem) const;
};
