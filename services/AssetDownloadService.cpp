/*
 * Fetches labelled files from a server, which may be a local folder or an HTTP address, and keeps
 * them in a cache on disk. Requests go through WithManifest, which fetches and keeps the list of
 * groups; DownloadDependencies then fetches a group's file, checks its size and SHA-256 and stores
 * it. GetDownloadSize and LoadText accept a cached file only if it passes the same check. Results
 * arrive through callbacks that use this object and its world, so both must outlive the requests
 * in flight.
 */
#include "services/AssetDownloadService.h"

#include <openssl/evp.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Log.h"
#include "engine/Storage.h"
#include "engine/http/HttpClient.h"
#include "services/BuildSettings.h"
#include "services/MainThreadQueue.h"

namespace {

// Shared by all services and read only when a default address is built; a service that already has
// its address does not follow a later change.
std::string defaultContentFolder = "data";

constexpr std::string_view FILE_SCHEME = "file://";

bool StartsWith(std::string_view s, std::string_view prefix) {
    // substr stops at the end of s, so a text shorter than the prefix simply does not match.
    return s.substr(0, prefix.size()) == prefix;
}

// A group's file name must stay inside the server's folder and the cache.
bool SafeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    // Checked part by part: "maps/a.txt" passes, while "a//b", "./a" and "maps/../a" do not.
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

// Upper-case digits are refused because the digest is later compared as text with the lower-case
// output of Sha256Hex.
bool IsHex64(const std::string& s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // An empty file yields an empty string, not nullopt: inserting no characters marks only out as
    // failed, and the check below looks at in.
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return out.str();
}

}  // namespace

// The pointer leads into groups, so it holds only while this manifest exists and its list is
// unchanged.
const AssetDownloadService::Group* AssetDownloadService::Manifest::Find(
    std::string_view label) const {
    for (const Group& g : groups)
        if (g.label == label) return &g;
    return nullptr;
}

AssetDownloadService::AssetDownloadService(engine::World& world) : world_(world) {
    SetServerAddress(BuildSettings::Current()->AssetServerAddress);
}

void AssetDownloadService::SetServerAddress(std::string address) {
    // An empty address selects the default folder, so server_ is never empty and back() below is
    // valid.
    server_ = address.empty() ? DefaultServerAddress() : std::move(address);
    if (server_.back() != '/') server_ += '/';
    // The list came from the previous server; the next request fetches the new one.
    manifest_.reset();
}

void AssetDownloadService::SetDefaultContentFolder(const std::string& dataDir) {
    defaultContentFolder = dataDir;
}

std::string AssetDownloadService::DefaultServerAddress() {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(defaultContentFolder, ec);
    if (ec) folder = defaultContentFolder;
    return std::string(FILE_SCHEME) + (folder / "downloads").lexically_normal().string() + "/";
}

std::string AssetDownloadService::cacheDirectory() const {
    // The world's own data path wins; the general one is used only when that is empty.
    const std::string base = world_.persistentDataPath().empty()
                                 ? engine::Storage::PersistentDataPath()
                                 : world_.persistentDataPath();
    return engine::Storage::Join(base, "asset_cache");
}

std::string AssetDownloadService::CachePath(const Group& group) const {
    // The label's folder keeps groups that use the same file name apart.
    return engine::Storage::Join(engine::Storage::Join(cacheDirectory(), group.label), group.file);
}

std::optional<AssetDownloadService::Manifest> AssetDownloadService::ParseManifest(
    std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<Manifest> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // The false turns parse exceptions off; broken text gives a discarded value instead.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("the manifest is not a JSON object");
    auto groups = j.find("groups");
    if (groups == j.end() || !groups->is_array()) return fail("the manifest has no list of groups");
    // All or nothing: one bad group refuses the whole manifest, so callers never work with a
    // partial list.
    Manifest m;
    for (const auto& g : *groups) {
        if (!g.is_object()) return fail("a group is not an object");
        Group group;
        // Reads a string field of the current group and leaves out untouched when the key is
        // absent or holds another type.
        auto text = [&](const char* key, std::string& out) {
            auto it = g.find(key);
            if (it == g.end() || !it->is_string()) return false;
            out = it->get<std::string>();
            return true;
        };
        // The label comes first because the later messages name the group by it.
        if (!text("label", group.label) || group.label.empty()) return fail("a group has no label");
        if (!SafeRelativePath(group.label))
            return fail("group " + group.label + ": the label is not a plain name");
        if (!text("file", group.file) || !SafeRelativePath(group.file))
            return fail("group " + group.label + ": the file is not a path inside the server");
        // A whole number from 0 up is required, so 12.0 is refused. The size is later compared
        // with the byte count of the body and of the cached file.
        auto size = g.find("size");
        if (size == g.end() || !size->is_number_integer() || size->get<long long>() < 0)
            return fail("group " + group.label + ": the size is not a byte count");
        group.size = size->get<long long>();
        if (!text("sha256", group.sha256) || !IsHex64(group.sha256))
            return fail("group " + group.label + ": the sha256 is not 64 lower-case hex digits");
        // Find returns the first match, so a second group of the same label could not be reached.
        if (m.Find(group.label)) return fail("group " + group.label + " is listed twice");
        m.groups.push_back(std::move(group));
    }
    return m;
}

std::string AssetDownloadService::Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The empty result of a failure cannot equal a parsed sha256, which has 64 digits, so the file
    // is then treated as not matching.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return "";
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 171 gives 171 >> 4 = 10, "a", then 171 & 15 = 11, "b". The 32
        // bytes of SHA-256 make 64 digits.
        out += HEX[digest[i] >> 4];
        out += HEX[digest[i] & 15];
    }
    return out;
}

void AssetDownloadService::Fetch(const std::string& relative, FetchCallback done) {
    const std::string url = server_ + relative;
    if (StartsWith(url, FILE_SCHEME)) {
        // The file is read during this call, on the calling thread; only the answer is put off.
        std::optional<std::string> body = ReadWholeFile(url.substr(FILE_SCHEME.size()));
        // Answered on the next frame like a web request, so a caller never sees its own
        // callback run before the call returns.
        world_.System<MainThreadQueue>().Post(
            [done = std::move(done), body = std::move(body), url]() mutable {
                if (body)
                    done(true, std::move(*body), "");
                else
                    done(false, "", "cannot read " + url);
            });
        return;
    }
    engine::http::HttpRequest request;
    request.url = url;
    world_.System<engine::http::HttpClient>().Send(
        std::move(request), [done = std::move(done), url](const engine::http::HttpResponse& r) {
            if (r.ok)
                done(true, r.body, "");
            else
                done(false, "", url + ": " + r.error);
        });
}

void AssetDownloadService::WithManifest(
    std::function<void(const Manifest*, const std::string&)> done) {
    // With the manifest at hand, done runs inside this call; the first time it runs later, from
    // the fetch. Callers have to cope with both.
    if (manifest_) {
        done(&*manifest_, "");
        return;
    }
    Fetch(std::string(MANIFEST_FILE),
          [this, done = std::move(done)](bool ok, std::string body, std::string error) {
              if (!ok) {
                  // A failure is not remembered, so the next request tries the fetch again.
                  done(nullptr, error);
                  return;
              }
              std::string why;
              if (auto m = ParseManifest(body, &why)) {
                  // Stored before done runs, so the pointer passed on stays valid after the
                  // callback, until the manifest is reset or replaced.
                  manifest_ = std::move(*m);
                  done(&*manifest_, "");
              } else {
                  done(nullptr, "bad manifest: " + why);
              }
          });
}

bool AssetDownloadService::CachedCopySound(const Group& group, std::string* text) const {
    // Read and hashed again at each call, so a file cut short or changed on disk counts as not
    // cached. The cheap size comparison comes before the hash, and text is filled only on success.
    std::optional<std::string> bytes = ReadWholeFile(CachePath(group));
    if (!bytes || static_cast<long long>(bytes->size()) != group.size ||
        Sha256Hex(*bytes) != group.sha256)
        return false;
    if (text) *text = std::move(*bytes);
    return true;
}

void AssetDownloadService::GetDownloadSize(const std::string& label, SizeCallback done) {
    WithManifest(
        [this, label, done = std::move(done)](const Manifest* m, const std::string& error) {
            if (!m) {
                engine::Log::Warning("Asset download: no manifest: " + error);
                // A failure also answers 0, the same as a group already cached; only the log tells
                // them apart. A caller must not take 0 as proof that LoadText will succeed.
                done(0);
                return;
            }
            const Group* g = m->Find(label);
            if (!g) {
                engine::Log::Warning("Asset download: no group " + label);
                done(0);
                return;
            }
            done(CachedCopySound(*g, nullptr) ? 0 : g->size);
        });
}

int AssetDownloadService::DownloadDependencies(const std::string& label, DownloadCallback done) {
    // The handle is registered before any work and stays until Release, even after a failure. If
    // the manifest is at hand and lacks the label, done runs before the handle is returned, so
    // result.handle carries it too.
    const int handle = nextHandle_++;
    handles_[handle] = label;
    WithManifest(
        [this, handle, label, done = std::move(done)](const Manifest* m, const std::string& error) {
            DownloadResult result;
            result.handle = handle;
            const Group* g = m ? m->Find(label) : nullptr;
            if (!g) {
                result.error = m ? "no group " + label : "no manifest: " + error;
                done(result);
                return;
            }
            // Copied because the file arrives later, when the manifest that g points into may have
            // been reset.
            const Group group = *g;
            Fetch(group.file, [this, group, result, done](bool ok, std::string body,
                                                          std::string fetchError) mutable {
                if (!ok) {
                    result.error = fetchError;
                } else if (static_cast<long long>(body.size()) != group.size ||
                           Sha256Hex(body) != group.sha256) {
                    result.error = "checksum mismatch for " + group.label;
                } else {
                    const std::string path = CachePath(group);
                    // Written under another name and renamed when complete, so an interrupted
                    // write does not leave half a file at the final path.
                    const std::string partial = path + ".part";
                    std::error_code ec;
                    // Only verified bytes get this far. The old copy goes before the write, so an
                    // error below leaves the group uncached.
                    std::filesystem::remove(path, ec);
                    if (!engine::Storage::EnsureDirectory(
                            std::filesystem::path(path).parent_path().string())) {
                        result.error = "cannot create the cache folder for " + group.label;
                    } else {
                        {
                            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
                            out.write(body.data(), static_cast<std::streamsize>(body.size()));
                            // Closing flushes the stream, so the one check below covers a failed
                            // open, write or flush.
                            out.close();
                            if (!out) result.error = "cannot write " + partial;
                        }
                        if (result.error.empty()) {
                            std::filesystem::rename(partial, path, ec);
                            if (ec) result.error = "cannot write " + path;
                        }
                        if (!result.error.empty()) std::filesystem::remove(partial, ec);
                    }
                }
                // The error text decides the outcome: each failing branch sets it, and empty means
                // the file is in the cache.
                result.succeeded = result.error.empty();
                if (!result.succeeded)
                    engine::Log::Warning("Asset download failed: " + result.error);
                done(result);
            });
        });
    return handle;
}

void AssetDownloadService::Release(int handle) {
    // Only forgets the handle: a download under way goes on and the cached file stays.
    handles_.erase(handle);
}

void AssetDownloadService::LoadText(const std::string& label, LoadCallback done) {
    WithManifest([this, label, done = std::move(done)](const Manifest* m, const std::string&) {
        // Looks only in the cache and downloads no group; a missing manifest, an unknown label and
        // a file that fails its check all answer false with empty text.
        const Group* g = m ? m->Find(label) : nullptr;
        std::string text;
        const bool ok = g && CachedCopySound(*g, &text);
        // Posted even when the text is ready, so done does not run inside LoadText.
        world_.System<MainThreadQueue>().Post(
            [done, ok, text = std::move(text)] { done(ok, ok ? text : std::string()); });
    });
}

void AssetDownloadService::ClearCache() {
    std::error_code ec;
    // Errors are ignored, and a cache folder that does not exist is not one.
    std::filesystem::remove_all(cacheDirectory(), ec);
    // The next request then fetches the manifest again, while the handles stay registered.
    manifest_.reset();
}
