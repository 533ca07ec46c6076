#pragma once

#include <cstddef>
#include <cstdint>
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
        // Unsubscribes between sends leave gaps; the send walks a list without any.
        if (list->gaps && list.use_count() == 2) Compact(*list);
        const std::vector<Entry>& entries = list->entries;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Entry& entry = entries[i];
            if (!entry.listener || (entry.alive && !entry.alive->alive)) continue;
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
    // `seq` grows along the list, so an entry is found by it with a binary search.
    struct Entry {
        GameEventListenerBase* listener;  // null: a gap, left by an unsubscribe between sends
        std::shared_ptr<engine::ObjectHandle> alive;
        std::uint64_t seq;
    };
    // Per listener address: its latest entry and how many entries carry that address (more than
    // one only when a listener died subscribed and another took its address).
    struct Slot {
        std::uint64_t seq;
        std::uint32_t count;
    };
    // A send walks `entries` by index, and an unsubscribe made during a send erases its entry at
    // once, exactly as a plain vector would; outside sends an unsubscribe leaves a gap instead,
    // which the next send or subscribe closes.
    struct ListenerList {
        std::vector<Entry> entries;
        std::unordered_map<const GameEventListenerBase*, Slot> slots;
        std::size_t gaps = 0;
        std::uint64_t nextSeq = 0;
        // The count of watched deaths when the list was last searched for dead entries.
        std::uint64_t searchedAt = ~std::uint64_t{0};
        std::size_t Live() const { return entries.size() - gaps; }
    };
    using SubscriberMap = std::unordered_map<EventType, std::shared_ptr<ListenerList>>;

    // The map of the calling thread, created empty on its first use and never cleared.
    static SubscriberMap& Subscribers();

    static void Add(EventType type, GameEventListenerBase* listener);
    static void Remove(EventType type, GameEventListenerBase* listener);
    static std::shared_ptr<ListenerList> Find(EventType type);
    // Index in `list.entries` of the entry of `listener` (address and liveness handle), or npos.
    static std::size_t Locate(const ListenerList& list, const GameEventListenerBase* listener);
    static void Forget(ListenerList& list, const Entry& e);
    // Drops the gaps, and with `dead` also the entries of objects that died subscribed.
    static void Compact(ListenerList& list, bool dead = false);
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
