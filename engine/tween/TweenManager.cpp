/*
 * Keeps the list of running tweens, steps them once a frame and answers kills and queries on them.
 * Callbacks run in the middle of this work and may add or kill tweens, so updating_ holds Compact
 * back while FrameUpdate walks the list by index, and KillWhere works from its own copy. Ended or
 * nested entries can therefore linger in the list for a while, and the queries filter them out
 * themselves.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

namespace engine {

TweenManager::TweenManager(World& world) : world_(world) {}

TweenManager::~TweenManager() = default;

void TweenManager::Add(const std::shared_ptr<detail::TweenCore>& tween) {
    tween->createdFrame = world_.clock().frameCount;
    // This overwrites whatever ease the tween had, so a different one has to be set after Add.
    tween->ease = defaultEase_;
    tweens_.push_back(tween);
}

void TweenManager::FrameUpdate() {
    const Clock& clock = world_.clock();
    const double scaled = clock.deltaTime;
    const double real = clock.unscaledDeltaTime;
    ++updating_;
    // Tweens added by callbacks join at the end and wait for the next frame.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The copied pointer keeps the tween valid when a callback adds another one and the vector
        // reallocates.
        std::shared_ptr<detail::TweenCore> t = tweens_[i];
        if (!t->Alive() || t->nested || t->paused) continue;
        if (t->createdFrame == clock.frameCount) continue;
        const double dt = t->unscaled ? real : scaled;
        if (dt <= 0) {
            // Standing still; only a lost target changes anything.
            if (t->AnyTargetLost()) t->killed = true;
            continue;
        }
        t->GotoElapsed(t->elapsed + dt);
    }
    --updating_;
    Compact();
}

void TweenManager::Compact() {
    // A kill made by a callback arrives here during FrameUpdate; erasing then would shift the
    // entries under its index and leave n too large.
    if (updating_ > 0) return;
    std::erase_if(tweens_, [](const std::shared_ptr<detail::TweenCore>& t) {
        return !t->Alive() || t->nested || t->AnyTargetLost();
    });
}

template <class Match>
int TweenManager::KillWhere(Match match, bool complete) {
    // Completions may start or kill other tweens; only those matching now are ended.
    std::vector<std::shared_ptr<detail::TweenCore>> doomed;
    for (const auto& t : tweens_)
        if (t->Alive() && !t->nested && match(*t)) doomed.push_back(t);
    int count = 0;
    for (const auto& t : doomed) {
        // The completion of an earlier entry may have ended this one already; it is then left out
        // of the count.
        if (!t->Alive()) continue;
        if (complete) t->CompleteNow();
        t->killed = true;
        ++count;
    }
    Compact();
    return count;
}

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    return KillWhere([target](const detail::TweenCore& t) { return t.RefersTo(target); }, complete);
}

int TweenManager::Kill(std::string_view id, bool complete) {
    return KillWhere([id](const detail::TweenCore& t) { return t.id == id; }, complete);
}

int TweenManager::KillAll(bool complete) {
    return KillWhere([](const detail::TweenCore&) { return true; }, complete);
}

bool TweenManager::IsTweening(const Object* target) const {
    return target && std::any_of(tweens_.begin(), tweens_.end(), [target](const auto& t) {
               return t->Alive() && !t->nested && !t->AnyTargetLost() && t->RefersTo(target);
           });
}

bool TweenManager::IsTweening(std::string_view id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [id](const auto& t) {
        return t->Alive() && !t->nested && !t->AnyTargetLost() && t->id == id;
    });
}

std::size_t TweenManager::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(
        tweens_.begin(), tweens_.end(),
        [](const auto& t) { return t->Alive() && !t->nested && !t->AnyTargetLost(); }));
}

void TweenManager::SetCapacity(std::size_t tweens, std::size_t sequences) {
    // Tweens and sequences share one list, so their room adds up.
    tweens_.reserve(tweens + sequences);
}

}  // namespace engine
