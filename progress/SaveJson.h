#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/GameSaveData.h"

namespace GameSave {

// A save text that cannot become a record; what() says where and why.
class SaveFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The JSON text of a save record: one object whose members are the record's fields in order.
class SaveJson {
public:
    // Pretty: indented, one member per line; otherwise one line with no spaces between tokens.
    static std::string ToText(const GameData& data, bool pretty);
    // Members present replace the defaults of a new record, unknown members are ignored. An empty
    // text gives nullopt; anything else that is not a record object of the right member types
    // throws SaveFormatError, so a record is never half taken over.
    static std::optional<GameData> Parse(std::string_view text);
};

}  // namespace GameSave
