/*
 * Stores when each flash, burst and shake began; the strength of a flash or shake is worked out
 * from the caller's clock when asked, so nothing counts down between frames. FlashAt and ShakeAt
 * only read, and answer zero for what has run out even before Expire drops it. Ruined and hidden
 * figures carry no time and stay until Clear.
 */
#include "engine/render/FightMarks.h"

#include <algorithm>
#include <cmath>

namespace engine {

void FightMarks::Flash(std::uint64_t figure, double now) {
    flashes_[figure] = now;
}

float FightMarks::FlashAt(std::uint64_t figure, double now) const {
    auto it = flashes_.find(figure);
    if (it == flashes_.end()) return 0;
    const double age = now - it->second;
    if (age < 0 || age >= FLASH_SECONDS) return 0;
    return 1.0f - static_cast<float>(age) / FLASH_SECONDS;
}

void FightMarks::AddBurst(Vec2 at, const std::string& look, float size, double now) {
    if (bursts_.size() >= MAX_BURSTS) bursts_.erase(bursts_.begin());
    bursts_.push_back({at, look, now, size, nextSeed_});
    nextSeed_ = nextSeed_ * 1664525u + 1013904223u;
}

void FightMarks::Shake(float amount, double now) {
    // What is left falls in a straight line: a shake of 0.4 halfway through has 0.2 left, so a new
    // blow of 0.1 restarts at 0.2, while one of 0.3 takes over.
    const double age = now - shakeStart_;
    const float left =
        age >= 0 && age < SHAKE_SECONDS ? shake_ * static_cast<float>(1 - age / SHAKE_SECONDS) : 0;
    // The larger shake goes on: a crowd's small blows must not pile up into a big one.
    shake_ = std::min(MAX_SHAKE, std::max(left, amount));
    shakeStart_ = now;
}

Vec2 FightMarks::ShakeAt(double now) const {
    const double age = now - shakeStart_;
    if (shake_ <= 0 || age < 0 || age >= SHAKE_SECONDS) return {};
    const float fade = 1.0f - static_cast<float>(age / SHAKE_SECONDS);
    // Squared, so halfway through only a quarter of the amplitude is left.
    const float a = shake_ * fade * fade;
    // Two unrelated frequencies, so that the picture trembles rather than swings.
    return {a * std::sin(static_cast<float>(age) * 71.0f),
            a * 0.6f * std::sin(static_cast<float>(age) * 53.0f + 1.3f)};
}

void FightMarks::Expire(double now) {
    // An entry that starts after `now` goes too: the clock was set back, and the mark would
    // otherwise play again later.
    for (auto it = flashes_.begin(); it != flashes_.end();)
        it = now - it->second >= FLASH_SECONDS || now < it->second ? flashes_.erase(it) : ++it;
    bursts_.erase(std::remove_if(bursts_.begin(), bursts_.end(),
                                 [now](const Burst& b) {
                                     return now - b.start >= BURST_SECONDS || now < b.start;
                                 }),
                  bursts_.end());
    if (now - shakeStart_ >= SHAKE_SECONDS) shake_ = 0;
}

void FightMarks::Clear() {
    flashes_.clear();
    bursts_.clear();
    ruined_.clear();
    hidden_.clear();
    shake_ = 0;
}

}  // namespace engine
