#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Events.h"
#include "core/GameEventManager.h"
#include "engine/World.h"

namespace {

// Test-only event types, so that no test sees another's listeners.
struct PingEvent {
    int Value = 0;
};
struct PongEvent {
    int Value = 0;
};

// A listener that journals what it receives and can act during delivery. It always leaves the
// bus clean when it goes, since the bus is per thread and outlives every test.
struct Probe : GameEventListener<PingEvent> {
    std::string name;
    std::vector<std::string>* journal;
    std::function<void()> onEvent;

    Probe(std::string n, std::vector<std::string>& j) : name(std::move(n)), journal(&j) {}
    ~Probe() override { EventRegister::EventStop<PingEvent>(this); }
    void OnEvent(PingEvent ev) override {
        journal->push_back(name + std::to_string(ev.Value));
        if (onEvent) onEvent();
    }
};

bool PingListed() {
    return GameEventManager::HasList(GameEventManager::TypeOf<PingEvent>());
}

}  // namespace

TEST(EventBus, DoubleSubscriptionDeliversOnce) {
    std::vector<std::string> j;
    Probe a("a", j);
    EventRegister::EventStart<PingEvent>(&a);
    EventRegister::EventStart<PingEvent>(&a);
    GameEventManager::TriggerEvent(PingEvent{1});
    EXPECT_EQ(j, std::vector<std::string>{"a1"});
}

TEST(EventBus, LastUnsubscribeRemovesTheTypeAndResubscribeStartsFresh) {
    std::vector<std::string> j;
    Probe a("a", j);
    EventRegister::EventStart<PingEvent>(&a);
    ASSERT_TRUE(PingListed());
    EventRegister::EventStop<PingEvent>(&a);
    EXPECT_FALSE(PingListed());
    EXPECT_FALSE(GameEventManager::SubscriptionExists<PingEvent>(&a));

    GameEventManager::TriggerEvent(PingEvent{1});
    EXPECT_TRUE(j.empty());
    EXPECT_FALSE(PingListed()) << "a send must not create a list";

    EventRegister::EventStart<PingEvent>(&a);
    EXPECT_TRUE(GameEventManager::SubscriptionExists<PingEvent>(&a));
    EXPECT_EQ(GameEventManager::ListenerCount(GameEventManager::TypeOf<PingEvent>()), 1u);
    GameEventManager::TriggerEvent(PingEvent{2});
    EXPECT_EQ(j, std::vector<std::string>{"a2"});
}

TEST(EventBus, DeliversInSubscriptionOrderAndOnlyToTheExactType) {
    std::vector<std::string> j;
    Probe b("b", j), a("a", j), c("c", j);
    EventRegister::EventStart<PingEvent>(&a);
    EventRegister::EventStart<PingEvent>(&b);
    EventRegister::EventStart<PingEvent>(&c);
    GameEventManager::TriggerEvent(PongEvent{9});
    GameEventManager::TriggerEvent(PingEvent{1});
    EXPECT_EQ(j, (std::vector<std::string>{"a1", "b1", "c1"}));
}

TEST(EventBus, UnsubscribingUnknownListenersChangesNothing) {
    std::vector<std::string> j;
    Probe a("a", j), stranger("x", j);
    EventRegister::EventStop<PingEvent>(&a);  // type without a list
    EventRegister::EventStart<PingEvent>(&a);
    EventRegister::EventStop<PingEvent>(&stranger);
    GameEventManager::TriggerEvent(PingEvent{1});
    EXPECT_EQ(j, std::vector<std::string>{"a1"});
}

TEST(EventBus, SelfUnsubscribeSkipsTheNextListenerForThatSendOnly) {
    std::vector<std::string> j;
    Probe a("a", j), b("b", j), c("c", j);
    a.onEvent = [&] { EventRegister::EventStop<PingEvent>(&a); };
    for (Probe* p : {&a, &b, &c}) EventRegister::EventStart<PingEvent>(p);

    GameEventManager::TriggerEvent(PingEvent{1});
    EXPECT_EQ(j, (std::vector<std::string>{"a1", "c1"}));

    j.clear();
    GameEventManager::TriggerEvent(PingEvent{2});
    EXPECT_EQ(j, (std::vector<std::string>{"b2", "c2"}));
}

TEST(EventBus, ListenerSubscribedDuringDeliveryReceivesThatEvent) {
    std::vector<std::string> j;
    Probe a("a", j), late("late", j);
    a.onEvent = [&] { EventRegister::EventStart<PingEvent>(&late); };
    EventRegister::EventStart<PingEvent>(&a);
    GameEventManager::TriggerEvent(PingEvent{7});
    EXPECT_EQ(j, (std::vector<std::string>{"a7", "late7"}));
}

// The emptied list leaves the map mid-send; the send must end without touching it again, and a
// listener that subscribes afterwards gets a fresh list that this send does not walk.
TEST(EventBus, EmptyingTheListDuringDeliveryEndsThatDelivery) {
    std::vector<std::string> j;
    Probe a("a", j), b("b", j), late("late", j);
    a.onEvent = [&] {
        EventRegister::EventStop<PingEvent>(&a);
        EventRegister::EventStop<PingEvent>(&b);
        EventRegister::EventStart<PingEvent>(&late);
    };
    EventRegister::EventStart<PingEvent>(&a);
    EventRegister::EventStart<PingEvent>(&b);
    GameEventManager::TriggerEvent(PingEvent{1});
    EXPECT_EQ(j, std::vector<std::string>{"a1"});
    GameEventManager::TriggerEvent(PingEvent{2});
    EXPECT_EQ(j, (std::vector<std::string>{"a1", "late2"}));
}

namespace {
struct WaveProbe : GameEventListener<WaveUpdateUIEvent> {
    std::vector<std::pair<int, int>> got;
    std::function<void()> onEvent;
    ~WaveProbe() override { EventRegister::EventStop<WaveUpdateUIEvent>(this); }
    void OnEvent(WaveUpdateUIEvent ev) override {
        got.emplace_back(ev.WaveLevel, ev.MaxWaveLevel);
        if (onEvent) onEvent();
    }
};
}  // namespace

TEST(EventBus, TriggerKeepsTheLastPayloadInTheSharedInstance) {
    WaveUpdateUIEvent::Trigger(3, 10);
    EXPECT_EQ(WaveUpdateUIEvent::e.WaveLevel, 3);
    EXPECT_EQ(WaveUpdateUIEvent::e.MaxWaveLevel, 10);

    auto* unit = reinterpret_cast<Quarlow::TowerDefense::SummonUnit*>(0x10);
    SummonUnitSpawnedEvent::Trigger(unit, true);
    SummonUnitSpawnedEvent::Trigger(unit, false);
    EXPECT_EQ(SummonUnitSpawnedEvent::e.Unit, unit);
    EXPECT_FALSE(SummonUnitSpawnedEvent::e.IsActive);

    UnlockNewAbilityEvent::Trigger(42);
    LoginEvent::Trigger(true);
    UpdateResourcesUI::Trigger(-5);
    GameEvent::Trigger("named");
    EXPECT_EQ(UnlockNewAbilityEvent::e.UnlockedId, 42);
    EXPECT_TRUE(LoginEvent::e.isSuccess);
    EXPECT_EQ(UpdateResourcesUI::e.amount, -5);
    EXPECT_EQ(GameEvent::e.EventName, "named");
}

// A listener that sends the same event again must not change what later listeners of the outer
// send receive: each send delivers its own copy of the shared instance.
TEST(EventBus, NestedTriggerDoesNotRewriteTheOuterDelivery) {
    WaveProbe first, second;
    bool nested = false;
    first.onEvent = [&] {
        if (nested) return;
        nested = true;
        WaveUpdateUIEvent::Trigger(99, 99);
    };
    EventRegister::EventStart<WaveUpdateUIEvent>(&first);
    EventRegister::EventStart<WaveUpdateUIEvent>(&second);
    WaveUpdateUIEvent::Trigger(1, 5);
    EXPECT_EQ(first.got, (std::vector<std::pair<int, int>>{{1, 5}, {99, 99}}));
    EXPECT_EQ(second.got, (std::vector<std::pair<int, int>>{{99, 99}, {1, 5}}));
    EXPECT_EQ(WaveUpdateUIEvent::e.WaveLevel, 99);
}

namespace {
// A class that listens to two event types implements the interface once per type.
struct TwoTypes : GameEventListener<MonsterKilledEvent>, GameEventListener<BossKilledEvent> {
    std::vector<Quarlow::TowerDefense::Monster*> killed;
    int bosses = 0;
    ~TwoTypes() override {
        EventRegister::EventStop<MonsterKilledEvent>(this);
        EventRegister::EventStop<BossKilledEvent>(this);
    }
    void OnEvent(MonsterKilledEvent ev) override { killed.push_back(ev.killedCharacter); }
    void OnEvent(BossKilledEvent) override { ++bosses; }
};
}  // namespace

TEST(EventBus, OneListenerOfTwoTypesGetsEachOnItsOwnOperation) {
    TwoTypes t;
    EventRegister::EventStart<MonsterKilledEvent>(&t);
    EventRegister::EventStart<BossKilledEvent>(&t);
    auto* m = reinterpret_cast<Quarlow::TowerDefense::Monster*>(0x20);
    MonsterKilledEvent::Trigger(m);
    BossKilledEvent::Trigger();
    EventRegister::EventStop<BossKilledEvent>(&t);
    BossKilledEvent::Trigger();
    EXPECT_EQ(t.killed, std::vector<Quarlow::TowerDefense::Monster*>{m});
    EXPECT_EQ(t.bosses, 1);
    EXPECT_TRUE(GameEventManager::SubscriptionExists<MonsterKilledEvent>(&t));
}

namespace {
struct PingBehaviour : engine::Behaviour, GameEventListener<PingEvent> {
    int received = 0;
    void OnEnable() override { EventRegister::EventStart<PingEvent>(this); }
    void OnDisable() override { EventRegister::EventStop<PingEvent>(this); }
    void OnEvent(PingEvent) override { ++received; }
};
}  // namespace

TEST(EventBus, SceneObjectsFollowTheirEnabledState) {
    engine::World world;
    auto* go = engine::GameObject::Create("listener");
    auto* l = go->AddComponent<PingBehaviour>();
    GameEventManager::TriggerEvent(PingEvent{});
    go->SetActive(false);
    GameEventManager::TriggerEvent(PingEvent{});
    go->SetActive(true);
    GameEventManager::TriggerEvent(PingEvent{});
    EXPECT_EQ(l->received, 2);
    engine::Destroy(go);
    world.Frame(0.02f);
    EXPECT_FALSE(PingListed());
}

// A listener destroyed this frame still waits for its OnDisable at the end of the frame; until
// then it gets nothing more.
TEST(EventBus, DestroyedObjectIsNotCalledBeforeItUnsubscribes) {
    engine::World world;
    auto* go = engine::GameObject::Create("listener");
    auto* l = go->AddComponent<PingBehaviour>();
    engine::Destroy(go);
    GameEventManager::TriggerEvent(PingEvent{});
    EXPECT_EQ(l->received, 0);
    world.Frame(0.02f);
    EXPECT_FALSE(PingListed());
}

TEST(EventBus, EachThreadHasItsOwnListeners) {
    std::vector<std::string> j;
    Probe a("a", j);
    EventRegister::EventStart<PingEvent>(&a);
    bool otherSawList = true;
    std::thread other([&] {
        otherSawList = PingListed();
        GameEventManager::TriggerEvent(PingEvent{1});
    });
    other.join();
    EXPECT_FALSE(otherSawList);
    EXPECT_TRUE(j.empty());
}

namespace {
// Subscribes on enable and never unsubscribes: its entry outlives it until the bus drops it.
struct ForgetfulBehaviour : engine::Behaviour, GameEventListener<PingEvent> {
    std::vector<std::string>* journal = nullptr;
    void OnEnable() override { EventRegister::EventStart<PingEvent>(this); }
    void OnEvent(PingEvent ev) override { journal->push_back("f" + std::to_string(ev.Value)); }
};

std::size_t PingCount() {
    return GameEventManager::ListenerCount(GameEventManager::TypeOf<PingEvent>());
}
}  // namespace

// Unsubscribes between sends must leave the list as if erased: a self-unsubscribe in the next
// send still skips exactly the next live listener.
TEST(EventBus, UnsubscribesBetweenSendsKeepTheSkipOfTheNextSend) {
    std::vector<std::string> j;
    Probe a("a", j), b("b", j), c("c", j), d("d", j);
    a.onEvent = [&] { EventRegister::EventStop<PingEvent>(&a); };
    for (Probe* p : {&a, &b, &c, &d}) EventRegister::EventStart<PingEvent>(p);
    EventRegister::EventStop<PingEvent>(&b);
    EXPECT_EQ(PingCount(), 3u);
    EXPECT_FALSE(GameEventManager::SubscriptionExists<PingEvent>(&b));
    GameEventManager::TriggerEvent(PingEvent{1});
    EXPECT_EQ(j, (std::vector<std::string>{"a1", "d1"}));
    j.clear();
    EventRegister::EventStart<PingEvent>(&b);  // back at the end
    GameEventManager::TriggerEvent(PingEvent{2});
    EXPECT_EQ(j, (std::vector<std::string>{"c2", "d2", "b2"}));
}

// The entry of an object destroyed while subscribed stays in the list (and takes its place in the
// index walk) until the next subscribe outside a send drops it.
TEST(EventBus, DeadEntryStaysUntilTheNextSubscribe) {
    engine::World world;
    std::vector<std::string> j;
    Probe a("a", j), c("c", j), late("late", j);
    a.onEvent = [&] { EventRegister::EventStop<PingEvent>(&a); };
    EventRegister::EventStart<PingEvent>(&a);
    auto* go = engine::GameObject::Create("forgetful");
    go->AddComponent<ForgetfulBehaviour>()->journal = &j;
    EventRegister::EventStart<PingEvent>(&c);
    engine::Destroy(go);
    world.Frame(0.02f);
    EXPECT_EQ(PingCount(), 3u);
    // a leaves; the dead entry moves into its place and the walk goes on to c.
    GameEventManager::TriggerEvent(PingEvent{1});
    EXPECT_EQ(j, (std::vector<std::string>{"a1", "c1"}));
    EXPECT_EQ(PingCount(), 2u);
    EventRegister::EventStart<PingEvent>(&late);
    EXPECT_EQ(PingCount(), 2u) << "the subscribe drops the dead entry";

    // A later death is found again by the next subscribe, also after subscribes that found none.
    auto* second = engine::GameObject::Create("forgetful again");
    second->AddComponent<ForgetfulBehaviour>()->journal = &j;
    EventRegister::EventStart<PingEvent>(&a);
    EXPECT_EQ(PingCount(), 4u);
    engine::Destroy(second);
    world.Frame(0.02f);
    EventRegister::EventStop<PingEvent>(&a);
    EventRegister::EventStart<PingEvent>(&a);
    EXPECT_EQ(PingCount(), 3u);
    j.clear();
    GameEventManager::TriggerEvent(PingEvent{2});
    EXPECT_EQ(j, (std::vector<std::string>{"c2", "late2", "a2"}));

    EventRegister::EventStop<PingEvent>(&late);
    EventRegister::EventStop<PingEvent>(&c);
    EXPECT_FALSE(PingListed());
}

// Random subscribes, unsubscribes and sends whose listeners subscribe and unsubscribe others
// mid-send, against a plain list walked by index.
TEST(EventBus, ChurnMatchesAPlainListWalkedByIndex) {
    constexpr int N = 12;
    std::vector<std::string> got, want;
    std::vector<std::unique_ptr<Probe>> probes;
    for (int i = 0; i < N; ++i) probes.push_back(std::make_unique<Probe>(std::to_string(i), got));
    std::vector<int> model;
    auto modelStart = [&](int i) {
        if (std::find(model.begin(), model.end(), i) == model.end()) model.push_back(i);
    };
    auto modelStop = [&](int i) { std::erase(model, i); };
    // What listener i does when it hears a send: 0 nothing, 1 leave, 2 drop the next one, 3 add
    // one.
    auto action = [](int i, int value) { return (i * 7 + value) % 4; };
    unsigned rng = 12345;
    auto next = [&rng] {
        rng = rng * 1103515245u + 12345u;
        return static_cast<int>((rng >> 16) % 1000);
    };
    for (int i = 0; i < N; ++i) {
        probes[i]->onEvent = [&, i] {
            const int value = std::stoi(got.back().substr(probes[i]->name.size()));
            switch (action(i, value)) {
                case 1:
                    EventRegister::EventStop<PingEvent>(probes[i].get());
                    break;
                case 2:
                    EventRegister::EventStop<PingEvent>(probes[(i + 1) % N].get());
                    break;
                case 3:
                    EventRegister::EventStart<PingEvent>(probes[(i + 5) % N].get());
                    break;
                default:
                    break;
            }
        };
    }
    for (int step = 0; step < 3000; ++step) {
        const int r = next(), who = next() % N;
        if (r < 400) {
            EventRegister::EventStart<PingEvent>(probes[who].get());
            modelStart(who);
        } else if (r < 750) {
            EventRegister::EventStop<PingEvent>(probes[who].get());
            modelStop(who);
        } else {
            const int value = step;
            GameEventManager::TriggerEvent(PingEvent{value});
            for (std::size_t k = 0; k < model.size(); ++k) {
                const int i = model[k];
                want.push_back(std::to_string(i) + std::to_string(value));
                switch (action(i, value)) {
                    case 1:
                        modelStop(i);
                        break;
                    case 2:
                        modelStop((i + 1) % N);
                        break;
                    case 3:
                        modelStart((i + 5) % N);
                        break;
                    default:
                        break;
                }
            }
        }
        ASSERT_EQ(PingCount(), model.size()) << "step " << step;
    }
    EXPECT_EQ(got, want);
    EXPECT_GT(want.size(), 1000u);
    for (auto& p : probes) EventRegister::EventStop<PingEvent>(p.get());
}
