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
        const auto json = nlohmann::json::parse(text.str());
        if (!json.is_object()) throw std::runtime_error("not a JSON object");
        settings.WebDavUrl = json.value("webdavUrl", std::string());
        settings.NetrcFile = json.value("netrcFile", std::string());
        settings.ConnectTimeoutSeconds =
            json.value("connectTimeoutSeconds", settings.ConnectTimeoutSeconds);
        settings.TimeoutSeconds = json.value("timeoutSeconds", settings.TimeoutSeconds);
        if (!(settings.ConnectTimeoutSeconds > 0) || !(settings.TimeoutSeconds > 0))
            throw std::runtime_error("time-outs must be positive");
    } catch (const std::exception& e) {
        if (error) *error = path + ": " + e.what();
        return std::nullopt;
    }
    return settings;
}

std::unique_ptr<CloudKeyValueBackend> CloudSettings::MakeBackend(const std::string& dataDir,
                                                                 std::string* problem) const {
    if (WebDavUrl.empty()) return nullptr;
    const std::string why = WebDavCloudBackend::CheckUrl(WebDavUrl);
    if (!why.empty()) {
        if (problem) *problem = why;
        return nullptr;
    }
    WebDavOptions options;
    options.url = WebDavUrl;
    options.netrcFile = NetrcFile;
    options.connectTimeoutMs = static_cast<long>(ConnectTimeoutSeconds * 1000);
    options.timeoutMs = static_cast<long>(TimeoutSeconds * 1000);
    options.deviceDirectory = engine::Storage::Join(dataDir, "cloud");
    return std::make_unique<WebDavCloudBackend>(options);
}
