#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

// One authored animation of a figure.
struct FigureAnimation {
    std::string Name;
    float Duration = 1;  // seconds of one play at time scale 1
    bool Loop = false;   // used when a caller does not say
};

// One animation placed on a track: current, or queued behind the current one.
struct FigureTrackEntry {
    // What every figure's step reads comes first.
    float Duration = 0;
    bool Loop = false;
    int TrackIndex = 0;
    // Seconds played since the entry became current, in its own scaled time.
    double TrackTime = 0;
    float TimeScale = 1;
    // Current entry: seconds still to wait before it plays. Queued entry: seconds of the previous
    // entry's track time after which this one takes over.
    float Delay = 0;
    std::uint64_t startFrame = 0;  // frame it became current; it first plays on the next one
    std::string Animation;
    // Ends of the animation reached so far (every loop of a looping entry counts).
    int CompleteCount = 0;
    // Called at each end of the animation, before the figure's listeners.
    std::function<void(FigureTrackEntry&)> Complete;

    bool IsComplete() const { return TrackTime >= Duration; }
    // Position within the animation to draw: wraps for a looping entry, holds the last pose of a
    // finished one.
    float AnimationTime() const;
};

// Stand-in for a skeletal figure: authored skins and named animations played on numbered tracks.
// Advances in Update on scaled game time (scaled further by the figure's and the track's time
// scale), so it freezes at time scale 0 and while its object is inactive. The front end draws it
// from `skin`, the tracks' current entries and their AnimationTime(), `color` and `flipX`.
class Figure : public Behaviour {
    struct Track {
        std::shared_ptr<FigureTrackEntry> current;
        std::vector<std::shared_ptr<FigureTrackEntry>> queue;
        float timeScale = 1;
    };
    // Nearly every figure plays on track 0 alone, and every step reads it: that track lies in the
    // figure itself, next to the behaviour's own fields, so a step goes from the figure straight to
    // its current entry. Tracks only ever grow.
    class Tracks {
    public:
        std::size_t size() const { return count_; }
        Track& operator[](std::size_t i) { return i == 0 ? first_ : more_[i - 1]; }
        const Track& operator[](std::size_t i) const { return i == 0 ? first_ : more_[i - 1]; }
        void GrowTo(std::size_t n) {
            if (n <= count_) return;
            if (n > 1) more_.resize(n - 1);
            count_ = n;
        }

    private:
        std::size_t count_ = 0;
        Track first_;
        std::vector<Track> more_;
    };
    Tracks tracks_;

public:
    static constexpr int MAX_TRACKS = 16;

    // Read (and turned by a walking fighter) on every step, so beside the tracks.
    float timeScale = 1;
    // Mirrored along x (facing the other way in the side view).
    bool flipX = false;

    std::vector<std::string> skins;
    std::vector<FigureAnimation> animations;
    // The skin worn; the authored value is the skin it starts with (the first skin when empty).
    std::string skin;
    // Played on track 0 when the figure wakes, if set.
    std::string startAnimation;
    bool startLoop = true;
    Color color;

    void Awake() override;
    void Update() override;

    // An unknown skin is reported once and changes nothing.
    bool SetSkin(const std::string& name);
    // Back to the setup pose. The stand-in has no bones; what it resets is the tint, back to the
    // authored colour. Tracks play on, as a running animation poses the figure again anyway.
    void SetToSetupPose();

    bool HasAnimation(const std::string& name) const { return FindAnimation(name) != nullptr; }
    const FigureAnimation* FindAnimation(const std::string& name) const;

    // Replaces the track's current entry and drops its queue. An unknown name is reported once
    // per figure and name and returns null, leaving the track as it was.
    std::shared_ptr<FigureTrackEntry> SetAnimation(int track, const std::string& name, bool loop);
    std::shared_ptr<FigureTrackEntry> SetAnimation(int track, const std::string& name);
    // Queues behind the track's last entry. `delay` > 0: seconds after that entry starts;
    // `delay` <= 0: that entry's end (its current loop's end when looping) plus `delay`.
    std::shared_ptr<FigureTrackEntry> AddAnimation(int track, const std::string& name, bool loop,
                                                   float delay);
    std::shared_ptr<FigureTrackEntry> GetCurrent(int track) const;
    void ClearTrack(int track);
    void ClearTracks();
    int trackCount() const { return static_cast<int>(tracks_.size()); }

    void SetTrackTimeScale(int track, float scale);
    float TrackTimeScale(int track) const;

    // Figure-wide end-of-animation notice, after the entry's own. Returns an id for removal.
    int AddCompleteListener(std::function<void(FigureTrackEntry&)> listener);
    void RemoveCompleteListener(int id);

    // Moves every track on by `deltaTime` seconds of game time (Update passes the frame's).
    void Advance(float deltaTime);

private:
    Track* TrackAt(int track, bool create);
    std::shared_ptr<FigureTrackEntry> NewEntry(int track, const std::string& name, bool loop);
    void WarnOnce(const std::string& what, const std::string& name);
    // False when the figure must stop advancing (destroyed or switched off by a listener).
    bool AdvanceEntry(int track, std::shared_ptr<FigureTrackEntry> entry, float realDelta);
    bool NotifyComplete(const std::shared_ptr<FigureTrackEntry>& entry);
    bool StillRunning() const { return !IsDestroyed() && isActiveAndEnabled(); }

    std::vector<std::pair<int, std::function<void(FigureTrackEntry&)>>> listeners_;
    int nextListenerId_ = 1;
    std::set<std::string> warned_;
    Color setupColor_;
};

}  // namespace engine
