#pragma once

#include <map>
#include <vector>

#include "engine/Log.h"

namespace GameSave {

// A map the record serialiser can store: it writes and reads the two parallel lists.
template <class TKey, class TValue>
class SerializeableDictionary : public std::map<TKey, TValue> {
public:
    std::vector<TKey> keys;
    std::vector<TValue> values;

    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        for (const auto& [k, v] : *this) {
            keys.push_back(k);
            values.push_back(v);
        }
    }

    void OnAfterDeserialize() {
        this->clear();
        if (keys.size() != values.size()) {
            engine::Log::Error("Keys and values are not at the same size.");
            return;
        }
        // A repeated key keeps its first value.
        for (std::size_t i = 0; i < keys.size(); ++i) this->emplace(keys[i], values[i]);
    }
};

}  // namespace GameSave
