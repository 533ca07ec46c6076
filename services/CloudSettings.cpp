/*
 * Turns the player's settings file into checked values, and those into a cloud store. Loading
 * starts from the built-in defaults, replaces the ones the JSON names and rejects the whole file
 * at the first problem. Building the backend then works from those values and gives null when no
 * server address is set.
 */
#include "services/CloudSettings.h"

#include "engine/Storage.h"
#include "services/WebDavCloudBackend.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

std::optional<CloudSettings> CloudSettings::LoadFile(const std::string& path, std::string* error) {
    CloudSettings settings;
    std::ifstream in(path, std::ios::binary);
    if (!in) return settings;
    std::stringstream text;
    text << in.rdbuf();
    try {
        // Malformed or empty text throws here, and a setting of the wrong type throws in the value
        // calls below; both end in the handler. A bare {} passes and leaves the defaults.
        const auto json = nlohmann::json::parse(text.str());
        if (!json.is_object()) throw std::runtime_error("not a JSON object");
        // A misspelt key would otherwise leave the copy on this machine without a word.
        for (const auto& [key, value] : json.items())
            if (key != "webdavUrl" && key != "netrcFile" && key != "connectTimeoutSeconds" &&
                key != "timeoutSeconds")
                throw std::runtime_error("unknown setting '" + key +
                                         "' (webdavUrl, netrcFile, connectTimeoutSeconds, "
                                         "timeoutSeconds)");
        settings.WebDavUrl = json.value("webdavUrl", std::string());
        settings.NetrcFile = json.value("netrcFile", std::string());
        settings.ConnectTimeoutSeconds =
            json.value("connectTimeoutSeconds", settings.ConnectTimeoutSeconds);
        settings.TimeoutSeconds = json.value("timeoutSeconds", settings.TimeoutSeconds);
        // The time-outs become milliseconds in a long: past an hour is no time-out a player
        // means, and far past it the conversion overflows.
        for (double seconds : {settings.ConnectTimeoutSeconds, settings.TimeoutSeconds})
            if (!(seconds > 0) || seconds > MAX_TIMEOUT_SECONDS)
                throw std::runtime_error("time-outs must be positive seconds, at most " +
                                         std::to_string(static_cast<int>(MAX_TIMEOUT_SECONDS)));
    } catch (const std::exception& e) {
        if (error) *error = path + ": " + e.what();
        return std::nullopt;
    }
    return settings;
}

std::unique_ptr<CloudKeyValueBackend> CloudSettings::MakeBackend(const std::string& dataDir,
                                                                 std::string* problem) const {
    // Null alone does not say why: `problem` is written only for a refused address, so it stays
    // untouched here.
    if (WebDavUrl.empty()) return nullptr;
    const std::string why = WebDavCloudBackend::CheckUrl(WebDavUrl);
    if (!why.empty()) {
        if (problem) *problem = why;
        return nullptr;
    }
    WebDavOptions options;
    options.url = WebDavUrl;
    options.netrcFile = NetrcFile;
    // The cast drops any fraction of a millisecond: 2.5 seconds becomes 2500, and the longest
    // allowed, 3600 seconds, becomes 3600000, which fits even a 32-bit long.
    options.connectTimeoutMs = static_cast<long>(ConnectTimeoutSeconds * 1000);
    options.timeoutMs = static_cast<long>(TimeoutSeconds * 1000);
    options.deviceDirectory = engine::Storage::Join(dataDir, "cloud");
    return std::make_unique<WebDavCloudBackend>(options);
}
