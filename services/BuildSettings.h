#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/Problem.h"

// Settings of the build: the running version, the save file's configured name and switches, and
// the save cipher's key and vector per save-format version. They live in data/settings/build.json
// so that no key is a code literal; $BRINDLE_BUILD_SETTINGS names another file.
struct BuildSettings {
    std::string GameVersion;
    std::string SaveFileName;
    bool EncryptData = true;
    bool JsonPretty = false;
    // Where analytics batches are posted (http or https); empty: events stay in the local file.
    std::string AnalyticsCollector;
    std::map<std::string, std::string> EncryptionKeys;
    std::map<std::string, std::string> EncryptionIVs;
    // The rewarded ads: the ad unit, the mediation platform's name for the revenue report, and
    // the desktop's house ad: how long it plays, and how many loads fail before one succeeds
    // (negative: every load fails), so that the retry path can be seen.
    std::string RewardAdUnitId = "rewarded";
    std::string AdPlatform = "house";
    float HouseAdSeconds = 15;
    int HouseAdFailedLoads = 0;
    // The update server's base address, ending in "/"; empty: the built-in one.
    std::string WEB_HOMEPAGE_ADDRESS;
    // Where the update offer sends the player for the new version.
    std::string DownloadPageAddress;
    // How long start-up waits for a service to report ready before it goes on without it.
    double StartupServiceTimeoutSeconds = 5;
    // The version request's limits: the connection, and the whole exchange.
    double VersionConnectTimeoutSeconds = 5;
    double VersionRequestTimeoutSeconds = 10;
    // The content server of the downloadable groups, ending in "/"; empty: the folder shipped
    // with the game's data.
    std::string AssetServerAddress;

    // Reads one settings file; nullopt (with the reason in `error`) when it cannot be read.
    static std::optional<BuildSettings> LoadFile(const std::string& path, std::string* error);

    // The settings in force on this thread: a test's override, else the process default, which is
    // read on first use from $BRINDLE_BUILD_SETTINGS, else $BRINDLE_DATA_DIR/settings/build.json,
    // else ./data/settings/build.json. A missing file leaves every table empty (and is logged).
    static std::shared_ptr<const BuildSettings> Current();
    static void SetProcessDefault(BuildSettings settings);
    // Reads DIR/settings/build.json as the process default; false (logged) when it cannot. A file
    // named by $BRINDLE_BUILD_SETTINGS wins over it.
    static bool UseDataDir(const std::string& dataDir);

    // The data check's reading of DIR/settings/build.json: every reason the file would leave the
    // game without a save (missing, unreadable, no file name, no cipher entry for the running
    // version), on that file; empty when it serves.
    static std::vector<engine::content::Problem> Check(const std::string& dataDir);

    // Replaces the settings on the current thread for its lifetime (tests, tools).
    class ScopedOverride {
    public:
        explicit ScopedOverride(BuildSettings settings);
        ~ScopedOverride();
        ScopedOverride(const ScopedOverride&) = delete;
        ScopedOverride& operator=(const ScopedOverride&) = delete;

    private:
        std::shared_ptr<const BuildSettings> previous_;
    };
};
