#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/World.h"

// Downloadable content: labelled groups listed in a manifest on a content server, fetched into a
// cache in the persistent data directory and checked against their SHA-256 before anything reads
// them. The server is the build setting `AssetServerAddress`; empty means the folder shipped with
// the game's data (a file:// address), so the game works with no server at all. Answers come on
// the game's thread, during a frame.
class AssetDownloadService : public engine::WorldSystem {
public:
    struct Group {
        std::string label;
        // Below the server's address.
        std::string file;
        long long size = 0;
        // Lower-case hex.
        std::string sha256;
    };
    struct Manifest {
        std::vector<Group> groups;
        const Group* Find(std::string_view label) const;
    };
    struct DownloadResult {
        int handle = 0;
        bool succeeded = false;
        std::string error;
    };
    using SizeCallback = std::function<void(long long bytes)>;
    using DownloadCallback = std::function<void(const DownloadResult&)>;
    using LoadCallback = std::function<void(bool ok, const std::string& text)>;

    explicit AssetDownloadService(engine::World& world);

    // Bytes still to fetch for the label: 0 when its cached copy is sound, and 0 when the manifest
    // cannot be had (nothing can be downloaded then either).
    void GetDownloadSize(const std::string& label, SizeCallback done);
    // Fetches the label's group into the cache. A size or checksum that differs from the
    // manifest's is a failed download and leaves no cached copy. The handle stays until Release.
    int DownloadDependencies(const std::string& label, DownloadCallback done);
    void Release(int handle);
    bool Holds(int handle) const { return handles_.count(handle) != 0; }
    // The cached copy of the label's group, checked again before it is handed over.
    void LoadText(const std::string& label, LoadCallback done);
    // Drops every cached group and the remembered manifest.
    void ClearCache();

    // Empty: the default below.
    void SetServerAddress(std::string address);
    const std::string& serverAddress() const { return server_; }
    std::string cacheDirectory() const;

    // The folder the default file:// address names (the game's data folder + "/downloads/").
    static void SetDefaultContentFolder(const std::string& dataDir);
    static std::string DefaultServerAddress();

    // nullopt (with the reason in `error`) for text that is not a sound manifest.
    static std::optional<Manifest> ParseManifest(std::string_view text, std::string* error);
    static std::string Sha256Hex(std::string_view bytes);

    static constexpr std::string_view MANIFEST_FILE = "manifest.json";

private:
    using FetchCallback = std::function<void(bool ok, std::string body, std::string error)>;
    void Fetch(const std::string& relative, FetchCallback done);
    void WithManifest(std::function<void(const Manifest*, const std::string& error)> done);
    std::string CachePath(const Group& group) const;
    bool CachedCopySound(const Group& group, std::string* text) const;

    engine::World& world_;
    std::string server_;
    std::optional<Manifest> manifest_;
    std::map<int, std::string> handles_;
    int nextHandle_ = 1;
};
