/*
 * Runs one game frame by frame: it advances the clock, calls the behaviours, fires named actions
 * and frees what was destroyed. Behaviours sit in a list in creation order, with their call bits
 * and one bitmap per frame call kept in step with it, so the loops find the next runner without
 * touching idle ones. Callbacks may create, cancel or destroy things at nearly every point, so
 * removal during a frame just empties a slot or sets a mark. The real clean-up waits for the end
 * of the pass or the frame, when no loop holds an index.
 */
#include "engine/World.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <queue>

namespace engine {

namespace {
// Not owning: each world puts itself here when built and hands the place back when destroyed.
thread_local World* currentWorld = nullptr;
thread_local std::unique_ptr<World> fallbackWorld;
}  // namespace

// previous_ is read in the initializer list, before the body makes this world current, so it holds
// the world that was current until now.
World::World(WorldOptions options)
    : activeScene_(std::make_unique<Scene>(options.sceneName)),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad")),
      sceneManager_(*this),
      persistentDataPath_(std::move(options.persistentDataPath)),
      previous_(currentWorld) {
    Reseed(options.seed);
    currentWorld = this;
}

World::~World() {
    // Tear down with this world current, so that OnDisable/OnDestroy see their own game.
    World* outer = currentWorld;
    currentWorld = this;
    tearingDown_ = true;
    ProcessDestroys();
    TearDownScene(*activeScene_);
    TearDownScene(*persistentScene_);
    // Actions and systems go after the scenes, since OnDisable and OnDestroy may still use them.
    invokes_.clear();
    systems_.clear();
    currentWorld = (outer == this) ? previous_ : outer;
}

// The World constructor makes itself current, so once the fallback is built later calls normally
// return at the first test.
World& World::Current() {
    if (currentWorld) return *currentWorld;
    if (!fallbackWorld) {
        fallbackWorld.reset(new World());
    }
    return *fallbackWorld;
}

bool World::HasCurrent() {
    return currentWorld != nullptr;
}

// The xor gives the second generator a different seed from the first, and each keeps its own
// state: cosmetic draws don't shift the simulation's sequence.
void World::Reseed(std::uint64_t seed) {
    simRandom_.Seed(seed);
    cosmeticRandom_.Seed(seed ^ 0x5DEECE66DULL);
}

// The new behaviour starts with all three call bits but without RUNNING. Each bitmap gains a word
// at index 0, 64, 128 and so on, and this has to come before NoteRunning, which writes into that
// word.
void World::RegisterBehaviour(Behaviour* b) {
    b->worldIndex_ = behaviours_.size();
    behaviours_.push_back(b);
    calls_.push_back(CALLS_UPDATE | CALLS_FIXED_UPDATE | CALLS_LATE_UPDATE);
    if (b->worldIndex_ % 64 == 0)
        for (auto& words : runners_) words.push_back(0);
    NoteRunning(b);
}

// The flag spares UnregisterBehaviour a search of the list for behaviours that aren't waiting in
// it.
void World::QueueStart(Behaviour* b) {
    b->startQueued_ = true;
    pendingStart_.push_back(b);
}

// Empties the slot instead of erasing it, because RunEach may be walking the list by index and
// later behaviours must keep their places until Compact. The slot is checked against b first, so a
// stale index can't clear another behaviour's entry.
void World::UnregisterBehaviour(Behaviour* b) {
    if (b->worldIndex_ < behaviours_.size() && behaviours_[b->worldIndex_] == b) {
        behaviours_[b->worldIndex_] = nullptr;
        calls_[b->worldIndex_] = 0;
        MirrorCalls(b->worldIndex_);
        firstHole_ = std::min(firstHole_, b->worldIndex_);
    }
    if (b->startQueued_) {
        auto ps = std::find(pendingStart_.begin(), pendingStart_.end(), b);
        if (ps != pendingStart_.end()) *ps = nullptr;
    }
    needsCompaction_ = true;
}

void World::Frame(float unscaledDelta) {
    World* outer = currentWorld;
    currentWorld = this;
    if (unscaledDelta < 0) unscaledDelta = 0;
    clock_.frameCount++;
    clock_.unscaledDeltaTime = unscaledDelta;
    clock_.unscaledTime += unscaledDelta;
    // At a time scale of 0 the game clock and the fixed steps stand still, while Update and
    // LateUpdate go on being called.
    clock_.deltaTime = unscaledDelta * clock_.timeScale;
    clock_.time += clock_.deltaTime;

    RunPendingStarts();

    clock_.accumulator += clock_.deltaTime;
    int steps = 0;
    // A tiny tolerance keeps float frame times such as 0.02 from missing their step.
    constexpr double EPS = 1e-7;
    while (clock_.accumulator + EPS >= Clock::FIXED_DELTA_TIME &&
           steps < Clock::MAX_STEPS_PER_FRAME) {
        RunFixedStep();
        clock_.accumulator -= Clock::FIXED_DELTA_TIME;
        ++steps;
    }
    // The tolerance can let the last step take slightly more than was saved up, leaving a tiny
    // negative rest.
    if (clock_.accumulator < 0) clock_.accumulator = 0;
    // After a very long frame the backlog is dropped, so the game slows down instead of carrying
    // the debt into later frames. A rest shorter than one step is kept.
    if (steps == Clock::MAX_STEPS_PER_FRAME && clock_.accumulator >= Clock::FIXED_DELTA_TIME)
        clock_.accumulator = 0;

    // A second pass, so behaviours made during the first pass or the fixed steps get Start before
    // their first Update.
    RunPendingStarts();
    RunEach(CALLS_UPDATE, &Behaviour::Update);
    RunInvokes();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->FrameUpdate();
    RunEach(CALLS_LATE_UPDATE, &Behaviour::LateUpdate);

    // Delayed destructions that fell due this frame.
    for (std::size_t i = 0; i < delayedDestroys_.size();) {
        // The handle is asked first, as obj may already be freed. Below, obj is copied out before
        // the erase, which moves the next entry into the place d refers to.
        DelayedDestroy& d = delayedDestroys_[i];
        if (!d.alive->alive) {
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
        } else if (d.due <= clock_.time + 1e-6) {
            GameObject* obj = d.obj;
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
            Destroy(obj);
        } else {
            ++i;
        }
    }
    ProcessDestroys();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->EndOfFrame();
    sceneManager_.ProcessPending();
    // Compact changes behaviour indexes, so it has to stay outside the loops above.
    Compact();
    currentWorld = outer ? outer : this;
}

void World::RunEach(std::uint8_t call, void (Behaviour::*method)()) {
    // Behaviours made meanwhile wait for the next loop.
    const std::size_t n = behaviours_.size();
    // The bit's position picks the bitmap: CALLS_LATE_UPDATE is 4, which gives index 2.
    const std::size_t k = static_cast<std::size_t>(std::countr_zero(call));
    // The runner due this many turns ahead is fetched before its turn.
    constexpr int AHEAD = 4;
    std::size_t i = 0;
    while (i < n) {
        // Read afresh at every turn: a call may add behaviours or change any one's bits.
        const std::uint64_t* words = runners_[k].data();
        const std::size_t wordCount = runners_[k].size();
        std::size_t w = i / 64;
        // Masks off the behaviours before i: for i = 70 this is word 1 with bits 0 to 5 cleared.
        std::uint64_t word = words[w] & (~std::uint64_t{0} << (i % 64));
        while (word == 0) {
            if (++w >= wordCount || w * 64 >= n) return;
            word = words[w];
        }
        i = w * 64 + static_cast<std::size_t>(std::countr_zero(word));
        // A behaviour added during this loop can share the last word with older ones, so the bound
        // is checked per bit too.
        if (i >= n) return;
        std::uint64_t ahead = word;
        // Each turn clears the lowest set bit. With runners at bits 1, 3, 5, 7 and 9, four turns
        // leave 9, the fourth after the current one.
        for (int a = 0; a < AHEAD && ahead; ++a) ahead &= ahead - 1;
        if (ahead) {
            const std::size_t next = w * 64 + static_cast<std::size_t>(std::countr_zero(ahead));
            if (next < n) __builtin_prefetch(behaviours_[next]);
        }
        Behaviour* b = behaviours_[i];
        if (b && b->Runs()) (b->*method)();
        ++i;
    }
}

void World::RunPendingStarts() {
    // Starts may create behaviours; those wait for the next pass.
    std::size_t n = pendingStart_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = pendingStart_[i];
        if (!b) continue;
        if (b->IsDestroyed()) {
            pendingStart_[i] = nullptr;
            continue;
        }
        // Slot and flag are cleared before Start runs, so a behaviour queued again from there gets
        // a fresh entry.
        pendingStart_[i] = nullptr;
        b->startQueued_ = false;
        // One that went inactive again waits for its next OnEnable to be queued again.
        if (b->isActiveAndEnabled()) {
            b->started_ = true;
            NoteRunning(b);
            b->Start();
        }
    }
    std::erase(pendingStart_, nullptr);
}

void World::RunFixedStep() {
    clock_.inFixedStep = true;
    clock_.fixedTime += Clock::FIXED_DELTA_TIME;
    clock_.fixedStepCount++;
    RunEach(CALLS_FIXED_UPDATE, &Behaviour::FixedUpdate);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].system->AfterPhysicsStep();
    clock_.inFixedStep = false;
}

// The due time is on the scaled game clock, and a negative delay counts as 0. The sequence number
// orders actions due at the same moment by when they were scheduled.
void World::ScheduleInvoke(Behaviour* owner, const std::string& name, float delay, float period,
                           std::function<void()> action) {
    if (!owner || owner->IsDestroyed() || !action) return;
    InvokeEntry e{owner,  owner->Handle(),   name,         clock_.time + std::max(0.0f, delay),
                  period, std::move(action), invokeSeq_++, false};
    invokes_.push_back(std::move(e));
}

// A null name cancels every action of the owner. Entries are just marked, since RunInvokes may be
// holding indexes into the list.
void World::CancelInvokes(const Behaviour* owner, const std::string* name) {
    for (auto& e : invokes_)
        if (e.owner == owner && !e.done && (!name || e.name == *name)) e.done = true;
}

bool World::HasInvoke(const Behaviour* owner, const std::string* name) const {
    for (const auto& e : invokes_)
        if (e.owner == owner && !e.done && e.alive->alive && (!name || e.name == *name))
            return true;
    return false;
}

// Runs due actions by time, then by scheduling order. Entries added by an action wait for the next
// call, because the queue is filled beforehand.
void World::RunInvokes() {
    if (clock_.timeScale <= 0) return;
    // Float frame times drift against decimal delays; a microsecond of slack keeps 5 x 0.02 s
    // from missing a 0.1 s action.
    const double now = clock_.time + 1e-6;
    using Key = std::pair<std::pair<double, std::uint64_t>, std::size_t>;
    std::priority_queue<Key, std::vector<Key>, std::greater<Key>> due;
    const std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const InvokeEntry& e = invokes_[i];
        if (!e.done && e.alive->alive && e.due <= now) due.push({{e.due, e.seq}, i});
    }
    while (!due.empty()) {
        std::size_t i = due.top().second;
        due.pop();
        if (invokes_[i].done || !invokes_[i].alive->alive) continue;
        bool repeating = invokes_[i].period >= 0;
        std::uint64_t seq = invokes_[i].seq;
        if (!repeating) {
            // Marked before the call, so HasInvoke no longer counts this entry while its own
            // action runs.
            invokes_[i].done = true;
            std::function<void()> action = std::move(invokes_[i].action);
            action();
            continue;
        }
        // Keep the action alive while it runs: it may cancel itself or add new entries.
        std::function<void()> action = std::move(invokes_[i].action);
        action();
        // Looked up again by index: the action may have added entries and made the vector
        // reallocate.
        InvokeEntry& e = invokes_[i];
        if (e.seq != seq || e.done) continue;
        e.action = std::move(action);
        if (e.period > 0) {
            // Counting from the old due time avoids drift and catches up after a long frame. Due
            // at 1.0 with period 0.1, at time 1.25 it runs for 1.0, 1.1 and 1.2, then waits for
            // 1.3.
            e.due += e.period;
            if (e.due <= now) due.push({{e.due, e.seq}, i});
        } else {
            e.due = now + 1e-9;  // a zero period runs once a frame
        }
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.done || !e.alive->alive; });
}

void World::QueueDestroy(GameObject* obj) {
    pendingDestroyObjects_.push_back(obj);
}
void World::QueueDestroy(Component* c) {
    pendingDestroyComponents_.push_back(c);
}

void World::QueueDelayedDestroy(GameObject* obj, float delay) {
    delayedDestroys_.push_back({obj, obj->Handle(), clock_.time + delay});
}

void World::DestroyNow(GameObject* obj) {
    // Leave the hierarchy's active state first so every enabled behaviour gets OnDisable (and
    // colliders send their exits), then OnDestroy, then free.
    obj->activeSelf_ = false;
    struct Walk {
        static void Disable(GameObject* g) {
            if (g->activeInHierarchy_) {
                g->activeInHierarchy_ = false;
                for (std::size_t i = 0; i < g->components_.size(); ++i)
                    if (auto* b = dynamic_cast<Behaviour*>(g->components_[i].get()))
                        b->SetActiveState(false);
            }
            for (std::size_t i = 0; i < g->children_.size(); ++i) Disable(g->children_[i].get());
        }
        static void Destroyed(World& w, GameObject* g) {
            for (std::size_t i = 0; i < g->components_.size(); ++i)
                if (auto* b = dynamic_cast<Behaviour*>(g->components_[i].get())) {
                    // A behaviour that was not awoken gets no OnDestroy.
                    if (b->awoken_) b->OnDestroy();
                    w.UnregisterBehaviour(b);
                }
            for (std::size_t i = 0; i < g->children_.size(); ++i)
                Destroyed(w, g->children_[i].get());
        }
    };
    Walk::Disable(obj);
    Walk::Destroyed(*this, obj);
    auto& from = obj->parent_ ? obj->parent_->children_ : obj->scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [obj](auto& p) { return p.get() == obj; });
    if (it != from.end()) {
        // Taken out of the list first, then freed with its whole subtree at the end of this block.
        std::unique_ptr<GameObject> doomed = std::move(*it);
        from.erase(it);
    }
}

void World::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        b->SetActiveState(false);
        if (b->awoken_) b->OnDestroy();
        UnregisterBehaviour(b);
    }
    auto& comps = go->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
    if (it != comps.end()) {
        std::unique_ptr<Component> doomed = std::move(*it);
        comps.erase(it);
        ++go->changes_;
    }
}

void World::ProcessDestroys() {
    // Callbacks may destroy more; loop until nothing is left.
    while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
        std::vector<Component*> comps;
        // Swapping lets callbacks queue into an empty list while this one is walked. Components go
        // before objects, whose destruction would free them too.
        comps.swap(pendingDestroyComponents_);
        for (Component* c : comps) {
            // A component whose object is also doomed goes with the object.
            if (!c->gameObject()->IsDestroyed()) DestroyComponentNow(c);
        }
        std::vector<GameObject*> objs;
        objs.swap(pendingDestroyObjects_);
        for (GameObject* o : objs) DestroyNow(o);
    }
}

void World::TearDownScene(Scene& scene) {
    // Every root is marked before the first callback, so none sees a sibling tree as still living.
    for (auto& root : scene.roots_) root->MarkTreeDestroyed();
    while (!scene.roots_.empty()) {
        DestroyNow(scene.roots_.back().get());
        ProcessDestroys();
    }
}

// Closes the gaps while keeping creation order: A, hole, C, hole, E becomes A, C, E, with C and E
// getting indexes 1 and 2.
void World::Compact() {
    if (!needsCompaction_) return;
    // Those before the first hole keep their places: only the rest move down (and have their
    // index rewritten, one fetch each).
    const std::size_t from = std::min(firstHole_, behaviours_.size());
    std::size_t w = from;
    for (std::size_t i = from; i < behaviours_.size(); ++i) {
        if (!behaviours_[i]) continue;
        behaviours_[w] = behaviours_[i];
        calls_[w] = calls_[i];
        behaviours_[w]->worldIndex_ = w;
        ++w;
    }
    behaviours_.resize(w);
    calls_.resize(w);
    for (auto& words : runners_) {
        words.resize((w + 63) / 64);
        // Clears the bits from the first moved place on, which MirrorCalls then sets anew. With
        // from = 70, word 1 keeps bits 0 to 5.
        if (from / 64 < words.size()) words[from / 64] &= (std::uint64_t{1} << (from % 64)) - 1;
        for (std::size_t k = from / 64 + 1; k < words.size(); ++k) words[k] = 0;
    }
    for (std::size_t i = from; i < w; ++i) MirrorCalls(i);
    std::erase(pendingStart_, nullptr);
    firstHole_ = SIZE_MAX;
    needsCompaction_ = false;
}

}  // namespace engine
