/*
 * Keeps each value as one resource on a WebDAV server, under a folder per player, and guards
 * writes against changes made by other devices. Load notes in seen_ the ETag of each entry it
 * reads, or that there was none. SaveEntry compares that note with the server's present state and
 * then writes under a condition, so an entry that exists must be loaded before it can be saved.
 * Request performs one HTTP exchange, and Refusal turns an unwanted outcome into a failed answer.
 */
#include "services/WebDavCloudBackend.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <mutex>

namespace {

// Bigger answers are not a save record; they are refused rather than held in memory.
constexpr std::size_t MAX_BODY_BYTES = 8u << 20;

// Ids and keys come from outside; they become one path segment each, with nothing a server could
// read as a separator or a step up ('~' escapes, '.' and '%' never appear plain).
std::string SegmentOf(const std::string& text) {
    // "a/b" becomes "a~2Fb" and ".." becomes "~2E~2E". As '~' itself becomes "~7E", an escape
    // cannot be confused with plain text, and the lone "~" for empty text stays unique.
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "~%02X", c);
            out += buf;
        }
    }
    return out.empty() ? "~" : out;
}

std::string Lower(std::string s) {
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool Success(long status) {
    return status >= 200 && status < 300;
}

// The flag lets Request tell an oversized answer from other transfer errors.
struct Sink {
    std::string* body;
    bool tooLarge = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    // The body arrives in pieces, so the limit applies to the running total; exactly 8,388,608
    // bytes still pass. Returning 0 for a piece that holds data makes curl abort the transfer.
    if (sink->body->size() + n > MAX_BODY_BYTES) {
        sink->tooLarge = true;
        return 0;
    }
    sink->body->append(data, n);
    return n;
}

size_t ReadHeader(char* data, size_t size, size_t count, void* user) {
    const size_t n = size * count;
    // curl does not end the header data with a zero byte, so its length must come from n.
    std::string line(data, n);
    const auto colon = line.find(':');
    if (colon != std::string::npos && Lower(line.substr(0, colon)) == "etag") {
        // Only the outer blanks and the line end are cut. The quotes of an ETag such as "abc"
        // stay, since If-Match has to send them back unchanged.
        std::string value = line.substr(colon + 1);
        const auto first = value.find_first_not_of(" \t");
        const auto last = value.find_last_not_of(" \t\r\n");
        *static_cast<std::string*>(user) =
            first == std::string::npos ? "" : value.substr(first, last - first + 1);
    }
    return n;
}

void GlobalInit() {
    // curl's global setup has to come before other curl use and happen once, however many backends
    // are constructed and on whichever threads.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

WebDavCloudBackend::WebDavCloudBackend(WebDavOptions options)
    : options_(std::move(options)), base_(options_.url), device_(options_.deviceDirectory) {
    // Player segments are appended directly, so "saves" must become "saves/" or a player "p1"
    // would land in "savesp1/".
    if (!base_.empty() && base_.back() != '/') base_ += '/';
    GlobalInit();
}

// Returns an empty text when the address is acceptable, else the first problem in the order login,
// scheme, query.
std::string WebDavCloudBackend::CheckUrl(const std::string& url) {
    CURLU* parsed = curl_url();
    std::string problem;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        problem = "the cloud address is not a URL";
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        char* user = nullptr;
        char* query = nullptr;
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(parsed, CURLUPART_HOST, &host, 0);
        // A part missing from the URL gives an error code rather than an empty string, so the code
        // itself tells whether it is there.
        const bool hasUser = curl_url_get(parsed, CURLUPART_USER, &user, 0) == CURLUE_OK;
        const bool hasQuery = curl_url_get(parsed, CURLUPART_QUERY, &query, 0) == CURLUE_OK;
        const std::string s = scheme ? Lower(scheme) : "";
        const std::string h = host ? Lower(host) : "";
        // curl keeps the brackets around an IPv6 host, hence "[::1]".
        const bool local = h == "127.0.0.1" || h == "localhost" || h == "[::1]";
        if (hasUser)
            problem = "the cloud address must not hold a login; put it in your netrc file";
        else if (s != "https" && !(s == "http" && local))
            problem = "the cloud address must use https (plain http only to this machine)";
        else if (hasQuery)
            problem = "the cloud address must be a folder, without a query";
        // curl allocates each part it returns, and the caller must release it.
        curl_free(scheme);
        curl_free(host);
        curl_free(user);
        curl_free(query);
    }
    curl_url_cleanup(parsed);
    return problem;
}

// The response carries either an error text or an HTTP status. Callers check the error first,
// because the status is filled in only when the transfer worked.
WebDavCloudBackend::Response WebDavCloudBackend::Request(
    const std::string& method, const std::string& url, const std::string* body,
    const std::vector<std::string>& headers) const {
    Response response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "the HTTP client could not start";
        return response;
    }
    char errorText[CURL_ERROR_SIZE] = {0};
    Sink sink{&response.body};
    curl_slist* list = nullptr;
    // curl copies each string into the list, and the list stays null when there is nothing to add.
    for (const auto& h : headers) list = curl_slist_append(list, h.c_str());
    if (body) list = curl_slist_append(list, "Content-Type: application/json");

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect could carry the login to another host.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // REQUIRED makes curl take the login from the netrc file and ignore any in the URL. Without a
    // configured file, curl looks in its default place.
    curl_easy_setopt(curl, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_REQUIRED));
    if (!options_.netrcFile.empty())
        curl_easy_setopt(curl, CURLOPT_NETRC_FILE, options_.netrcFile.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
    // Keeps curl from using signals for its timeouts, which would not suit a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options_.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Brindle");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, ReadHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.etag);
    // HEAD needs NOBODY: as a mere custom method name, it would leave curl waiting for a body that
    // never comes.
    if (method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    // Setting these fields makes curl send the body as a POST, and the custom method above
    // replaces just the name, giving PUT. curl does not copy the data, so it must live until the
    // transfer ends; the explicit size lets a value contain zero bytes.
    if (body) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    }
    if (list) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);

    const CURLcode code = curl_easy_perform(curl);
    // Tested first, because the abort also gives a curl error, whose text would hide the real
    // reason.
    if (sink.tooLarge) {
        response.error = "the cloud server sent more than a save holds";
    } else if (code != CURLE_OK) {
        response.error = std::string("cloud server not reached: ") +
                         (errorText[0] ? errorText : curl_easy_strerror(code));
    } else {
        // curl counts any completed exchange as a success, a 404 or 500 included, so judging the
        // status is left to the callers.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    }
    // The handle only points to this list, so it is freed after the transfer.
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return response;
}

std::string WebDavCloudBackend::FolderUrl(const std::string& playerId) const {
    return base_ + SegmentOf(playerId) + "/";
}

std::string WebDavCloudBackend::EntryUrl(const std::string& playerId,
                                         const std::string& key) const {
    return FolderUrl(playerId) + SegmentOf(key);
}

CloudAnswer WebDavCloudBackend::Refusal(const Response& response, const std::string& what) {
    if (!response.error.empty()) return CloudAnswer::Failure(response.error);
    if (response.status == 401 || response.status == 403)
        return CloudAnswer::Failure(
            "the cloud server refused the login (see your netrc file) for " + what);
    return CloudAnswer::Failure("the cloud server answered " + std::to_string(response.status) +
                                " to " + what);
}

CloudAnswer WebDavCloudBackend::OpenFolder(const std::string& playerId) const {
    Response made = Request("MKCOL", FolderUrl(playerId));
    // 405: the folder is there already.
    if (made.error.empty() && (Success(made.status) || made.status == 405)) {
        CloudAnswer answer;
        answer.ok = true;
        answer.values["playerId"] = playerId;
        return answer;
    }
    // MKCOL does not create missing parents; a server answers 409 when the folder above is absent.
    if (made.error.empty() && made.status == 409)
        return CloudAnswer::Failure("the cloud folder " + base_ + " does not exist");
    return Refusal(made, "opening the player's folder");
}

CloudAnswer WebDavCloudBackend::AccountPlayerId() {
    return OpenFolder(ACCOUNT_ID);
}

CloudAnswer WebDavCloudBackend::AnonymousPlayerId() {
    // The id comes from the local store on this device, so later calls open the same player's
    // folder.
    CloudAnswer id = device_.AnonymousPlayerId();
    if (!id.ok) return id;
    return OpenFolder(id.values["playerId"]);
}

CloudAnswer WebDavCloudBackend::Load(const std::string& playerId,
                                     const std::vector<std::string>& keys) {
    CloudAnswer answer;
    answer.ok = true;
    for (const auto& key : keys) {
        const std::string url = EntryUrl(playerId, key);
        Response got = Request("GET", url);
        if (got.error.empty() && got.status == 404) {
            // Remembers that the entry was looked for and absent, so a later save goes through
            // only if it is still absent.
            seen_[url] = {true, std::nullopt};
            continue;
        }
        // Stricter than Success: another 2xx status, such as 204, does not bring the entry's
        // content.
        if (!got.error.empty() || got.status != 200) return Refusal(got, "reading " + key);
        seen_[url] = {true, got.etag};
        answer.values[key] = std::move(got.body);
    }
    return answer;
}

CloudAnswer WebDavCloudBackend::SaveEntry(const std::string& playerId, const std::string& key,
                                          const std::string& value) {
    const std::string url = EntryUrl(playerId, key);
    // An entry never loaded gets a blank record here: not read, no ETag.
    const Seen seen = seen_[url];
    // Servers that ignore If-Match on PUT (nginx among them) still get the check here; the
    // header below closes the gap on the servers that honour it.
    Response head = Request("HEAD", url);
    // A 404 is a valid outcome here, meaning the entry is yet to be created.
    if (!head.error.empty() || (head.status != 404 && !Success(head.status)))
        return Refusal(head, "checking " + key);
    const bool exists = head.status != 404;
    if (exists && !seen.read)
        return CloudAnswer::Conflict("the cloud copy of " + key + " was not read by this device");
    // With "a" seen, finding "b" or nothing is a conflict; with nothing seen, finding any copy is
    // one too. "a" still at "a", or nothing still at nothing, goes on to the write.
    if (exists != seen.etag.has_value() || (exists && head.etag != *seen.etag))
        return CloudAnswer::Conflict("another device changed the cloud copy of " + key);

    // An update requires the ETag just checked; a creation requires that no copy exists at all.
    const std::vector<std::string> condition{exists ? "If-Match: " + head.etag
                                                    : std::string("If-None-Match: *")};
    Response put = Request("PUT", url, &value, condition);
    // A PUT gets 409 when the folder is missing. The folder is made and the same conditional write
    // repeated once; a second 409 ends as a refusal.
    if (put.error.empty() && put.status == 409) {
        CloudAnswer folder = OpenFolder(playerId);
        if (!folder.ok) return folder;
        put = Request("PUT", url, &value, condition);
    }
    // 412 means the condition failed: the copy changed between the HEAD and the PUT.
    if (put.error.empty() && put.status == 412)
        return CloudAnswer::Conflict("another device changed the cloud copy of " + key);
    if (!put.error.empty() || !Success(put.status)) return Refusal(put, "writing " + key);

    // Noting the new ETag lets the next save recognise this device's own write instead of taking
    // it for a conflict.
    if (!put.etag.empty()) {
        seen_[url] = {true, put.etag};
    } else {
        // The copy's new ETag is only known when what is there now is what was written;
        // otherwise the next write counts as a conflict and re-reads.
        Response check = Request("GET", url);
        if (check.error.empty() && check.status == 200 && check.body == value)
            seen_[url] = {true, check.etag};
        else
            seen_.erase(url);
    }
    CloudAnswer answer;
    answer.ok = true;
    return answer;
}

CloudAnswer WebDavCloudBackend::Save(const std::string& playerId,
                                     const std::map<std::string, std::string>& values) {
    // Stops at the first entry that fails. Those before it stay written and seen_ already follows
    // them, so the batch is not undone as a whole.
    for (const auto& [key, value] : values) {
        CloudAnswer one = SaveEntry(playerId, key, value);
        if (!one.ok) return one;
    }
    CloudAnswer answer;
    answer.ok = true;
    return answer;
}
