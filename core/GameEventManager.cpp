#include "core/GameEventManager.h"

#include <algorithm>
#include <unordered_map>

namespace {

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

bool GameEventManager::SubscriptionExists(EventType type, const GameEventListenerBase* receiver) {
    auto& map = Subscribers();
    auto it = map.find(type);
    if (it == map.end() || !receiver) return false;
    auto handle = HandleOf(receiver);
    return std::any_of(it->second->begin(), it->second->end(),
                       [&](const auto& e) { return e.listener == receiver && e.alive == handle; });
}

bool GameEventManager::HasList(EventType type) {
    return Subscribers().count(type) != 0;
}

std::size_t GameEventManager::ListenerCount(EventType type) {
    auto& map = Subscribers();
    auto it = map.find(type);
    return it == map.end() ? 0 : it->second->size();
}

void GameEventManager::Add(EventType type, GameEventListenerBase* listener) {
    auto& map = Subscribers();
    auto& slot = map[type];
    if (!slot) slot = std::make_shared<ListenerList>();
    if (SubscriptionExists(type, listener)) return;
    // Entries of objects that died without unsubscribing are dropped here, but never while a
    // send is walking the list (it holds a second reference to it).
    if (slot.use_count() == 1)
        std::erase_if(*slot, [](const Entry& e) { return e.alive && !e.alive->alive; });
    slot->push_back({listener, HandleOf(listener)});
}

void GameEventManager::Remove(EventType type, GameEventListenerBase* listener) {
    auto& map = Subscribers();
    auto it = map.find(type);
    if (it == map.end()) return;
    ListenerList& list = *it->second;
    auto handle = HandleOf(listener);
    auto pos = std::find_if(list.begin(), list.end(), [&](const Entry& e) {
        return e.listener == listener && e.alive == handle;
    });
    if (pos == list.end()) return;
    list.erase(pos);
    if (list.empty()) map.erase(it);
}

std::shared_ptr<GameEventManager::ListenerList> GameEventManager::Find(EventType type) {
    auto& map = Subscribers();
    auto it = map.find(type);
    return it == map.end() ? nullptr : it->second;
}
