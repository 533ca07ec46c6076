/*
 * Stores cloud entries as files under one root directory. Load, Save and EntryPath build their
 * paths with the same escaping, which is what lets a saved entry be found again. A failure
 * reported by the file helpers ends the call and comes back as a failed answer. The anonymous id
 * lives in a file directly under the root, beside the players folder, and is made on the first
 * request for it.
 */
#include "services/LocalCloudBackend.h"

#include <cstdio>
#include <random>

#include "engine/Storage.h"
#include "services/DurableFile.h"

namespace {

// Player ids and keys come from outside; they become file names only in this escaped form.
std::string FileNameOf(const std::string& text) {
    std::string out;
    // Reading bytes as unsigned keeps those above 127 from turning negative, so each gives exactly
    // two hex digits.
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            // Holds '%', two hex digits and the terminator: '/' becomes "%2F". As '%' itself
            // becomes "%25", different texts never share a name.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    // A lone "%" cannot come from any other text, since '%' is otherwise followed by two digits.
    return out.empty() ? "%" : out;
}

}  // namespace

LocalCloudBackend::LocalCloudBackend(std::string rootDirectory) : root_(std::move(rootDirectory)) {}

std::string LocalCloudBackend::EntryPath(const std::string& playerId,
                                         const std::string& key) const {
    return engine::Storage::Join(root_, "players/" + FileNameOf(playerId) + "/" + FileNameOf(key));
}

CloudAnswer LocalCloudBackend::Load(const std::string& playerId,
                                    const std::vector<std::string>& keys) {
    CloudAnswer answer;
    answer.ok = true;
    for (const auto& key : keys) {
        std::string path = EntryPath(playerId, key);
        // A key without a file is left out of the values while the answer stays ok, so an absent
        // entry differs from a stored empty one.
        if (!DurableFile::Exists(path)) continue;
        DurableFile::Bytes bytes;
        std::string error;
        if (!DurableFile::Read(path, bytes, error)) return CloudAnswer::Failure(error);
        answer.values[key] = std::string(bytes.begin(), bytes.end());
    }
    return answer;
}

CloudAnswer LocalCloudBackend::Save(const std::string& playerId,
                                    const std::map<std::string, std::string>& values) {
    std::string dir = engine::Storage::Join(root_, "players/" + FileNameOf(playerId));
    if (!engine::Storage::EnsureDirectory(dir)) return CloudAnswer::Failure("cannot create " + dir);
    // Entries are written one at a time in key order; a failure leaves the earlier ones stored.
    for (const auto& [key, value] : values) {
        std::string error;
        const auto* data = reinterpret_cast<const unsigned char*>(value.data());
        if (!DurableFile::Write(EntryPath(playerId, key), data, value.size(), "", error))
            return CloudAnswer::Failure(error);
    }
    CloudAnswer answer;
    answer.ok = true;
    return answer;
}

CloudAnswer LocalCloudBackend::AnonymousPlayerId() {
    std::string path = engine::Storage::Join(root_, "anonymous_player");
    DurableFile::Bytes bytes;
    std::string error;
    if (DurableFile::Exists(path)) {
        if (!DurableFile::Read(path, bytes, error)) return CloudAnswer::Failure(error);
        // An empty file counts as no id, and a new one is written over it.
        if (!bytes.empty()) {
            CloudAnswer answer;
            answer.ok = true;
            answer.values["playerId"] = std::string(bytes.begin(), bytes.end());
            return answer;
        }
    }
    std::random_device device;
    std::string id = "anon-";
    for (int i = 0; i < 4; ++i) {
        // Eight hex digits and the terminator; four rounds after "anon-" give an id of 37
        // characters.
        char buf[9];
        std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(device()));
        id += buf;
    }
    if (!engine::Storage::EnsureDirectory(root_))
        return CloudAnswer::Failure("cannot create " + root_);
    const auto* data = reinterpret_cast<const unsigned char*>(id.data());
    // The id is handed out only once stored; otherwise the next call would make a different one.
    if (!DurableFile::Write(path, data, id.size(), "", error)) return CloudAnswer::Failure(error);
    CloudAnswer answer;
    answer.ok = true;
    answer.values["playerId"] = id;
    return answer;
}
