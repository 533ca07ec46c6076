#pragma once

#include <string>
#include <utility>

#include "core/GameEventManager.h"

// The player asked to keep the match that has just ended as a replay (a result popup's button).
struct SaveReplayRequestedEvent {
    static void Trigger() { GameEventManager::TriggerEvent(SaveReplayRequestedEvent{}); }
    // Whether anything here can keep a replay (the window can; a headless run cannot).
    static bool Heard() {
        return GameEventManager::ListenerCount(
                   GameEventManager::TypeOf<SaveReplayRequestedEvent>()) > 0;
    }
};

// The answer: kept (where) or not (why not).
struct ReplaySavedEvent {
    bool saved = false;
    std::string where;

    static void Trigger(bool saved, std::string where) {
        GameEventManager::TriggerEvent(ReplaySavedEvent{saved, std::move(where)});
    }
};
