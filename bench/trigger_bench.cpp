// One physics step of a crowded battlefield, four ways: the engine's trigger world, Box2D 2.4
// sensors, a plain all-pairs check and a plain sort-and-sweep. main() first checks that all four
// find the same pairs, then runs the benchmarks and prints the ratios.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/TriggerWorld.h"

// Heap allocations of the whole binary, to show that a warm step makes none.
namespace {
std::uint64_t heapAllocations = 0;
}
void* operator new(std::size_t n) {
    ++heapAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    ++heapAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr float DT = 0.02f;
constexpr float STRIP = 60;
constexpr int WARM_STEPS = 100;
constexpr int OURS_WARM_STEPS = 500;
constexpr int CHECK_STEPS = 150;

// The kinds of area in the scene. Each kind is one tag with one interest list.
enum Kind { MONSTER_BODY, MONSTER_RANGE, TOWER_RANGE, SKILL, KIND_COUNT };
const char* const KIND_TAG[KIND_COUNT] = {"Monster", "Monster", "Tower", ""};
const std::vector<std::string> KIND_INTERESTS[KIND_COUNT] = {
    {}, {"Tower", "SubTower", "SummonUnit"}, {"Monster"}, {"Monster"}};

bool Cares(int kind, const std::string& tag) {
    for (const auto& t : KIND_INTERESTS[kind])
        if (t == tag) return true;
    return false;
}
// The pairing rule: at least one side cares about the other's tag.
bool KindsPair(int a, int b) {
    return Cares(a, KIND_TAG[b]) || Cares(b, KIND_TAG[a]);
}

struct Area {
    int kind;
    int object;    // areas of one object never pair
    float ox, oy;  // offset from the object
    float hx, hy;  // half size
};

struct Scene {
    std::vector<float> x, y, speed;  // objects; monsters first, then the tower and the skills
    int monsters = 0;
    std::vector<Area> areas;
};

Scene MakeScene(int n) {
    Scene s;
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> px(0, STRIP), py(0, 3), pv(1, 3);
    s.monsters = n;
    for (int i = 0; i < n; ++i) {
        s.x.push_back(px(rng));
        s.y.push_back(py(rng));
        s.speed.push_back(pv(rng));
        s.areas.push_back({MONSTER_BODY, i, 0, 0.6f, 0.4f, 0.6f});
        s.areas.push_back({MONSTER_RANGE, i, 0, 0, 1.5f, 7.5f});
    }
    int tower = n;
    s.x.push_back(0);
    s.y.push_back(0);
    s.speed.push_back(0);
    s.areas.push_back({TOWER_RANGE, tower, 0, 0, 5, 7.5f});
    for (int k = 0; k < 10; ++k) {
        s.x.push_back(3 + 6 * k);
        s.y.push_back(1);
        s.speed.push_back(0);
        float w = 5 + 15 * k / 9.0f;
        s.areas.push_back({SKILL, tower + 1 + k, 0, 0, w / 2, 2});
    }
    return s;
}

// The same motion everywhere, written as Box2D integrates it (x += h * v) so positions match.
void Move(Scene& s) {
    for (int i = 0; i < s.monsters; ++i) {
        float v = -s.speed[i];
        s.x[i] += DT * v;
        if (s.x[i] < 0) s.x[i] = STRIP;
    }
}

using PairSet = std::vector<std::pair<int, int>>;  // area indices, lower first, sorted

void Normalise(PairSet& p) {
    for (auto& e : p)
        if (e.first > e.second) std::swap(e.first, e.second);
    std::sort(p.begin(), p.end());
}

// ---- (a) the engine's trigger world -------------------------------------------------------
struct Ours {
    Scene scene;
    engine::World world;
    engine::TriggerWorld* triggers;
    std::vector<engine::GameObject*> objects;
    std::unordered_map<const engine::Collider*, int> areaOf;

    explicit Ours(int n) : scene(MakeScene(n)) {
        triggers = &world.System<engine::TriggerWorld>();
        for (std::size_t i = 0; i < scene.x.size(); ++i) {
            auto* go = engine::GameObject::Create("o" + std::to_string(i));
            go->transform().SetLocalPosition({scene.x[i], scene.y[i], 0});
            objects.push_back(go);
        }
        for (std::size_t a = 0; a < scene.areas.size(); ++a) {
            const Area& ar = scene.areas[a];
            engine::GameObject* go = objects[ar.object];
            go->SetTag(KIND_TAG[ar.kind]);
            auto* box = go->AddComponent<engine::BoxCollider>();
            box->offset = {ar.ox, ar.oy};
            box->size = {ar.hx * 2, ar.hy * 2};
            box->interestTags = KIND_INTERESTS[ar.kind];
            areaOf[box] = static_cast<int>(a);
        }
    }
    void Step() {
        Move(scene);
        for (int i = 0; i < scene.monsters; ++i)
            objects[i]->transform().SetLocalPosition({scene.x[i], scene.y[i], 0});
        triggers->AfterPhysicsStep();
    }
    PairSet Pairs() {
        PairSet out;
        for (auto [a, b] : triggers->Pairs()) out.emplace_back(areaOf.at(a), areaOf.at(b));
        Normalise(out);
        return out;
    }
};

// ---- (b) Box2D 2.4 sensors --------------------------------------------------------------------
// Box2D pairs two fixtures when (maskA & categoryB) && (maskB & categoryA), a rule that is
// symmetric and per fixture, while ours is "either side cares about the other's tag". The mapping
// gives every kind of area (one tag with one interest list) its own category bit and sets its mask
// to every kind it pairs with under our rule; as that relation is symmetric, Box2D's test then says
// exactly what ours says. Monsters are dynamic bodies (zero gravity, constant velocity), the tower
// and the skills static: Box2D makes contacts only when one side is dynamic, and the static ones
// never pair with each other under the tag rule either.
struct Box2DScene {
    Scene scene;
    b2World world{b2Vec2(0, 0)};
    std::vector<b2Body*> bodies;

    explicit Box2DScene(int n) : scene(MakeScene(n)) {
        for (std::size_t i = 0; i < scene.x.size(); ++i) {
            b2BodyDef def;
            bool monster = static_cast<int>(i) < scene.monsters;
            def.type = monster ? b2_dynamicBody : b2_staticBody;
            def.position.Set(scene.x[i], scene.y[i]);
            def.gravityScale = 0;
            def.fixedRotation = true;
            def.allowSleep = false;
            if (monster) def.linearVelocity.Set(-scene.speed[i], 0);
            bodies.push_back(world.CreateBody(&def));
        }
        for (std::size_t a = 0; a < scene.areas.size(); ++a) {
            const Area& ar = scene.areas[a];
            b2PolygonShape box;
            box.SetAsBox(ar.hx, ar.hy, b2Vec2(ar.ox, ar.oy), 0);
            box.m_radius = 0;  // no skin: the box is exactly the area
            b2FixtureDef fd;
            fd.shape = &box;
            fd.isSensor = true;
            fd.density = 0;  // keeps the body's centre at its origin, as in our scene
            fd.filter.categoryBits = static_cast<std::uint16_t>(1u << ar.kind);
            std::uint16_t mask = 0;
            for (int k = 0; k < KIND_COUNT; ++k)
                if (KindsPair(ar.kind, k)) mask |= static_cast<std::uint16_t>(1u << k);
            fd.filter.maskBits = mask;
            fd.userData.pointer = a;
            bodies[ar.object]->CreateFixture(&fd);
        }
    }
    void Step() {
        for (int i = 0; i < scene.monsters; ++i) {
            b2Vec2 p = bodies[i]->GetPosition();
            if (p.x < 0) bodies[i]->SetTransform(b2Vec2(STRIP, p.y), 0);
        }
        world.Step(DT, 8, 3);
    }
    int Touching() {
        int n = 0;
        for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) n += c->IsTouching();
        return n;
    }
    // Box2D refreshes the touching flags at the start of a step, before it moves the bodies: after
    // step k+1 they describe the positions reached by step k.
    PairSet Pairs() {
        PairSet out;
        for (b2Contact* c = world.GetContactList(); c; c = c->GetNext())
            if (c->IsTouching())
                out.emplace_back(static_cast<int>(c->GetFixtureA()->GetUserData().pointer),
                                 static_cast<int>(c->GetFixtureB()->GetUserData().pointer));
        Normalise(out);
        return out;
    }
};

// ---- (c) all pairs and (d) sort-and-sweep -----------------------------------------------------
struct Plain {
    Scene scene;
    std::vector<float> minX, maxX, minY, maxY;
    std::vector<std::pair<float, int>> order;
    PairSet found;
    bool pairsTable[KIND_COUNT][KIND_COUNT];

    explicit Plain(int n) : scene(MakeScene(n)) {
        std::size_t m = scene.areas.size();
        minX.resize(m);
        maxX.resize(m);
        minY.resize(m);
        maxY.resize(m);
        order.resize(m);
        for (int a = 0; a < KIND_COUNT; ++a)
            for (int b = 0; b < KIND_COUNT; ++b) pairsTable[a][b] = KindsPair(a, b);
    }
    void Bounds() {
        for (std::size_t a = 0; a < scene.areas.size(); ++a) {
            const Area& ar = scene.areas[a];
            float cx = scene.x[ar.object] + ar.ox, cy = scene.y[ar.object] + ar.oy;
            minX[a] = cx - ar.hx;
            maxX[a] = cx + ar.hx;
            minY[a] = cy - ar.hy;
            maxY[a] = cy + ar.hy;
        }
    }
    bool Overlap(int a, int b) const {
        return minX[a] <= maxX[b] && minX[b] <= maxX[a] && minY[a] <= maxY[b] && minY[b] <= maxY[a];
    }
    void AllPairs() {
        Move(scene);
        Bounds();
        found.clear();
        const int m = static_cast<int>(scene.areas.size());
        for (int a = 0; a < m; ++a)
            for (int b = a + 1; b < m; ++b) {
                const Area& A = scene.areas[a];
                const Area& B = scene.areas[b];
                if (A.object == B.object || !pairsTable[A.kind][B.kind]) continue;
                if (Overlap(a, b)) found.emplace_back(a, b);
            }
    }
    void SortAndSweep() {
        Move(scene);
        Bounds();
        found.clear();
        const int m = static_cast<int>(scene.areas.size());
        for (int a = 0; a < m; ++a) order[a] = {minX[a], a};
        std::sort(order.begin(), order.end());
        for (int i = 0; i < m; ++i) {
            const int a = order[i].second;
            for (int j = i + 1; j < m && order[j].first <= maxX[a]; ++j) {
                const int b = order[j].second;
                if (minY[a] > maxY[b] || minY[b] > maxY[a]) continue;
                const Area& A = scene.areas[a];
                const Area& B = scene.areas[b];
                if (A.object == B.object || !pairsTable[A.kind][B.kind]) continue;
                found.emplace_back(a, b);
            }
        }
    }
    PairSet Pairs() {
        PairSet out = found;
        Normalise(out);
        return out;
    }
};

// Pairs that one method finds and another does not. A pair within a hair of touching may fall
// either way with Box2D's distance arithmetic; only those are forgiven.
int CompareOrDie(const char* what, int n, const PairSet& want, const PairSet& got,
                 const Plain& shapes) {
    PairSet onlyWant, onlyGot;
    std::set_difference(want.begin(), want.end(), got.begin(), got.end(),
                        std::back_inserter(onlyWant));
    std::set_difference(got.begin(), got.end(), want.begin(), want.end(),
                        std::back_inserter(onlyGot));
    int borderline = 0, bad = 0;
    auto gap = [&](int a, int b) {
        float gx = std::max(shapes.minX[a] - shapes.maxX[b], shapes.minX[b] - shapes.maxX[a]);
        float gy = std::max(shapes.minY[a] - shapes.maxY[b], shapes.minY[b] - shapes.maxY[a]);
        return std::max(gx, gy);
    };
    for (const PairSet* list : {&onlyWant, &onlyGot})
        for (auto [a, b] : *list) {
            if (std::fabs(gap(a, b)) < 1e-4f) {
                ++borderline;
            } else {
                ++bad;
                if (bad <= 5)
                    std::fprintf(stderr, "  %s N=%d: pair (%d,%d) %s, gap %g\n", what, n, a, b,
                                 list == &onlyWant ? "missing" : "extra", gap(a, b));
            }
        }
    if (bad) {
        std::fprintf(stderr, "MISMATCH: %s N=%d finds %zu pairs, ours %zu (%d differ)\n", what, n,
                     got.size(), want.size(), bad);
        std::exit(1);
    }
    return borderline;
}

void VerifySamePairs(int n) {
    Ours ours(n);
    Box2DScene box2d(n);
    Plain all(n), sweep(n);
    for (int k = 0; k < CHECK_STEPS; ++k) {
        ours.Step();
        box2d.Step();
        all.AllPairs();
        sweep.SortAndSweep();
    }
    box2d.Step();
    PairSet want = ours.Pairs();
    int borderline = CompareOrDie("Box2D", n, want, box2d.Pairs(), all) +
                     CompareOrDie("all-pairs", n, want, all.Pairs(), all) +
                     CompareOrDie("sort-and-sweep", n, want, sweep.Pairs(), all);
    if (want.size() != ours.triggers->PairCount()) {
        std::fprintf(stderr, "MISMATCH: pair count %zu, pair list %zu\n",
                     ours.triggers->PairCount(), want.size());
        std::exit(1);
    }
    std::printf("N=%-5d same %zu pairs at step %d in all four (Box2D touching contacts %d)%s\n", n,
                want.size(), CHECK_STEPS, box2d.Touching(),
                borderline ? " (some within 1e-4 of touching differ)" : "");
}

void BM_Ours(benchmark::State& state) {
    Ours ours(static_cast<int>(state.range(0)));
    for (int k = 0; k < OURS_WARM_STEPS; ++k) ours.Step();
    std::uint64_t steps = 0, before = heapAllocations;
    for (auto _ : state) {
        ours.Step();
        ++steps;
    }
    state.counters["allocs_per_step"] =
        static_cast<double>(heapAllocations - before) / static_cast<double>(steps);
    state.counters["pairs"] = static_cast<double>(ours.triggers->PairCount());
}

void BM_Box2D(benchmark::State& state) {
    Box2DScene b(static_cast<int>(state.range(0)));
    for (int k = 0; k < WARM_STEPS; ++k) b.Step();
    for (auto _ : state) b.Step();
    state.counters["pairs"] = b.Touching();
}

void BM_AllPairs(benchmark::State& state) {
    Plain p(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        p.AllPairs();
        benchmark::DoNotOptimize(p.found.data());
    }
    state.counters["pairs"] = static_cast<double>(p.found.size());
}

void BM_SortAndSweep(benchmark::State& state) {
    Plain p(static_cast<int>(state.range(0)));
    for (int k = 0; k < WARM_STEPS; ++k) p.SortAndSweep();
    for (auto _ : state) {
        p.SortAndSweep();
        benchmark::DoNotOptimize(p.found.data());
    }
    state.counters["pairs"] = static_cast<double>(p.found.size());
}

BENCHMARK(BM_Ours)->Arg(100)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Box2D)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllPairs)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortAndSweep)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMicrosecond);

// Keeps the time per step (microseconds) and the allocation counter of every benchmark by name.
// With repetitions the figure is their median: the "median" aggregate when the library reports
// one (it is all there is under --benchmark_report_aggregates_only), else the middle of the runs.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const std::string name = r.run_name.str();
            auto it = r.counters.find("allocs_per_step");
            const double allocs = it == r.counters.end() ? NAN : it->second.value;
            if (r.run_type == Run::RT_Iteration) {
                // In the run's unit: microseconds.
                runs_[name].push_back({r.GetAdjustedRealTime(), allocs});
            } else if (r.aggregate_name == "median") {
                medians_[name] = {r.GetAdjustedRealTime(), allocs};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Micros(const std::string& name) const { return Figure(name).micros; }
    double Allocs(const std::string& name) const { return Figure(name).allocs; }

private:
    struct Sample {
        double micros = NAN;
        double allocs = NAN;
    };
    Sample Figure(const std::string& name) const {
        if (auto m = medians_.find(name); m != medians_.end()) return m->second;
        auto it = runs_.find(name);
        if (it == runs_.end() || it->second.empty()) return {};
        std::vector<Sample> v = it->second;
        std::sort(v.begin(), v.end(),
                  [](const Sample& a, const Sample& b) { return a.micros < b.micros; });
        return v[v.size() / 2];
    }
    std::map<std::string, std::vector<Sample>> runs_;
    std::map<std::string, Sample> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    // --no_check skips the pair comparison (for profiling one benchmark).
    bool check = true;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--no_check") {
            check = false;
            for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            break;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (check)
        for (int n : {100, 1000, 10000}) VerifySamePairs(n);

    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    auto get = [&](const std::string& name) { return collector.Micros(name); };
    std::printf(
        "\nPer physics step (us)      ours      Box2D  all-pairs  sort+sweep   "
        "Box2D/ours  sweep/ours  all/ours  allocs/step\n");
    // Box2D and all-pairs are left out at 30,000: minutes of set-up for a figure nobody needs.
    for (int n : {100, 1000, 10000, 30000}) {
        std::string s = "/" + std::to_string(n);
        double o = get("BM_Ours" + s), b = get("BM_Box2D" + s), a = get("BM_AllPairs" + s),
               w = get("BM_SortAndSweep" + s);
        std::printf(
            "N=%-5d              %9.2f  %9.2f  %9.1f  %10.2f   %10.1f  %10.1f  %8.0f  %11.4g\n", n,
            o, b, a, w, b / o, w / o, a / o, collector.Allocs("BM_Ours" + s));
    }
    double r1000 = get("BM_Ours/1000"), r10000 = get("BM_Ours/10000");
    std::printf("Ours N=10000 / N=1000 cost: %.1fx, N=30000 / N=1000: %.1fx\n", r10000 / r1000,
                get("BM_Ours/30000") / r1000);
    // A size that was not run (a filter) is not counted as free of allocations.
    bool noAllocs = true, everySize = true;
    for (int n : {100, 1000, 10000, 30000}) {
        const double allocs = collector.Allocs("BM_Ours/" + std::to_string(n));
        everySize = everySize && !std::isnan(allocs);
        noAllocs = noAllocs && allocs == 0;
    }
    std::printf(
        "Targets at N=1000: Box2D/ours >= 100 (%s), sweep/ours >= 3 (%s); "
        "N=10000/N=1000 <= 12 (%s); 0 allocations per warm step at every size (%s)\n",
        get("BM_Box2D/1000") / r1000 >= 100 ? "met" : "MISSED",
        get("BM_SortAndSweep/1000") / r1000 >= 3 ? "met" : "MISSED",
        r10000 / r1000 <= 12 ? "met" : "MISSED",
        !everySize ? "not every size run"
        : noAllocs ? "met"
                   : "MISSED");
    benchmark::Shutdown();
    return 0;
}
