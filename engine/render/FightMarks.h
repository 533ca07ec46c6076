#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"

namespace engine {

// What the fight's notices leave on the picture for a moment: a flash on a struck figure, a burst
// where a monster died, a ruined tower, the screen's shake. Figures are known by the instance id
// of the object that carries them. Times are the caller's clock (seconds); nothing here touches
// the fight.
class FightMarks {
public:
    static constexpr float FLASH_SECONDS = 0.14f;
    static constexpr float BURST_SECONDS = 0.6f;
    static constexpr float SHAKE_SECONDS = 0.35f;
    static constexpr float MAX_SHAKE = 0.45f;  // world units
    static constexpr std::size_t MAX_BURSTS = 64;

    struct Burst {
        Vec2 at;
        std::string look;  // whose colours the burst takes
        double start = 0;
        float size = 1;  // world units across, about
        std::uint32_t seed = 0;
    };

    void Flash(std::uint64_t figure, double now);
    // 1 just struck, falling to 0 over FLASH_SECONDS.
    float FlashAt(std::uint64_t figure, double now) const;
    bool AnyFlash() const { return !flashes_.empty(); }

    // The oldest burst gives way past MAX_BURSTS.
    void AddBurst(Vec2 at, const std::string& look, float size, double now);
    const std::vector<Burst>& bursts() const { return bursts_; }

    void Ruin(std::uint64_t figure) { ruined_.insert(figure); }
    bool Ruined(std::uint64_t figure) const { return ruined_.count(figure) > 0; }
    // Not drawn at all (the hero of a fallen tower).
    void Hide(std::uint64_t figure) { hidden_.insert(figure); }
    bool Hidden(std::uint64_t figure) const { return hidden_.count(figure) > 0; }

    // The larger of the shake left and the new one starts over, to at most MAX_SHAKE.
    void Shake(float amount, double now);
    // The offset of the nearest layer (world units); a layer of depth d moves d times as far.
    Vec2 ShakeAt(double now) const;

    // Drops what has run out.
    void Expire(double now);
    void Clear();

private:
    std::unordered_map<std::uint64_t, double> flashes_;  // figure -> time struck
    std::vector<Burst> bursts_;
    std::set<std::uint64_t> ruined_;
    std::set<std::uint64_t> hidden_;
    float shake_ = 0;
    double shakeStart_ = 0;
    std::uint32_t nextSeed_ = 1;
};

}  // namespace engine
