#include "engine/physics/TriggerWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"

namespace engine {

namespace {

constexpr std::uint64_t ALL_TAGS = ~std::uint64_t{0};

struct Shape {
    bool circle;
    float cx, cy;
    float hx, hy;  // half extents; for a circle both are the radius
};

Shape ShapeAt(const Collider& c, Vec3 pos, Vec3 scale) {
    float cx = pos.x + c.offset.x * scale.x, cy = pos.y + c.offset.y * scale.y;
    if (c.shape() == ColliderShape::Circle) {
        float r = std::fabs(static_cast<const CircleCollider&>(c).radius) *
                  std::max(std::fabs(scale.x), std::fabs(scale.y));
        return {true, cx, cy, r, r};
    }
    Vec2 size = static_cast<const BoxCollider&>(c).size;
    return {false, cx, cy, std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f};
}

Shape WorldShape(const Collider& c) {
    const Transform& t = c.transform();
    return ShapeAt(c, t.position(), t.lossyScale());
}

// Touching counts as overlapping: an area whose edge just reaches a target has it in range.
bool CircleBox(float cx, float cy, float r, float minX, float minY, float maxX, float maxY) {
    float dx = cx - std::clamp(cx, minX, maxX);
    float dy = cy - std::clamp(cy, minY, maxY);
    return dx * dx + dy * dy <= r * r;
}

bool ShapesOverlap(const Shape& a, const Shape& b) {
    if (a.circle && b.circle) {
        float dx = a.cx - b.cx, dy = a.cy - b.cy, rr = a.hx + b.hx;
        return dx * dx + dy * dy <= rr * rr;
    }
    if (a.circle || b.circle) {
        const Shape& c = a.circle ? a : b;
        const Shape& box = a.circle ? b : a;
        return CircleBox(c.cx, c.cy, c.hx, box.cx - box.hx, box.cy - box.hy, box.cx + box.hx,
                         box.cy + box.hy);
    }
    return std::fabs(a.cx - b.cx) <= a.hx + b.hx && std::fabs(a.cy - b.cy) <= a.hy + b.hy;
}

constexpr std::size_t LAST_SHAPE_BYTE = std::max(sizeof(BoxCollider), sizeof(CircleCollider)) - 1;

// Tags are short; this beats a call to memcmp for every area of every step.
bool SameTag(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

template <class Items>
std::size_t FirstFrom(const Items& items, float minX) {
    auto it = std::lower_bound(items.begin(), items.end(), minX,
                               [](const auto& item, float x) { return item.minX < x; });
    return static_cast<std::size_t>(it - items.begin());
}

}  // namespace

TriggerWorld::TriggerWorld(World& world) : world_(world) {
    sendStack_.reserve(64);
}

TriggerWorld::~TriggerWorld() {
    for (Proxy& p : proxies_)
        if (p.live) {
            p.collider->triggers_ = nullptr;
            p.collider->proxy_ = Collider::NO_PROXY;
        }
}

bool TriggerWorld::Overlaps(const Collider& a, const Collider& b) {
    return ShapesOverlap(WorldShape(a), WorldShape(b));
}

std::size_t TriggerWorld::PairCount() const {
    return livePairs_;
}

std::vector<Collider*> TriggerWorld::PartnersOf(const Collider& c) const {
    std::vector<Collider*> out;
    if (c.triggers_ != this) return out;
    for (const Proxy& p : proxies_) {
        if (!p.live) continue;
        for (std::uint32_t i = p.pairBegin; i < p.pairEnd; ++i) {
            const Partner& e = pairs_[i];
            if (e.proxy == NO_PAIR) continue;
            if (p.collider == &c) out.push_back(proxies_[e.proxy].collider);
            if (proxies_[e.proxy].collider == &c) out.push_back(p.collider);
        }
    }
    return out;
}

std::vector<std::pair<Collider*, Collider*>> TriggerWorld::Pairs() const {
    std::vector<std::pair<Collider*, Collider*>> out;
    for (std::uint32_t q : queriers_)
        for (std::uint32_t i = proxies_[q].pairBegin; i < proxies_[q].pairEnd; ++i)
            if (pairs_[i].proxy != NO_PAIR)
                out.emplace_back(proxies_[q].collider, proxies_[pairs_[i].proxy].collider);
    return out;
}

std::uint32_t TriggerWorld::BucketFor(const std::string& tag) {
    for (std::size_t i = 0; i < buckets_.size(); ++i)
        if (buckets_[i].tag == tag) return static_cast<std::uint32_t>(i);
    if (buckets_.size() >= MAX_TAGS) {
        if (!tagLimitLogged_)
            Log::Error("Trigger areas support at most 64 tags; ignoring tag '" + tag + "'");
        tagLimitLogged_ = true;
        return NO_BUCKET;
    }
    buckets_.push_back({tag, {}, {}, 0, 0, 0});
    return static_cast<std::uint32_t>(buckets_.size() - 1);
}

std::uint64_t TriggerWorld::ResolveInterests(const Collider& c) {
    std::uint64_t mask = 0;
    for (const std::string& t : c.interestTags) {
        if (t == Collider::ANY_TAG) return ALL_TAGS;
        std::uint32_t b = BucketFor(t);
        if (b != NO_BUCKET) mask |= std::uint64_t{1} << b;
    }
    return mask;
}

inline bool TriggerWorld::ComputeBounds(std::uint32_t proxy) {
    Proxy& p = proxies_[proxy];
    const Transform& t = p.owner->transform();
    const Transform* parent = t.parent();
    // Most areas sit on root objects, whose world values are their local ones, and most others one
    // level down (a monster's range): both are worked out here with the transform's own products,
    // in scalars, as the bounds need only x and y.
    Vec3 pos, scale;
    if (!parent) {
        pos = t.localPosition();
        scale = t.localScale();
    } else if (!parent->parent()) {
        pos = t.position();
        scale = Vec3::Scale(parent->localScale(), t.localScale());
    } else {
        // Deeper: up the chain with TransformPoint's own sums while no level turns, which spares
        // a call per level; the first turned level finishes the chain itself.
        pos = t.localPosition();
        for (const Transform* up = parent; up; up = up->parent()) {
            if (up->localRotationZ() != 0) {
                pos = up->TransformPoint(pos);
                break;
            }
            pos = up->localPosition() + Vec3::Scale(pos, up->localScale());
        }
        scale = t.lossyScale();
    }
    const Collider& c = *p.collider;
    const float cx = pos.x + c.offset.x * scale.x, cy = pos.y + c.offset.y * scale.y;
    float hx, hy;
    if (p.circle) {
        hx = hy = std::fabs(static_cast<const CircleCollider&>(c).radius) *
                  std::max(std::fabs(scale.x), std::fabs(scale.y));
    } else {
        const Vec2 size = static_cast<const BoxCollider&>(c).size;
        hx = std::fabs(size.x * scale.x) * 0.5f;
        hy = std::fabs(size.y * scale.y) * 0.5f;
    }
    const float minX = cx - hx, maxX = cx + hx, minY = cy - hy, maxY = cy + hy;
    // A broken shape keeps the last good bounds (the lists stay ordered) and sits the step out.
    // x - x is 0 for a finite x and NaN for an infinite or NaN one: one test for all four.
    if ((minX - minX) + (maxX - maxX) + (minY - minY) + (maxY - maxY) != 0) return false;
    Hot& h = hot_[proxy];
    h.minX = minX;
    h.maxX = maxX;
    h.minY = minY;
    h.maxY = maxY;
    if (p.circle) {  // a box's bounds are its shape
        p.cx = cx;
        p.cy = cy;
        p.radius = hx;
    }
    return true;
}

void TriggerWorld::Join(std::uint32_t proxy, std::uint32_t bucket) {
    const Proxy& p = proxies_[proxy];
    const Hot& h = hot_[proxy];
    Bucket& b = buckets_[bucket];
    hot_[proxy].bucket = bucket;
    proxies_[proxy].bucket = bucket;
    b.joining.push_back(
        {h.minX, h.maxX, h.minY, h.maxY, p.id, h.mask, p.owner, proxy, p.circle, h.skip != 0});
    // The step that merges them in needs room for all; doubling keeps that amortised.
    const std::size_t want = b.items.size() + b.joining.size();
    if (b.items.capacity() < want) b.items.reserve(2 * want);
}

void TriggerWorld::SetInterests(std::uint32_t proxy, std::uint64_t mask) {
    Proxy& p = proxies_[proxy];
    // Its list entry takes the mask at the next step, before any query reads it.
    hot_[proxy].mask = mask;
    p.mask = mask;
    if (mask == 0 || p.inQueriers) return;
    joiningQueriers_.push_back(proxy);
    p.inQueriers = true;
}

void TriggerWorld::MergeQueriers() {
    if (joiningQueriers_.empty()) return;
    // Those that left again before the step are skipped; their proxies are not reused before it.
    std::erase_if(joiningQueriers_,
                  [this](std::uint32_t q) { return !proxies_[q].live || !proxies_[q].inQueriers; });
    std::sort(joiningQueriers_.begin(), joiningQueriers_.end(),
              [this](std::uint32_t a, std::uint32_t b) { return proxies_[a].id < proxies_[b].id; });
    std::size_t i = queriers_.size(), j = joiningQueriers_.size();
    queriers_.resize(i + j);
    for (std::size_t out = i + j; j > 0;) {
        if (i > 0 && proxies_[queriers_[i - 1]].id > proxies_[joiningQueriers_[j - 1]].id) {
            queriers_[--out] = queriers_[--i];
        } else {
            queriers_[--out] = joiningQueriers_[--j];
        }
    }
    joiningQueriers_.clear();
}

void TriggerWorld::ReservePairs(std::size_t count) {
    if (nextPairs_.size() < count) nextPairs_.resize(count);
    if (pairs_.size() < count) pairs_.resize(count);
    // The exits, enters and stays of a step each number at most the pairs before or after it,
    // which stay within half the store until it grows again.
    exits_.reserve(count / 2);
    enters_.reserve(count / 2);
    stays_.reserve(count / 2);
}

void TriggerWorld::Register(Collider& c) {
    if (c.triggers_) return;
    std::uint32_t bucket = BucketFor(c.tag());
    if (bucket == NO_BUCKET) return;
    std::uint32_t idx;
    if (!freeProxies_.empty()) {
        idx = freeProxies_.back();
        freeProxies_.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(proxies_.size());
        proxies_.emplace_back();
        hot_.emplace_back();
        staysWanted_.push_back(0);
        receivers_.emplace_back();
        marks_.push_back(0);
        // A step's scratch holds at most one entry per area; growing it here keeps steps free of
        // allocations.
        const std::size_t n = proxies_.size();
        if (hits_.size() < n) {
            hits_.resize(2 * n);
            newcomers_.reserve(2 * n);
            fresh_.reserve(2 * n);
            retag_.reserve(2 * n);
            jumped_.reserve(2 * n);
            queriers_.reserve(2 * n);
            joiningQueriers_.reserve(2 * n);
            freeProxies_.reserve(2 * n);
            freeing_.reserve(2 * n);
            leftSinceStep_.reserve(2 * n);
        }
    }
    Proxy& p = proxies_[idx];
    p.collider = &c;
    p.owner = c.gameObject();
    p.id = c.InstanceId();
    p.mask = 0;
    p.serial = ++nextSerial_;
    p.live = true;
    p.fresh = true;
    p.inQueriers = false;
    p.circle = c.shape() == ColliderShape::Circle;
    staysWanted_[idx] = 0;
    p.pairBegin = p.pairEnd = 0;
    p.receiversSeen = UNREAD;
    p.tagSeen = UNREAD;
    receivers_[idx].clear();
    hot_[idx] = {};
    marks_[idx] = 0;
    c.triggers_ = this;
    c.proxy_ = idx;
    c.serial_ = p.serial;
    ++liveCount_;

    hot_[idx].skip = ComputeBounds(idx) ? 0 : 1;
    Join(idx, bucket);
    SetInterests(idx, ResolveInterests(c));
}

void TriggerWorld::RefreshInterests(Collider& c) {
    if (c.triggers_ != this) return;
    SetInterests(c.proxy_, ResolveInterests(c));
}

bool TriggerWorld::EnterPending(const Collider* a, const Collider* b) const {
    if (dispatchGroup_ < 0 || dispatchGroup_ > 1) return false;
    std::size_t from = dispatchGroup_ == 0 ? 0 : dispatchPos_ + 1;
    if (from >= enters_.size()) return false;
    // The enters go by owner id, then the other's (queriers by id, each one's new pairs by id);
    // the proxies they name keep their ids until the step after they left.
    using Key = std::pair<std::uint64_t, std::uint64_t>;
    auto key = [this](const Pending& n) {
        return Key{proxies_[n.ownerProxy].id, proxies_[n.otherProxy].id};
    };
    auto queued = [&](const Collider* owner, const Collider* other) {
        const Key want{owner->InstanceId(), other->InstanceId()};
        auto it = std::lower_bound(enters_.begin() + static_cast<long>(from), enters_.end(), want,
                                   [&](const Pending& n, const Key& k) { return key(n) < k; });
        return it != enters_.end() && it->owner == owner && it->other == other;
    };
    return queued(a, b) || queued(b, a);
}

void TriggerWorld::Unregister(Collider& c, bool notify) {
    if (c.triggers_ != this) return;
    const std::uint32_t idx = c.proxy_;
    std::vector<Pending> out;
    {
        Proxy& p = proxies_[idx];
        const Hot self = hot_[idx];
        for (std::uint32_t i = p.pairBegin; i < p.pairEnd; ++i) {
            Partner& e = pairs_[i];
            if (e.proxy == NO_PAIR) continue;
            out.push_back(
                {Notice::Exit, &c, proxies_[e.proxy].collider, idx, e.proxy, p.serial, e.serial});
            e.proxy = NO_PAIR;
            --livePairs_;
        }
        p.pairBegin = p.pairEnd = 0;
        // Pairs owned by the other side: their areas overlapped this one's bounds at the step
        // that formed them, and bounds change only at steps.
        // Only an area that cares about this one's tag can own a pair with it.
        const std::uint64_t selfBit = std::uint64_t{1} << p.bucket;
        for (Bucket& b : buckets_) {
            if (!(b.interests & selfBit)) continue;
            for (std::size_t i = FirstFrom(b.items, self.minX - b.maxWidth);
                 i < b.items.size() && b.items[i].minX <= self.maxX; ++i) {
                const Item& it = b.items[i];
                if (it.proxy == idx || !(it.interestMask & selfBit) || it.maxX < self.minX ||
                    it.minY > self.maxY || it.maxY < self.minY)
                    continue;
                Proxy& q = proxies_[it.proxy];
                Partner* first = pairs_.data() + q.pairBegin;
                Partner* last = pairs_.data() + q.pairEnd;
                Partner* e = std::lower_bound(
                    first, last, p.id, [](const Partner& x, std::uint64_t v) { return x.id < v; });
                if (e == last || e->proxy != idx) continue;
                out.push_back({Notice::Exit, q.collider, &c, it.proxy, idx, q.serial, p.serial});
                e->proxy = NO_PAIR;
                --livePairs_;
            }
        }
        // The next step drops it from its list and from the queriers; until then the proxy keeps
        // its id (the queriers' order) and is not handed out again.
        hot_[idx].bucket = NO_BUCKET;
        // Cleared field by field so that a pooled area coming back reuses the capacity.
        p.collider = nullptr;
        p.owner = nullptr;
        p.live = false;
        p.inQueriers = false;
        staysWanted_[idx] = 0;
        p.receiversSeen = UNREAD;
        p.tagSeen = UNREAD;
        receivers_[idx].clear();
        marks_[idx] = 0;
        leftSinceStep_.push_back(idx);
        --liveCount_;
        c.triggers_ = nullptr;
        c.proxy_ = Collider::NO_PROXY;
    }
    if (!notify) return;
    // Pairs whose enter is still queued in this step never started, so they get no exit.
    std::erase_if(out, [this](const Pending& n) { return EnterPending(n.owner, n.other); });
    std::sort(out.begin(), out.end(), [](const Pending& a, const Pending& b) {
        if (a.owner->InstanceId() != b.owner->InstanceId())
            return a.owner->InstanceId() < b.owner->InstanceId();
        return a.other->InstanceId() < b.other->InstanceId();
    });
    for (const Pending& n : out) {
        Send(Notice::Exit, n.ownerProxy, n.ownerSerial, *n.owner, *n.other);
        Send(Notice::Exit, n.otherProxy, n.otherSerial, *n.other, *n.owner);
    }
}

std::uint32_t TriggerWorld::NextToken() {
    if (++token_ == 0) {
        std::fill(marks_.begin(), marks_.end(), 0);
        token_ = 1;
    }
    return token_;
}

void TriggerWorld::AfterPhysicsStep() {
    freeing_.swap(leftSinceStep_);
    UpdateBounds();
    QueryPairs();
    // Off every list now, so their proxies may be handed out again.
    freeProxies_.insert(freeProxies_.end(), freeing_.begin(), freeing_.end());
    freeing_.clear();
    Dispatch();
}

void TriggerWorld::UpdateBounds() {
    retag_.clear();
    newcomers_.clear();
    // One pass in proxy order (creation order, close to memory order for the colliders and their
    // objects). The reads run through two objects per area (collider, object), so both are fetched
    // a few areas ahead.
    constexpr std::uint32_t AHEAD = 8;
    const std::uint32_t n = static_cast<std::uint32_t>(proxies_.size());
    for (std::uint32_t idx = 0; idx < n; ++idx) {
        if (idx + AHEAD < n) {
            const Proxy& f = proxies_[idx + AHEAD];
            if (f.owner) {
                // The lines of the fields read below, which start well into each object.
                const char* shape = reinterpret_cast<const char*>(&f.collider->offset);
                const char* place = reinterpret_cast<const char*>(&f.owner->transform());
                __builtin_prefetch(shape);
                __builtin_prefetch(reinterpret_cast<const char*>(f.collider) + LAST_SHAPE_BYTE);
                __builtin_prefetch(place);
                // The transform's end and the change count after it.
                __builtin_prefetch(place + sizeof(Transform) + sizeof(std::uint32_t));
            }
        }
        Proxy& p = proxies_[idx];
        if (!p.live) continue;
        if (p.fresh) newcomers_.push_back(idx);
        // The tag and the components are read again only when the object says they changed.
        const std::uint32_t changes = p.owner->changeCount();
        if (changes != p.tagSeen) {
            p.tagSeen = changes;
            if (!SameTag(p.owner->tag(), buckets_[p.bucket].tag)) retag_.push_back(idx);
        }
        // A destroyed area stays until its OnDisable at the end of the frame sends its exits;
        // meanwhile its notices are held back (see Dispatch).
        hot_[idx].skip = ComputeBounds(idx) ? 0 : 1;
        if (changes != p.receiversSeen) ReadReceivers(idx);
    }
    for (std::uint32_t idx : retag_) {
        std::uint32_t to = BucketFor(proxies_[idx].collider->tag());
        if (to != NO_BUCKET) Join(idx, to);  // its old list drops it below
    }
    // Interests are read at the first step rather than at enable: a template's fields are set
    // after the component was added to an active object. Reading may add tag lists, so it comes
    // before the lists are walked.
    for (std::uint32_t idx : newcomers_) {
        Proxy& p = proxies_[idx];
        p.fresh = false;
        SetInterests(idx, ResolveInterests(*p.collider));
    }
    for (std::uint32_t bi = 0; bi < buckets_.size(); ++bi) SortList(bi);
}

void TriggerWorld::SortList(std::uint32_t bucket) {
    Bucket& b = buckets_[bucket];
    std::vector<Item>& v = b.items;
    const Hot* const hot = hot_.data();
    // An area that jumped (a monster wrapping round, an object placed anew) is taken out and
    // merged back, so that the insertion sort below only sees small moves; those joining the list
    // are merged the same way.
    const float jumpLimit = std::max(1.0f, b.maxWidth);
    float maxWidth = 0, maxX = -std::numeric_limits<float>::infinity();
    jumped_.clear();
    auto refresh = [&](Item& item, const Hot& h) {
        item.minX = h.minX;
        item.maxX = h.maxX;
        item.minY = h.minY;
        item.maxY = h.maxY;
        item.interestMask = h.mask;
        item.skip = h.skip != 0;
        maxWidth = std::max(maxWidth, item.maxX - item.minX);
        maxX = std::max(maxX, item.maxX);
    };
    for (Item item : b.joining) {
        const Hot& h = hot[item.proxy];
        if (h.bucket != bucket) continue;  // left again, or moved on to another list
        refresh(item, h);
        jumped_.push_back(item);
    }
    b.joining.clear();
    const std::size_t n = v.size();
    std::size_t w = 0;
    std::uint64_t interests = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Updated in place: an item copied whole right after a store into one of its fields
        // would wait on the store.
        // The areas' records are read out of list order: fetch a few items ahead.
        if (i + 16 < n) __builtin_prefetch(&hot[v[i + 16].proxy]);
        Item& item = v[i];
        const Hot& h = hot[item.proxy];
        if (h.bucket != bucket) continue;  // left, or retagged into another list
        const bool jumped = std::fabs(h.minX - item.minX) > jumpLimit;
        refresh(item, h);
        interests |= item.interestMask;
        if (jumped) {
            jumped_.push_back(item);
        } else {
            if (w != i) v[w] = item;
            ++w;
        }
    }
    for (const Item& item : jumped_) interests |= item.interestMask;
    b.maxWidth = maxWidth;
    b.maxX = maxX;
    b.interests = interests;
    // Insertion sort: from one step to the next the order barely changes.
    for (std::size_t i = 1; i < w; ++i) {
        if (v[i - 1].minX <= v[i].minX) continue;
        const Item x = v[i];
        std::size_t j = i;
        do {
            v[j] = v[j - 1];
            --j;
        } while (j > 0 && v[j - 1].minX > x.minX);
        v[j] = x;
    }
    v.resize(w + jumped_.size());
    if (!jumped_.empty()) {
        std::sort(jumped_.begin(), jumped_.end(),
                  [](const Item& l, const Item& r) { return l.minX < r.minX; });
        std::size_t i = w, j = jumped_.size();
        for (std::size_t out = v.size(); j > 0;) {
            if (i > 0 && v[i - 1].minX > jumped_[j - 1].minX) {
                v[--out] = v[--i];
            } else {
                v[--out] = jumped_[--j];
            }
        }
    }
}

bool TriggerWorld::NarrowOverlap(const Item& a, const Item& b) const {
    if (!a.circle && !b.circle) return true;  // the bounds are the boxes
    const Proxy& pa = proxies_[a.proxy];
    const Proxy& pb = proxies_[b.proxy];
    if (a.circle && b.circle) {
        float dx = pa.cx - pb.cx, dy = pa.cy - pb.cy, rr = pa.radius + pb.radius;
        return dx * dx + dy * dy <= rr * rr;
    }
    const Proxy& c = a.circle ? pa : pb;
    const Item& box = a.circle ? b : a;
    return CircleBox(c.cx, c.cy, c.radius, box.minX, box.minY, box.maxX, box.maxY);
}

void TriggerWorld::QueryPairs() {
    exits_.clear();
    enters_.clear();
    stays_.clear();
    MergeQueriers();
    std::size_t keep = 0;
    // Written in querier order, so the store stays in notice order.
    std::size_t used = 0;
    std::uint64_t filled = 0;  // tag lists with any area
    // What the queries read of each list, together and out of the way of the tag strings.
    Span spans[MAX_TAGS];
    for (std::size_t b = 0; b < buckets_.size(); ++b) {
        const Bucket& bucket = buckets_[b];
        if (bucket.items.empty()) continue;
        filled |= std::uint64_t{1} << b;
        spans[b] = {bucket.items.data(), bucket.items.data() + bucket.items.size(),
                    bucket.items.front().minX, bucket.maxX, bucket.maxWidth};
    }
    for (std::size_t k = 0; k < queriers_.size(); ++k) {
        const std::uint32_t q = queriers_[k];
        Proxy& qp = proxies_[q];
        if (!qp.live) continue;  // left since the last step
        const Hot& qb = hot_[q];
        Item qi{qb.minX, qb.maxX,  qb.minY, qb.maxY,   qp.id,
                qp.mask, qp.owner, q,       qp.circle, qb.skip != 0};
        const std::uint64_t ownBit = std::uint64_t{1} << qp.bucket;
        const std::uint32_t token = NextToken();
        // Raw pointers: the stores into marks would otherwise make every vector be reloaded.
        std::uint32_t* const marks = marks_.data();
        std::uint32_t* const hits = hits_.data();  // room for every area, each hit once
        std::size_t hitCount = 0;
        std::uint64_t mask = qi.skip ? 0 : qi.interestMask & filled;
        while (mask) {
            const std::uint32_t bi = static_cast<std::uint32_t>(std::countr_zero(mask));
            mask &= mask - 1;
            const Span& span = spans[bi];
            if (span.firstMinX > qi.maxX || span.maxX < qi.minX) continue;
            const float from = qi.minX - span.maxWidth;
            const Item* it = std::lower_bound(span.begin, span.end, from,
                                              [](const Item& x, float v) { return x.minX < v; });
            for (; it != span.end && it->minX <= qi.maxX; ++it) {
                if (it->maxX < qi.minX || it->minY > qi.maxY || it->maxY < qi.minY) continue;
                if (it->skip || it->owner == qi.owner) continue;
                // When both sides care, the lower id owns the pair.
                if ((it->interestMask & ownBit) && it->id < qi.id) continue;
                if ((qi.circle || it->circle) && !NarrowOverlap(qi, *it)) continue;
                marks[it->proxy] = token;
                hits[hitCount++] = it->proxy;
            }
        }

        const std::uint32_t oldBegin = qp.pairBegin, oldEnd = qp.pairEnd;
        if (hitCount == 0 && oldBegin == oldEnd) {
            qp.pairBegin = qp.pairEnd = static_cast<std::uint32_t>(used);
            if (qi.interestMask == 0) {
                qp.inQueriers = false;
            } else {
                queriers_[keep++] = q;
            }
            continue;
        }
        // Only a scene whose pairs outgrow the budget gets here.
        if (used + (oldEnd - oldBegin) + hitCount > nextPairs_.size())
            ReservePairs(2 * (used + (oldEnd - oldBegin) + hitCount));
        Partner* const next = nextPairs_.data();
        const Partner* const old = pairs_.data();
        const std::uint8_t* const wantsStays = staysWanted_.data();

        // Pairs kept or lost, in id order.
        const bool qWantsStays = wantsStays[q] != 0;
        const std::size_t begin = used;
        for (std::uint32_t i = oldBegin; i < oldEnd; ++i) {
            const Partner e = old[i];
            if (e.proxy == NO_PAIR) continue;
            if (marks[e.proxy] == token) {
                marks[e.proxy] = 0;
                next[used++] = e;
                // A stay that no behaviour of either side would take is not queued.
                if (qWantsStays || wantsStays[e.proxy])
                    stays_.push_back({Notice::Stay, qp.collider, proxies_[e.proxy].collider, q,
                                      e.proxy, qp.serial, e.serial});
            } else {
                exits_.push_back({Notice::Exit, qp.collider, proxies_[e.proxy].collider, q, e.proxy,
                                  qp.serial, e.serial});
            }
        }

        // New pairs, merged into the sorted run.
        fresh_.clear();
        if (used - begin != hitCount)  // else every hit was an old pair
            for (std::size_t h = 0; h < hitCount; ++h) {
                if (marks[hits[h]] != token) continue;
                const Proxy& hp = proxies_[hits[h]];
                fresh_.push_back({hp.id, hits[h], hp.serial});
            }
        if (!fresh_.empty()) {
            std::sort(fresh_.begin(), fresh_.end(),
                      [](const Partner& a, const Partner& b) { return a.id < b.id; });
            for (const Partner& e : fresh_)
                enters_.push_back({Notice::Enter, qp.collider, proxies_[e.proxy].collider, q,
                                   e.proxy, qp.serial, e.serial});
            std::size_t i = used, j = fresh_.size();
            used += fresh_.size();
            for (std::size_t out = used; j > 0;) {
                if (i > begin && next[i - 1].id > fresh_[j - 1].id) {
                    next[--out] = next[--i];
                } else {
                    next[--out] = fresh_[--j];
                }
            }
        }
        qp.pairBegin = static_cast<std::uint32_t>(begin);
        qp.pairEnd = static_cast<std::uint32_t>(used);

        if (qi.interestMask == 0 && used == begin) {
            qp.inQueriers = false;
        } else {
            queriers_[keep++] = q;
        }
    }
    queriers_.resize(keep);
    pairs_.swap(nextPairs_);
    livePairs_ = used;
    // Room for twice the pairs seen, so that a scene whose pair count wanders stays in budget.
    if (2 * used > nextPairs_.size()) ReservePairs(4 * used);
}

void TriggerWorld::DropPair(std::uint32_t ownerProxy, const Collider* other) {
    const Proxy& p = proxies_[ownerProxy];
    Partner* first = pairs_.data() + p.pairBegin;
    Partner* last = pairs_.data() + p.pairEnd;
    Partner* e = std::lower_bound(first, last, other->InstanceId(),
                                  [](const Partner& x, std::uint64_t v) { return x.id < v; });
    if (e != last && e->proxy != NO_PAIR && proxies_[e->proxy].collider == other) {
        e->proxy = NO_PAIR;
        --livePairs_;
    }
}

bool TriggerWorld::Valid(const Collider* c, std::uint32_t proxy, std::uint32_t serial) const {
    return c->proxy_ == proxy && c->serial_ == serial && !c->IsDestroyed();
}

void TriggerWorld::Dispatch() {
    struct Group {
        std::vector<Pending>* list;
        Notice kind;
    };
    const Group groups[] = {
        {&exits_, Notice::Exit}, {&enters_, Notice::Enter}, {&stays_, Notice::Stay}};
    for (int g = 0; g < 3; ++g) {
        dispatchGroup_ = g;
        std::vector<Pending>& list = *groups[g].list;
        for (dispatchPos_ = 0; dispatchPos_ < list.size(); ++dispatchPos_) {
            const Pending n = list[dispatchPos_];
            if (n.kind == Notice::Exit) {
                // The pair is already gone from the lists, so nothing else would send these.
                Send(n.kind, n.ownerProxy, n.ownerSerial, *n.owner, *n.other);
                Send(n.kind, n.otherProxy, n.otherSerial, *n.other, *n.owner);
                continue;
            }
            if (!Valid(n.owner, n.ownerProxy, n.ownerSerial) ||
                !Valid(n.other, n.otherProxy, n.otherSerial)) {
                // An enter that never went out leaves no pair behind, so no exit follows.
                if (n.kind == Notice::Enter && n.owner->proxy_ == n.ownerProxy &&
                    n.owner->serial_ == n.ownerSerial)
                    DropPair(n.ownerProxy, n.other);
                continue;
            }
            Send(n.kind, n.ownerProxy, n.ownerSerial, *n.owner, *n.other);
            // The owner's side heard it, so the pair stands and its exit will follow.
            if (!Valid(n.owner, n.ownerProxy, n.ownerSerial) ||
                !Valid(n.other, n.otherProxy, n.otherSerial))
                continue;
            Send(n.kind, n.otherProxy, n.otherSerial, *n.other, *n.owner);
        }
    }
    dispatchGroup_ = -1;
    dispatchPos_ = 0;
}

void TriggerWorld::ReadReceivers(std::uint32_t proxy) {
    Proxy& p = proxies_[proxy];
    const auto& comps = p.owner->components();
    p.receiversSeen = p.owner->changeCount();
    std::vector<Behaviour*>& r = receivers_[proxy];
    r.clear();
    bool stays = false;
    for (const auto& c : comps) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && !dynamic_cast<Collider*>(b)) {
            r.push_back(b);
            stays = stays || b->wantsTriggerStay();
        }
    }
    staysWanted_[proxy] = stays ? 1 : 0;
}

bool TriggerWorld::CheckReceivers(std::uint32_t proxy) {
    Proxy& p = proxies_[proxy];
    if (p.owner->changeCount() != p.receiversSeen) ReadReceivers(proxy);
    return !receivers_[proxy].empty();
}

void TriggerWorld::Send(Notice kind, std::uint32_t proxy, std::uint32_t serial, Collider& self,
                        Collider& other) {
    const std::size_t base = sendStack_.size();
    const bool registered =
        self.triggers_ == this && self.proxy_ == proxy && self.serial_ == serial;
    if (registered) {
        if (!CheckReceivers(proxy)) return;
        const std::vector<Behaviour*>& r = receivers_[proxy];
        sendStack_.insert(sendStack_.end(), r.begin(), r.end());
    } else {
        // The area has left already; read its object's behaviours directly.
        for (const auto& c : self.gameObject()->components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (b && !dynamic_cast<Collider*>(b)) sendStack_.push_back(b);
        }
    }
    // Indexed: a receiver may cause nested notices that grow the stack.
    const std::size_t end = sendStack_.size();
    for (std::size_t i = base; i < end; ++i) {
        Behaviour* b = sendStack_[i];
        if (kind == Notice::Exit) {
            b->OnTriggerExit(other);
        } else if (!b->IsDestroyed()) {
            if (kind == Notice::Enter) {
                b->OnTriggerEnter(other);
            } else if (b->wantsTriggerStay()) {
                b->OnTriggerStay(other);
            }
        }
    }
    sendStack_.resize(base);
    // A behaviour stops wanting stays at its first one and never wants them again, so once none
    // of the object's receivers does, its pairs queue no more stays (until its components change).
    if (kind == Notice::Stay && registered && self.triggers_ == this && self.proxy_ == proxy &&
        self.serial_ == serial && staysWanted_[proxy]) {
        bool stays = false;
        for (const Behaviour* b : receivers_[proxy]) stays = stays || b->wantsTriggerStay();
        staysWanted_[proxy] = stays ? 1 : 0;
    }
}

}  // namespace engine
