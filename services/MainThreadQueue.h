#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/World.h"

// Hands work finished on other threads back to the game's own thread: posted actions run during
// the frame, once the game's real-time clock has reached the time they were posted for. Posting
// is safe from any thread and after the game has ended (the action is then dropped).
class MainThreadQueue : public engine::WorldSystem {
public:
    struct Inbox {
        std::mutex mutex;
        bool open = true;
        struct Item {
            double due;
            std::function<void()> action;
        };
        std::vector<Item> items;
        // `due` is a time of the game's unscaled clock.
        void Post(double due, std::function<void()> action);
    };

    explicit MainThreadQueue(engine::World& world);
    ~MainThreadQueue() override;

    // Workers keep this to post their answers.
    std::shared_ptr<Inbox> inbox() const { return inbox_; }
    double Now() const;
    void Post(std::function<void()> action, double delaySeconds = 0);
    bool HasPending() const;
    void FrameUpdate() override;

private:
    engine::World& world_;
    std::shared_ptr<Inbox> inbox_;
};
