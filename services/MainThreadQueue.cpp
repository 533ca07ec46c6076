/*
 * Collects timed actions in a mutex-guarded inbox and runs them from the frame update. The inbox
 * is shared by pointer, so a worker that holds it can still post after the queue is gone.
 */
#include "services/MainThreadQueue.h"

#include <exception>

#include "engine/Log.h"

void MainThreadQueue::Inbox::Post(double due, std::function<void()> action) {
    std::lock_guard lock(mutex);
    if (open) items.push_back({due, std::move(action)});
}

MainThreadQueue::MainThreadQueue(engine::World& world)
    : world_(world), inbox_(std::make_shared<Inbox>()) {}

MainThreadQueue::~MainThreadQueue() {
    std::lock_guard lock(inbox_->mutex);
    inbox_->open = false;
    inbox_->items.clear();
}

double MainThreadQueue::Now() const {
    return world_.clock().unscaledTime;
}

void MainThreadQueue::Post(std::function<void()> action, double delaySeconds) {
    inbox_->Post(Now() + delaySeconds, std::move(action));
}

bool MainThreadQueue::HasPending() const {
    std::lock_guard lock(inbox_->mutex);
    return !inbox_->items.empty();
}

void MainThreadQueue::FrameUpdate() {
    std::vector<Inbox::Item> ready;
    {
        std::lock_guard lock(inbox_->mutex);
        const double now = Now();
        auto& items = inbox_->items;
        // The index stays put after an erase, because the next item has moved into its place. Due
        // actions therefore run in posting order, not by due time.
        for (std::size_t i = 0; i < items.size();) {
            if (items[i].due <= now) {
                ready.push_back(std::move(items[i]));
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    // Runs without the lock, so an action may itself post; its item waits for a later update.
    for (auto& item : ready) {
        try {
            item.action();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Answer handler failed: ") + e.what());
        }
    }
}
