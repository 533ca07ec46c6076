/*
 * Reads the build's JSON settings and hands them out as shared, read-only snapshots. Current takes
 * the thread's override first, then the process default, which it loads through LoadFile if
 * nothing has set it yet. processMutex guards that default; the override belongs to one thread and
 * needs no lock. SetProcessDefault and UseDataDir replace the default, while Check reads the file
 * afresh and changes neither.
 */
#include "services/BuildSettings.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "services/AnalyticsUploader.h"

namespace {

std::mutex processMutex;
// Replaced as a whole and never edited, so a caller holding an earlier pointer keeps a consistent
// set of settings.
std::shared_ptr<const BuildSettings> processDefault;
thread_local std::shared_ptr<const BuildSettings> threadOverride;

std::string DefaultPath() {
    // A variable set to an empty string counts as unset, and the next choice is tried.
    if (const char* p = std::getenv("BRINDLE_BUILD_SETTINGS"); p && *p) return p;
    if (const char* d = std::getenv("BRINDLE_DATA_DIR"); d && *d)
        return std::string(d) + "/settings/build.json";
    return "data/settings/build.json";
}

std::map<std::string, std::string> TextMap(const nlohmann::json& j, const char* name) {
    std::map<std::string, std::string> out;
    // An absent table is an empty one, but a wrong shape throws, and LoadFile makes that its error
    // text: a number under key "a" of EncryptionKeys gives "EncryptionKeys/a: expected text".
    if (!j.contains(name)) return out;
    const auto& m = j.at(name);
    if (!m.is_object()) throw std::runtime_error(std::string(name) + ": expected an object");
    for (const auto& [k, v] : m.items()) {
        if (!v.is_string())
            throw std::runtime_error(std::string(name) + "/" + k + ": expected text");
        out[k] = v.get<std::string>();
    }
    return out;
}

template <class T>
void Take(const nlohmann::json& j, const char* name, T& field) {
    // A missing key keeps the field's default, so a file without HouseAdSeconds gives 15. A key
    // that is present but null throws and fails the whole file.
    if (j.contains(name)) field = j.at(name).get<T>();
}

}  // namespace

std::optional<BuildSettings> BuildSettings::LoadFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return std::nullopt;
    }
    // All or nothing: parse errors, type errors and the errors thrown here all derive from
    // std::exception, so one bad entry gives nullopt, not half-filled settings. Missing entries
    // pass, and Check looks for those that matter to a save.
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        if (!j.is_object()) throw std::runtime_error("expected an object");
        BuildSettings s;
        Take(j, "GameVersion", s.GameVersion);
        Take(j, "SaveFileName", s.SaveFileName);
        Take(j, "EncryptData", s.EncryptData);
        Take(j, "JsonPretty", s.JsonPretty);
        Take(j, "AnalyticsCollector", s.AnalyticsCollector);
        s.EncryptionKeys = TextMap(j, "EncryptionKeys");
        s.EncryptionIVs = TextMap(j, "EncryptionIVs");
        Take(j, "RewardAdUnitId", s.RewardAdUnitId);
        Take(j, "AdPlatform", s.AdPlatform);
        Take(j, "HouseAdSeconds", s.HouseAdSeconds);
        Take(j, "HouseAdFailedLoads", s.HouseAdFailedLoads);
        Take(j, "WEB_HOMEPAGE_ADDRESS", s.WEB_HOMEPAGE_ADDRESS);
        Take(j, "DownloadPageAddress", s.DownloadPageAddress);
        Take(j, "StartupServiceTimeoutSeconds", s.StartupServiceTimeoutSeconds);
        Take(j, "VersionConnectTimeoutSeconds", s.VersionConnectTimeoutSeconds);
        Take(j, "VersionRequestTimeoutSeconds", s.VersionRequestTimeoutSeconds);
        Take(j, "AssetServerAddress", s.AssetServerAddress);
        return s;
    } catch (const std::exception& e) {
        if (error) *error = path + ": " + e.what();
        return std::nullopt;
    }
}

std::vector<engine::content::Problem> BuildSettings::Check(const std::string& dataDir) {
    const std::string file = "settings/build.json";
    std::vector<engine::content::Problem> problems;
    auto report = [&](const std::string& ptr, const std::string& message) {
        problems.push_back({file, ptr, message});
    };
    std::string error;
    auto s = LoadFile(dataDir + "/" + file, &error);
    if (!s) {
        report("", "cannot be read (" + error + "); without it no save is ever written");
        return problems;
    }
    if (s->GameVersion.empty()) report("/GameVersion", "the running version must be given");
    if (s->SaveFileName.empty()) report("/SaveFileName", "the save file needs a name");
    // Skipped for an empty version, which is already reported: that mistake gives one problem
    // instead of three.
    if (s->EncryptData && !s->GameVersion.empty()) {
        if (!s->EncryptionKeys.count(s->GameVersion))
            report("/EncryptionKeys", "no key for the running version " + s->GameVersion +
                                          ": an encrypted save cannot be written");
        if (!s->EncryptionIVs.count(s->GameVersion))
            report("/EncryptionIVs", "no vector for the running version " + s->GameVersion +
                                         ": an encrypted save cannot be written");
    }
    std::string why;
    if (!s->AnalyticsCollector.empty() &&
        !AnalyticsUploader::UsableCollector(s->AnalyticsCollector, &why))
        report("/AnalyticsCollector", why + ": analytics would stay in the local file");
    return problems;
}

std::shared_ptr<const BuildSettings> BuildSettings::Current() {
    if (threadOverride) return threadOverride;
    std::lock_guard lock(processMutex);
    if (!processDefault) {
        std::string error;
        std::string path = DefaultPath();
        if (auto s = LoadFile(path, &error)) {
            processDefault = std::make_shared<const BuildSettings>(std::move(*s));
        } else {
            engine::Log::Error("Build settings not read: " + error);
            // Storing plain defaults after a failed read means later calls neither try the file
            // nor log again, until SetProcessDefault puts other settings in place.
            processDefault = std::make_shared<const BuildSettings>();
        }
    }
    return processDefault;
}

void BuildSettings::SetProcessDefault(BuildSettings settings) {
    std::lock_guard lock(processMutex);
    processDefault = std::make_shared<const BuildSettings>(std::move(settings));
}

bool BuildSettings::UseDataDir(const std::string& dataDir) {
    // True here means that the variable's file takes precedence, not that it was read; nothing is
    // loaded at this point.
    if (const char* p = std::getenv("BRINDLE_BUILD_SETTINGS"); p && *p) return true;
    std::string error;
    auto s = LoadFile(dataDir + "/settings/build.json", &error);
    // On failure the process default stays as it was.
    if (!s) {
        engine::Log::Error("Build settings not read: " + error);
        return false;
    }
    SetProcessDefault(std::move(*s));
    return true;
}

// Keeps what the thread had before, so overrides nest: with B made inside A, the end of B brings A
// back. They must end on the thread that made them, in reverse order.
BuildSettings::ScopedOverride::ScopedOverride(BuildSettings settings) : previous_(threadOverride) {
    threadOverride = std::make_shared<const BuildSettings>(std::move(settings));
}

BuildSettings::ScopedOverride::~ScopedOverride() {
    threadOverride = previous_;
}
