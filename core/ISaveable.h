#pragma once

namespace GameSave {

class GameData;

// An object whose values are kept in the save record: the coordinator hands it each loaded record
// and lets it write into the record before each save.
class ISaveable {
public:
    virtual ~ISaveable() = default;
    virtual void LoadData(const GameData& data) = 0;
    virtual void SaveData(GameData& data) = 0;
};

}  // namespace GameSave
