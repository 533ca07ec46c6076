#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/GameEventListener.h"
#include "engine/Object.h"

// The per-thread registry from event type to its listeners, in subscription order. Delivery is
// synchronous and walks the live list, so changes made by a listener during a send take effect in
// that same send.
class GameEventManager {
public:
    using EventType = const void*;

    // One distinct address per event type is its key; only exact types match.
    template <class T>
    static EventType TypeOf() {
        static const char key = 0;
        return &key;
    }

    template <class T>
    static void AddListener(GameEventListener<T>* listener) {
        if (!listener) return;
        Add(TypeOf<T>(), listener);
    }

    template <class T>
    static void RemoveListener(GameEventListener<T>* listener) {
        if (!listener) return;
        Remove(TypeOf<T>(), listener);
    }

    template <class T>
    static void TriggerEvent(T newEvent) {
        // Holding the list keeps it alive when its last listener leaves during this send; the loop
        // then sees it empty and stops.
        std::shared_ptr<ListenerList> list = Find(TypeOf<T>());
        if (!list) return;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Entry& entry = (*list)[i];
            if (entry.alive && !entry.alive->alive) continue;
            static_cast<GameEventListener<T>*>(entry.listener)->OnEvent(newEvent);
        }
    }

    // True when `type` has a list that holds `receiver` (identity).
    static bool SubscriptionExists(EventType type, const GameEventListenerBase* receiver);
    template <class T>
    static bool SubscriptionExists(const GameEventListener<T>* receiver) {
        return SubscriptionExists(TypeOf<T>(), receiver);
    }

    // Whether the map has a list for `type` at all, and how long it is (diagnostics and tests).
    static bool HasList(EventType type);
    static std::size_t ListenerCount(EventType type);

private:
    // A listener that is an engine object is skipped from the moment it is destroyed, and a dead
    // entry never matches a new listener that happens to reuse its address.
    struct Entry {
        GameEventListenerBase* listener;
        std::shared_ptr<engine::ObjectHandle> alive;
    };
    using ListenerList = std::vector<Entry>;
    using SubscriberMap = std::unordered_map<EventType, std::shared_ptr<ListenerList>>;

    // The map of the calling thread, created empty on its first use and never cleared.
    static SubscriberMap& Subscribers();

    static void Add(EventType type, GameEventListenerBase* listener);
    static void Remove(EventType type, GameEventListenerBase* listener);
    static std::shared_ptr<ListenerList> Find(EventType type);
};

// The two entry points listeners use: subscribe when enabled, unsubscribe when disabled.
class EventRegister {
public:
    template <class T>
    static void EventStart(GameEventListener<T>* caller) {
        GameEventManager::AddListener<T>(caller);
    }
    template <class T>
    static void EventStop(GameEventListener<T>* caller) {
        GameEventManager::RemoveListener<T>(caller);
    }
};
