#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/CloudKeyValueBackend.h"
#include "services/LocalCloudBackend.h"

struct WebDavOptions {
    // The folder that holds the players' folders ("https://host/dav/brindle/").
    std::string url;
    // Empty: libcurl's default, the user's ~/.netrc.
    std::string netrcFile;
    long connectTimeoutMs = 5000;
    long timeoutMs = 15000;
    // Where this device keeps its anonymous identity.
    std::string deviceDirectory;
};

// The cloud store on a WebDAV server: entry KEY of player P is the file URL/P/KEY. The login comes
// from the netrc file through libcurl; the game never sees, writes or logs it. Writes are
// conditional on the ETag this device last read, so two devices never silently replace each
// other's copy: the later one is refused with a conflict. The player's own account is the folder
// URL/account/.
class WebDavCloudBackend : public CloudKeyValueBackend {
public:
    explicit WebDavCloudBackend(WebDavOptions options);

    // Empty when `url` can hold the cloud copy, else why not. Credentials in the address are
    // refused (they would end up in logs and settings files), and so is plain http to anything
    // but this machine (the netrc login would cross the network readable).
    static std::string CheckUrl(const std::string& url);

    CloudAnswer Load(const std::string& playerId, const std::vector<std::string>& keys) override;
    CloudAnswer Save(const std::string& playerId,
                     const std::map<std::string, std::string>& values) override;
    CloudAnswer AnonymousPlayerId() override;
    CloudAnswer AccountPlayerId() override;

    static constexpr const char* ACCOUNT_ID = "account";

private:
    struct Response {
        long status = 0;
        std::string body;
        std::string etag;
        // Set when no answer came (unreachable, timed out, too large).
        std::string error;
    };
    // What this device last saw of an entry: nothing yet, no copy, or the copy with this ETag.
    struct Seen {
        bool read = false;
        std::optional<std::string> etag;
    };

    Response Request(const std::string& method, const std::string& url,
                     const std::string* body = nullptr,
                     const std::vector<std::string>& headers = {}) const;
    std::string FolderUrl(const std::string& playerId) const;
    std::string EntryUrl(const std::string& playerId, const std::string& key) const;
    CloudAnswer OpenFolder(const std::string& playerId) const;
    CloudAnswer SaveEntry(const std::string& playerId, const std::string& key,
                          const std::string& value);
    static CloudAnswer Refusal(const Response& response, const std::string& what);

    WebDavOptions options_;
    std::string base_;
    std::map<std::string, Seen> seen_;
    LocalCloudBackend device_;
};
