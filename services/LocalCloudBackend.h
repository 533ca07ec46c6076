#pragma once

#include <string>

#include "services/CloudKeyValueBackend.h"

// The embedded cloud store: each player's entries are files under ROOT/players/<player>/, one
// file per key, written durably.
class LocalCloudBackend : public CloudKeyValueBackend {
public:
    explicit LocalCloudBackend(std::string rootDirectory);

    CloudAnswer Load(const std::string& playerId, const std::vector<std::string>& keys) override;
    CloudAnswer Save(const std::string& playerId,
                     const std::map<std::string, std::string>& values) override;
    CloudAnswer AnonymousPlayerId() override;

    // The file that holds `key` of `playerId`.
    std::string EntryPath(const std::string& playerId, const std::string& key) const;

private:
    std::string root_;
};
