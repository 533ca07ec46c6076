/*
 * Plays named animations on numbered tracks by keeping time only. SetAnimation and AddAnimation
 * build entries through NewEntry and place them as current or queued. Update passes the frame's
 * delta to Advance, which moves a track's clock on the spot when nothing ends, and otherwise
 * leaves it to AdvanceEntry to count ends, tell listeners and bring in queued entries. Listeners
 * run in the middle of that walk and may change tracks, other listeners or the figure itself, so
 * state is checked again after each call.
 */
#include "engine/Figure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {

namespace {
// Same slack as timed actions: 60 frames of 1/60 s end a 1 s animation on the last frame.
constexpr double EPS = 1e-6;
// A single frame never reports more ends than this (a near-zero length looping animation).
constexpr int MAX_COMPLETES_PER_FRAME = 64;

// floor(a) != floor(b). Loop counts are small and not negative: there truncation is the floor,
// and a plain conversion each is far cheaper than two full floors; anything else takes those.
bool LoopsDiffer(double a, double b) {
    constexpr double EXACT = 4503599627370496.0;  // 2^52: every double from here up is whole
    // The range test also keeps the casts defined: NaN, negative and huge values fail it and go to
    // the floors.
    if (a >= 0 && b >= 0 && a < EXACT && b < EXACT)
        return static_cast<std::int64_t>(a) != static_cast<std::int64_t>(b);
    return std::floor(a) != std::floor(b);
}

std::uint64_t CurrentFrame() {
    return World::Current().clock().frameCount;
}
}  // namespace

float FigureTrackEntry::AnimationTime() const {
    // Without this a zero length would make fmod return NaN.
    if (Duration <= 0) return 0;
    // A 2 s loop at track time 5 draws the pose at 1 s.
    if (Loop) return static_cast<float>(std::fmod(TrackTime, static_cast<double>(Duration)));
    return static_cast<float>(std::min(TrackTime, static_cast<double>(Duration)));
}

void Figure::Awake() {
    // Whatever tint the figure has when it wakes is what SetToSetupPose brings back.
    setupColor_ = color;
    if (skin.empty() && !skins.empty()) skin = skins.front();
    // With no skins listed there is nothing to check against, so an authored name is kept.
    if (!skin.empty() && !skins.empty() &&
        std::find(skins.begin(), skins.end(), skin) == skins.end()) {
        WarnOnce("skin", skin);
        skin = skins.front();
    }
    if (!startAnimation.empty()) SetAnimation(0, startAnimation, startLoop);
}

void Figure::Update() {
    Advance(Time::deltaTime());
}

void Figure::WarnOnce(const std::string& what, const std::string& name) {
    // The set remembers kind and name together, so a skin and an animation of the same name are
    // each reported once.
    if (!warned_.insert(what + "\n" + name).second) return;
    const std::string owner = gameObject() ? gameObject()->name() : std::string("?");
    Log::Warning("Figure " + owner + " has no " + what + " named \"" + name + "\"");
}

bool Figure::SetSkin(const std::string& name) {
    if (std::find(skins.begin(), skins.end(), name) == skins.end()) {
        WarnOnce("skin", name);
        return false;
    }
    skin = name;
    return true;
}

void Figure::SetToSetupPose() {
    color = setupColor_;
}

// The first match wins when names repeat. The pointer leads into `animations`, so it must not be
// kept across changes to that list.
const FigureAnimation* Figure::FindAnimation(const std::string& name) const {
    for (const auto& a : animations)
        if (a.Name == name) return &a;
    return nullptr;
}

// Creating track 3 on a figure without tracks makes 0 to 3, the others empty. Growth can move
// every track above 0, so the pointer holds only until the next growth.
Figure::Track* Figure::TrackAt(int track, bool create) {
    if (track < 0 || track >= MAX_TRACKS) {
        if (create) Log::Warning("Figure track " + std::to_string(track) + " is out of range");
        return nullptr;
    }
    if (static_cast<std::size_t>(track) >= tracks_.size()) {
        if (!create) return nullptr;
        tracks_.GrowTo(static_cast<std::size_t>(track) + 1);
    }
    return &tracks_[static_cast<std::size_t>(track)];
}

std::shared_ptr<FigureTrackEntry> Figure::NewEntry(int track, const std::string& name, bool loop) {
    const FigureAnimation* anim = FindAnimation(name);
    if (!anim) {
        WarnOnce("animation", name);
        return nullptr;
    }
    auto entry = std::make_shared<FigureTrackEntry>();
    entry->Animation = anim->Name;
    entry->Duration = std::max(0.0f, anim->Duration);
    entry->Loop = loop;
    entry->TrackIndex = track;
    // Advance passes over an entry in the frame that made it, so a new current entry shows its
    // start whether it was set before or after this figure's Update.
    entry->startFrame = CurrentFrame();
    return entry;
}

std::shared_ptr<FigureTrackEntry> Figure::SetAnimation(int track, const std::string& name,
                                                       bool loop) {
    auto entry = NewEntry(track, name, loop);
    if (!entry) return nullptr;
    Track* t = TrackAt(track, true);
    if (!t) return nullptr;
    t->queue.clear();
    t->current = entry;
    return entry;
}

std::shared_ptr<FigureTrackEntry> Figure::SetAnimation(int track, const std::string& name) {
    const FigureAnimation* anim = FindAnimation(name);
    // An unknown name goes on with false; the other overload then reports it and returns null.
    return SetAnimation(track, name, anim ? anim->Loop : false);
}

std::shared_ptr<FigureTrackEntry> Figure::AddAnimation(int track, const std::string& name,
                                                       bool loop, float delay) {
    auto entry = NewEntry(track, name, loop);
    if (!entry) return nullptr;
    Track* t = TrackAt(track, true);
    if (!t) return nullptr;
    // On an empty track there is no earlier entry to measure from, so the delay becomes a plain
    // wait before playing.
    if (!t->current) {
        entry->Delay = std::max(0.0f, delay);
        t->current = entry;
        return entry;
    }
    const FigureTrackEntry& last = t->queue.empty() ? *t->current : *t->queue.back();
    // A 2 s loop at track time 5 is in its third round, which ends at (floor(2.5) + 1) * 2 = 6; a
    // delay of -0.5 then hands over at 5.5. A looping entry that is itself still queued counts as
    // one play.
    if (delay <= 0) {
        float end = last.Duration;
        // Behind a looping entry that already plays, the end is that of the loop under way.
        if (last.Loop && last.Duration > 0 && t->queue.empty())
            end = last.Duration * (std::floor(last.TrackTime / last.Duration + EPS) + 1);
        delay = std::max(0.0f, end + delay);
    }
    entry->Delay = delay;
    t->queue.push_back(entry);
    return entry;
}

std::shared_ptr<FigureTrackEntry> Figure::GetCurrent(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<std::size_t>(track)].current;
}

void Figure::ClearTrack(int track) {
    if (Track* t = TrackAt(track, false)) {
        t->current.reset();
        t->queue.clear();
    }
}

void Figure::ClearTracks() {
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        tracks_[i].current.reset();
        tracks_[i].queue.clear();
    }
}

void Figure::SetTrackTimeScale(int track, float scale) {
    // The scale belongs to the track, not to an entry: it can be set before anything plays and
    // outlasts SetAnimation and ClearTrack.
    if (Track* t = TrackAt(track, true)) t->timeScale = std::max(0.0f, scale);
}

float Figure::TrackTimeScale(int track) const {
    if (track < 0 || static_cast<std::size_t>(track) >= tracks_.size()) return 1;
    return tracks_[static_cast<std::size_t>(track)].timeScale;
}

int Figure::AddCompleteListener(std::function<void(FigureTrackEntry&)> listener) {
    const int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Figure::RemoveCompleteListener(int id) {
    // Cleared rather than erased: the list may be walking right now.
    for (auto& l : listeners_)
        if (l.first == id) l.second = nullptr;
}

bool Figure::NotifyComplete(const std::shared_ptr<FigureTrackEntry>& entry) {
    entry->CompleteCount++;
    if (entry->Complete) {
        // Copied first, because the callback may assign a new Complete and would otherwise destroy
        // the function it is running in.
        auto keep = entry->Complete;
        keep(*entry);
        // Destroy only marks and queues, so the figure can still be asked about its state after a
        // listener destroyed it.
        if (!StillRunning()) return false;
    }
    // The count is fixed up front, so a listener added during the walk first hears the next end.
    // Indexing is needed as adding can move the list.
    const std::size_t n = listeners_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!listeners_[i].second) continue;
        auto keep = listeners_[i].second;
        keep(*entry);
        if (!StillRunning()) return false;
    }
    // Removed listeners leave the list here, after the loop. An early return above keeps them
    // until a later walk, skipped as empty.
    std::erase_if(listeners_, [](const auto& l) { return !l.second; });
    return true;
}

void Figure::Advance(float deltaTime) {
    if (deltaTime < 0) deltaTime = 0;
    const std::uint64_t frame = CurrentFrame();
    // The size is read again on each pass, as a listener may add tracks; their new entries carry
    // this frame's number and wait for the next.
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        FigureTrackEntry* e = tracks_[i].current.get();
        if (!e || e->startFrame == frame) continue;
        const float real = deltaTime * timeScale * tracks_[i].timeScale;
        // Most frames only move the clock of a looping or playing entry: done here, without the
        // shared_ptr copies that keep the entry alive through listeners. The test is the one
        // AdvanceEntry makes, so either way gives the same times.
        if (e->Delay <= 0 && e->Duration > 0) {
            const float delta = real * e->TimeScale;
            const double t0 = e->TrackTime;
            const double t1 = t0 + delta;
            const double d = e->Duration;
            // With a 1 s animation, going from 0.98 to 1.00 crosses the end, looping or not. A
            // finished one-shot starts past `d` and so never ends twice.
            const bool ends = e->Loop ? LoopsDiffer((t0 + EPS) / d, (t1 + EPS) / d)
                                      : (t0 + EPS < d && t1 + EPS >= d);
            const Track& t = tracks_[i];
            if (!ends && (t.queue.empty() || t1 + EPS < t.queue.front()->Delay)) {
                e->TrackTime = t1;
                continue;
            }
        }
        // False stops the remaining tracks too, since the figure is then destroyed or switched
        // off.
        if (!AdvanceEntry(static_cast<int>(i), tracks_[i].current, real)) return;
    }
}

// Plays one entry and then, with the time left over, whatever entries follow it within the same
// frame. `entry` is held by value so that it survives a listener dropping it from the track.
bool Figure::AdvanceEntry(int track, std::shared_ptr<FigureTrackEntry> entry, float realDelta) {
    const auto index = static_cast<std::size_t>(track);
    while (entry) {
        float delta = realDelta * entry->TimeScale;
        if (entry->Delay > 0) {
            entry->Delay -= delta;
            if (entry->Delay > 0) return true;
            // The wait's overshoot is played at once: a Delay of 0.01 and a delta of 0.03 leave
            // 0.02 to play.
            delta = -entry->Delay;
            entry->Delay = 0;
        }
        const double t0 = entry->TrackTime;
        const double t1 = t0 + delta;
        entry->TrackTime = t1;
        const double d = entry->Duration;
        int ends = 0;
        if (d <= 0) {
            // A zero-length animation has no end to cross, so a looping one reports once per step
            // and a one-shot once in all.
            ends = (entry->Loop || entry->CompleteCount == 0) ? 1 : 0;
        } else if (entry->Loop) {
            // A 0.5 s loop going from 0.4 to 1.6 passes three ends: floor(3.2) - floor(0.8) = 3.
            ends = static_cast<int>(std::floor((t1 + EPS) / d) - std::floor((t0 + EPS) / d));
        } else if (t0 + EPS < d && t1 + EPS >= d) {
            ends = 1;
        }
        ends = std::min(ends, MAX_COMPLETES_PER_FRAME);
        for (int k = 0; k < ends; ++k) {
            if (!NotifyComplete(entry)) return false;
            // A listener may have replaced or cleared this track.
            if (index >= tracks_.size() || tracks_[index].current != entry) return true;
        }

        // Taken only after the listeners ran, since they can grow the tracks and move this one.
        Track& t = tracks_[index];
        if (t.queue.empty() || entry->TrackTime + EPS < t.queue.front()->Delay) return true;
        std::shared_ptr<FigureTrackEntry> next = t.queue.front();
        t.queue.erase(t.queue.begin());
        // The time past the hand-over goes to the next entry, but never more than this frame's.
        const float scale = entry->TimeScale;
        // Dividing by the entry's scale turns its track time back into the step's time: at scale
        // 2, being 0.1 past the hand-over leaves 0.05 for the next entry.
        float leftover =
            scale > 0 ? static_cast<float>((entry->TrackTime - next->Delay) / scale) : 0.0f;
        // The hand-over point can lie far back: queueing with delay 1 behind an entry already at 5
        // s would otherwise give the next one 4 s at once.
        leftover = std::clamp(leftover, 0.0f, realDelta);
        // While queued, Delay meant the hand-over time. Left in place it would now be read as a
        // wait before playing.
        next->Delay = 0;
        t.current = next;
        entry = next;
        realDelta = leftover;
    }
    return true;
}

}  // namespace engine
