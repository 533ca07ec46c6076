#pragma once

#include <map>
#include <string>
#include <vector>

// What a cloud store answers: on success the stored values of the keys asked for (a key that was
// never written is absent), otherwise the error's description.
struct CloudAnswer {
    bool ok = false;
    std::string error;
    std::map<std::string, std::string> values;
    // A write refused because another device changed the copy since this one last read it.
    bool conflict = false;

    static CloudAnswer Failure(std::string error) { return {false, std::move(error), {}, false}; }
    static CloudAnswer Conflict(std::string error) { return {false, std::move(error), {}, true}; }
};

// The storage behind the cloud key-value store. Its calls run on the store's worker thread, one at
// a time, and may block.
class CloudKeyValueBackend {
public:
    virtual ~CloudKeyValueBackend() = default;
    virtual CloudAnswer Load(const std::string& playerId, const std::vector<std::string>& keys) = 0;
    virtual CloudAnswer Save(const std::string& playerId,
                             const std::map<std::string, std::string>& values) = 0;
    // A lasting identity for a player who signed in without an account.
    virtual CloudAnswer AnonymousPlayerId() = 0;
    // The identity of the player's own account on this store ("playerId"), once the store has
    // accepted the account's credentials. A store without accounts refuses.
    virtual CloudAnswer AccountPlayerId() {
        return CloudAnswer::Failure("this cloud store has no player accounts");
    }
};
