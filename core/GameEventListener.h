#pragma once

// Element type of the bus's listener lists, so that lists of every event type share one map.
class GameEventListenerBase {
public:
    virtual ~GameEventListenerBase() = default;
};

// Implemented once per event type a class reacts to. The base is not virtual on purpose: the bus
// keeps the base pointer of this very subobject and casts it back to GameEventListener<T>.
template <class T>
class GameEventListener : public GameEventListenerBase {
public:
    virtual void OnEvent(T eventType) = 0;
};
