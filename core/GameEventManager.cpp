#include "core/GameEventManager.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr std::size_t NOT_FOUND = static_cast<std::size_t>(-1);

// The liveness handle of a listener that is an engine object; null for any other listener.
std::shared_ptr<engine::ObjectHandle> HandleOf(const GameEventListenerBase* listener) {
    if (const auto* obj = dynamic_cast<const engine::Object*>(listener)) return obj->Handle();
    return nullptr;
}

}  // namespace

GameEventManager::SubscriberMap& GameEventManager::Subscribers() {
    static thread_local SubscriberMap subscribers;
    return subscribers;
}

std::size_t GameEventManager::Locate(const ListenerList& list,
                                     const GameEventListenerBase* listener) {
    auto it = list.slots.find(listener);
    if (it == list.slots.end()) return NOT_FOUND;
    const std::vector<Entry>& entries = list.entries;
    if (it->second.count == 1) {
        auto pos = std::lower_bound(entries.begin(), entries.end(), it->second.seq,
                                    [](const Entry& e, std::uint64_t s) { return e.seq < s; });
        const Entry& e = *pos;
        const auto at = static_cast<std::size_t>(pos - entries.begin());
        // A handle still alive means the object that subscribed is the one at this address, so
        // its handle is this one.
        if (e.alive && e.alive->alive) return at;
        return e.alive == HandleOf(listener) ? at : NOT_FOUND;
    }
    auto handle = HandleOf(listener);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].listener == listener && entries[i].alive == handle) return i;
    return NOT_FOUND;
}

void GameEventManager::Forget(ListenerList& list, const Entry& e) {
    if (e.alive) {
        --e.alive->watchers;
        if (!e.alive->alive)
            engine::ObjectHandle::DeadWatched().fetch_sub(1, std::memory_order_relaxed);
    }
    auto it = list.slots.find(e.listener);
    Slot& slot = it->second;
    if (--slot.count == 0) {
        list.slots.erase(it);
        return;
    }
    if (slot.count > 1) return;
    // One entry of that address is left: the slot must name it.
    for (const Entry& other : list.entries)
        if (other.listener == e.listener && other.seq != e.seq) {
            slot.seq = other.seq;
            return;
        }
}

void GameEventManager::Compact(ListenerList& list, bool dead) {
    std::vector<Entry>& entries = list.entries;
    std::size_t w = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        if (!e.listener) continue;
        if (dead && e.alive && !e.alive->alive) {
            Forget(list, e);
            e.listener = nullptr;
            continue;
        }
        if (w != i) entries[w] = std::move(e);
        ++w;
    }
    entries.resize(w);
    list.gaps = 0;
}

bool GameEventManager::SubscriptionExists(EventType type, const GameEventListenerBase* receiver) {
    auto& map = Subscribers();
    auto it = map.find(type);
    if (it == map.end() || !receiver) return false;
    return Locate(*it->second, receiver) != NOT_FOUND;
}

bool GameEventManager::HasList(EventType type) {
    return Subscribers().count(type) != 0;
}

std::size_t GameEventManager::ListenerCount(EventType type) {
    auto& map = Subscribers();
    auto it = map.find(type);
    return it == map.end() ? 0 : it->second->Live();
}

void GameEventManager::Add(EventType type, GameEventListenerBase* listener) {
    auto& map = Subscribers();
    auto& slot = map[type];
    if (!slot) slot = std::make_shared<ListenerList>();
    ListenerList& list = *slot;
    if (Locate(list, listener) != NOT_FOUND) return;
    // Entries of objects that died without unsubscribing are dropped here, but never while a
    // send is walking the list (it holds a second reference to it).
    // Such entries exist only while the count of dead watched handles is above zero, and in this
    // list only if a watched handle died since it was last searched.
    if (slot.use_count() == 1) {
        const std::uint64_t deaths =
            engine::ObjectHandle::WatchedDeaths().load(std::memory_order_relaxed);
        if (engine::ObjectHandle::DeadWatched().load(std::memory_order_relaxed) > 0 &&
            list.searchedAt != deaths) {
            Compact(list, true);
            list.searchedAt = deaths;
        } else if (list.gaps > list.Live()) {
            Compact(list);
        }
    }
    auto handle = HandleOf(listener);
    if (handle) {
        ++handle->watchers;
        if (!handle->alive) {
            engine::ObjectHandle::DeadWatched().fetch_add(1, std::memory_order_relaxed);
            engine::ObjectHandle::WatchedDeaths().fetch_add(1, std::memory_order_relaxed);
        }
    }
    const std::uint64_t seq = list.nextSeq++;
    list.entries.push_back({listener, std::move(handle), seq});
    auto [at, added] = list.slots.try_emplace(listener, Slot{seq, 1});
    if (!added) {
        at->second.seq = seq;
        ++at->second.count;
    }
}

void GameEventManager::Remove(EventType type, GameEventListenerBase* listener) {
    auto& map = Subscribers();
    auto it = map.find(type);
    if (it == map.end()) return;
    ListenerList& list = *it->second;
    const std::size_t pos = Locate(list, listener);
    if (pos == NOT_FOUND) return;
    Entry& e = list.entries[pos];
    Forget(list, e);
    if (it->second.use_count() == 1) {
        e.listener = nullptr;
        e.alive.reset();
        ++list.gaps;
    } else {
        list.entries.erase(list.entries.begin() + static_cast<std::ptrdiff_t>(pos));
    }
    if (list.Live() == 0) map.erase(it);
}

std::shared_ptr<GameEventManager::ListenerList> GameEventManager::Find(EventType type) {
    auto& map = Subscribers();
    auto it = map.find(type);
    return it == map.end() ? nullptr : it->second;
}
