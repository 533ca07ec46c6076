#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/World.h"
#include "engine/physics/Collider.h"

namespace engine {

class Component;

// Finds the overlapping trigger areas after every physics step and sends the enter, stay and exit
// notices to every behaviour of both objects, naming the other collider.
//
// Pairs: two areas pair when they overlap (touching edges count) and at least one cares about the
// other's tag; areas of one object never pair. A pair is owned by the side that asked for it (the
// one caring about the other's tag; the lower InstanceId when both do).
//
// Order of one step: all exits, then all enters, then all stays (a pair gets a stay on every step
// after its enter). Within each group pairs go by the owner's InstanceId, then the other's. Each
// pair notifies the owner's object first, then the other's; within an object its behaviours go in
// component order. Exits reach every behaviour still attached (those of a dying object too); enters
// and stays skip behaviours already destroyed. Colliders themselves take no notices. The receivers
// of an object are read once per step: a behaviour added during a step's notices hears from the
// next step on.
//
// Destruction: from Destroy until the end of the frame an area keeps its pairs but sends and gets
// no enters or stays; its OnDisable then sends the exits. Notices survive callbacks that disable,
// destroy or create areas: an enter still queued for an area that left is dropped (no exit
// follows).
//
// Broadphase: one list per tag kept sorted by min x (insertion sort, the lists are nearly sorted
// from step to step); an area queries only the lists of the tags it cares about. The per-step data
// sits in flat arrays indexed by proxy, refreshed from the transforms in one pass, and the pairs in
// one flat store rebuilt by every step. Capacities follow the number of areas and twice the largest
// pair count seen, so a warm step allocates nothing. At most MAX_TAGS distinct tags (interest tags
// included).
//
// Joining and leaving cost no more than the leaving area's pairs and neighbours: an area that joins
// waits beside its list until the next step merges it in; one that leaves is marked and dropped
// from the lists by the next step, and its proxy is reused only after that.
class TriggerWorld : public WorldSystem {
public:
    static constexpr std::size_t MAX_TAGS = 64;

    explicit TriggerWorld(World& world);
    ~TriggerWorld() override;

    void AfterPhysicsStep() override;

    // Exact overlap test of the two areas' current world shapes, whether registered or not.
    static bool Overlaps(const Collider& a, const Collider& b);
    std::size_t PairCount() const;
    std::size_t ColliderCount() const { return liveCount_; }
    // Colliders currently paired with `c`, in no particular order.
    std::vector<Collider*> PartnersOf(const Collider& c) const;
    // Current pairs as (owner, other), in notice order.
    std::vector<std::pair<Collider*, Collider*>> Pairs() const;

private:
    friend class Collider;

    enum class Notice : std::uint8_t { Enter, Stay, Exit };

    // One area in its tag's list; what the sweep needs, kept together.
    struct Item {
        float minX, maxX, minY, maxY;
        std::uint64_t id;            // the collider's InstanceId
        std::uint64_t interestMask;  // tag lists it queries
        const GameObject* owner;
        std::uint32_t proxy;
        bool circle;
        bool skip;  // left out of this step: destroyed (waiting for OnDisable) or a broken shape
    };
    struct Bucket {
        std::string tag;
        std::vector<Item> items;    // sorted by minX after each step
        std::vector<Item> joining;  // areas that came in since the last step
        float maxWidth = 0;
        float maxX = 0;               // largest max x
        std::uint64_t interests = 0;  // every item's interests, as of the last step
    };
    struct Span {
        const Item* begin;
        const Item* end;
        float firstMinX, maxX, maxWidth;
    };
    // What a step's list pass reads of each area, in one place.
    struct Hot {
        float minX = 0, maxX = 0, minY = 0, maxY = 0;  // the last good world bounds
        std::uint64_t mask = 0;                        // interests
        std::uint32_t bucket = 0;                      // its list; NO_BUCKET once it left
        std::uint8_t skip = 0;                         // left out of this step
    };
    // A pair in the store, held by its owner's range. `proxy` is NO_PAIR once the pair ended
    // between steps; the next step drops it.
    struct Partner {
        std::uint64_t id;
        std::uint32_t proxy;
        std::uint32_t serial;
    };
    static constexpr std::uint32_t NO_PAIR = 0xFFFFFFFFu;
    static constexpr std::uint32_t NO_BUCKET = 0xFFFFFFFFu;
    static constexpr std::uint64_t UNREAD = ~std::uint64_t{0};
    struct Proxy {
        Collider* collider = nullptr;
        const GameObject* owner = nullptr;
        std::uint64_t id = 0;
        std::uint64_t mask = 0;  // interests, as in its item
        // The object's change count when its receivers were read and when its tag was compared;
        // UNREAD before the first read.
        std::uint64_t receiversSeen = UNREAD;
        std::uint64_t tagSeen = UNREAD;
        std::uint32_t serial = 0;
        std::uint32_t bucket = 0;
        std::uint32_t pairBegin = 0, pairEnd = 0;  // the pairs it owns in pairs_, sorted by id
        float cx = 0, cy = 0, radius = 0;          // circle centre and radius
        bool live = false;
        bool fresh = false;       // interests not yet read at a step
        bool inQueriers = false;  // in queriers_ or joiningQueriers_
        bool circle = false;
    };
    struct Pending {
        Notice kind;
        Collider* owner;
        Collider* other;
        std::uint32_t ownerProxy, otherProxy;
        std::uint32_t ownerSerial, otherSerial;
    };

    void Register(Collider& c);
    void Unregister(Collider& c, bool notify);
    void RefreshInterests(Collider& c);

    std::uint32_t BucketFor(const std::string& tag);
    std::uint64_t ResolveInterests(const Collider& c);
    bool ComputeBounds(std::uint32_t proxy);
    void Join(std::uint32_t proxy, std::uint32_t bucket);
    void MergeQueriers();
    void SortList(std::uint32_t bucket);
    void UpdateBounds();
    void QueryPairs();
    void Dispatch();
    bool NarrowOverlap(const Item& a, const Item& b) const;
    void SetInterests(std::uint32_t proxy, std::uint64_t mask);
    bool CheckReceivers(std::uint32_t proxy);
    void ReadReceivers(std::uint32_t proxy);
    void ReservePairs(std::size_t count);
    void Send(Notice kind, std::uint32_t proxy, std::uint32_t serial, Collider& self,
              Collider& other);
    bool Valid(const Collider* c, std::uint32_t proxy, std::uint32_t serial) const;
    void DropPair(std::uint32_t ownerProxy, const Collider* other);
    bool EnterPending(const Collider* a, const Collider* b) const;
    std::uint32_t NextToken();

    World& world_;
    std::vector<Bucket> buckets_;
    std::vector<Proxy> proxies_;
    std::vector<Hot> hot_;                   // per proxy
    std::vector<std::uint8_t> staysWanted_;  // per proxy, whether a receiver may still want stays
    std::vector<std::vector<Behaviour*>> receivers_;  // per proxy, its object's behaviours
    std::vector<std::uint32_t> freeProxies_;
    // Proxies of areas that left, until a step has dropped them from the lists: those that left
    // before the current step began, and those that left since.
    std::vector<std::uint32_t> freeing_, leftSinceStep_;
    std::size_t liveCount_ = 0;
    std::vector<std::uint32_t> queriers_;         // proxies with interests, by id
    std::vector<std::uint32_t> joiningQueriers_;  // to be merged into queriers_ by the next step
    std::vector<std::uint32_t> marks_;            // per proxy, the token of the query that hit it
    std::uint32_t token_ = 0;
    std::uint32_t nextSerial_ = 0;
    bool tagLimitLogged_ = false;

    // Pairs by owner in notice order; each step writes the next store from the current one. Both
    // are kept at their full size, the proxies' ranges telling what is in use.
    std::vector<Partner> pairs_, nextPairs_;
    std::size_t livePairs_ = 0;

    // Scratch of one step, kept for its capacity.
    std::vector<std::uint32_t> hits_;  // sized for every area, not by its hits
    std::vector<std::uint32_t> newcomers_;
    std::vector<Partner> fresh_;
    std::vector<std::uint32_t> retag_;
    std::vector<Item> jumped_;
    std::vector<Pending> exits_, enters_, stays_;
    std::vector<Behaviour*> sendStack_;
    // While a step's notices go out: the group being sent (0 exits, 1 enters, 2 stays) and the
    // position in it, so that a collider leaving meanwhile knows which enters never went out.
    int dispatchGroup_ = -1;
    std::size_t dispatchPos_ = 0;
};

}  // namespace engine
