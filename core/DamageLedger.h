#pragma once

#include <map>

namespace Quarlow::TowerDefense {

// Who dealt the damage monsters take: hits made inside an open Scope count for its skill id, all
// others for source 0 (the tower's own shots, monsters, regeneration). Per thread, like the world.
class DamageLedger {
public:
    struct Tally {
        long long damage = 0;
        int hits = 0;
        int kills = 0;
    };

    class Scope {
    public:
        explicit Scope(int skillId);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        int previous_;
    };

    // Monsters that die when the boss's death clears the field, without a hit.
    static constexpr int FIELD_CLEARED = -1;

    // Called by the monster for every hit it takes.
    static void Record(int damage, bool killed);
    // A death that came without a hit, counted for `source`.
    static void RecordKill(int source);
    static int CurrentSource();
    static const std::map<int, Tally>& BySource();
    static void Reset();
};

}  // namespace Quarlow::TowerDefense
