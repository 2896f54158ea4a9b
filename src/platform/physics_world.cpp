/*
 * Keeps a proxy with a world shape for each registered collider, turns overlaps that involve a
 * trigger into enter, stay and exit calls, and answers ray casts. A step moves the bodies, syncs
 * proxies with their transforms, updates the sorted pair list, frees the proxies of removed
 * colliders and then delivers events. Pairs refer to proxies by index, so a removed proxy stays
 * reserved until its pairs have ended. Add and Refresh put proxies on the moved list, and the pair
 * update retests only those. Query stamps, shared by pair search and ray casts, prevent repeated
 * tests.
 */
#include "platform/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/rigid_body.h"
#include "platform/scene_object.h"
#include "platform/time.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Engine& e) : engine(e) {
    // With all bits set, layers collide unless a pair is switched off.
    for (auto& row : layerMatrix) row = ~0u;
    // Bullets fly in swarms past each other and over the ground; those contacts mean nothing to the game.
    SetLayerCollision(LayerMask::kBullet, LayerMask::kBullet, false);
    SetLayerCollision(LayerMask::kBullet, LayerMask::kGround, false);
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders still registered outlive us only during engine teardown; cut them loose without events.
    for (Proxy& p : proxies) {
        if (p.collider != nullptr && p.collider->world == this) {
            p.collider->world = nullptr;
            p.collider->proxy = -1;
        }
    }
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= LayerMask::kLayerCount || b >= LayerMask::kLayerCount) return;
    const uint32_t bitA = 1u << a;
    const uint32_t bitB = 1u << b;
    if (collide) {
        // Both rows change so the matrix stays symmetric, which lets PairWanted and LayersCollide
        // read just one of them.
        layerMatrix[a] |= bitB;
        layerMatrix[b] |= bitA;
    } else {
        layerMatrix[a] &= ~bitB;
        layerMatrix[b] &= ~bitA;
    }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= LayerMask::kLayerCount || b >= LayerMask::kLayerCount) return false;
    return (layerMatrix[a] >> b & 1u) != 0;
}

// ---- registration ----------------------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& c) {
    // A removed collider has proxy -1 and passes this test, so enabling it again before the next
    // step gives it a second proxy while the old one still ends its pairs.
    if (c.world == this && c.proxy >= 0) return;
    uint32_t index;
    if (!freeProxies.empty()) {
        index = freeProxies.back();
        freeProxies.pop_back();
        proxies[index] = Proxy{};
    } else {
        index = static_cast<uint32_t>(proxies.size());
        proxies.emplace_back();
    }
    Proxy& p = proxies[index];
    p.collider = &c;
    p.transform = &c.GetTransform();
    p.object = &c.GetSceneObject();
    // The index is recycled, but the serial grows with each registration; event order and ray ties
    // rest on it.
    p.serial = nextSerial++;
    p.layer = static_cast<uint8_t>(p.object->GetLayer() & 31);
    p.alive = true;
    c.world = this;
    c.proxy = static_cast<int>(index);
    ++liveProxies;
    p.shape = c.ShapeFor(p.transform->LocalToWorldMatrix());
    p.version = p.transform->WorldVersion();
    p.trigger = c.isTrigger;
    p.hasReceivers = RefreshReceivers(c);
    p.componentsVersion = p.object->ComponentsVersion();
    p.box = p.shape.Bounds();
    p.range = grid.RangeOf(p.box);
    grid.Insert(index, p.range);
    // A new proxy counts as moved so that the next step searches for its partners.
    MarkMoved(index);
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.world != this || c.proxy < 0) return;
    const auto index = static_cast<uint32_t>(c.proxy);
    Proxy& p = proxies[index];
    // The proxy leaves the grid at once, so ray casts no longer find it, but it keeps its collider
    // pointer and index for the Exit events that UpdatePairs or EndFrame will raise.
    grid.Remove(index, p.range);
    p.alive = false;
    p.leaving = true;
    leavingList.push_back(index);
    c.proxy = -1;
    // Counts the old proxies that still point at this collider; at zero, Forget can skip the scan
    // of leavingList.
    ++c.leavingProxies;
    --liveProxies;
}

void PhysicsWorld::Forget(Collider& c) {
    // Only engine teardown destroys a registered collider (everywhere else its disable hook ran first): there
    // is nobody left to tell, so the proxy just goes.
    if (c.proxy >= 0) {
        const auto index = static_cast<uint32_t>(c.proxy);
        grid.Remove(index, proxies[index].range);
        proxies[index].alive = false;
        // With a null collider, this proxy's pairs end without an Exit event.
        proxies[index].collider = nullptr;
        leavingList.push_back(index);
        proxies[index].leaving = true;
        c.proxy = -1;
        --liveProxies;
    }
    if (c.leavingProxies > 0) {
        for (uint32_t index : leavingList) {
            if (proxies[index].collider == &c) proxies[index].collider = nullptr;
        }
        c.leavingProxies = 0;
    }
    for (Event& e : events) {
        // Dispatch skips nulled events, and rereads them between the two deliveries, so the
        // collider is not touched even if it goes while its own event is being handled.
        if (e.a == &c || e.b == &c) e.a = e.b = nullptr;
    }
}

void PhysicsWorld::ReleaseProxy(uint32_t index) {
    // Forget nulls the pointer of a collider that is gone, so the count is only touched on one
    // that still exists.
    if (Collider* c = proxies[index].collider; c != nullptr && proxies[index].leaving) --c->leavingProxies;
    proxies[index] = Proxy{};
    freeProxies.push_back(index);
}

void PhysicsWorld::MarkDirty(Collider& c) {
    // Refreshed directly, because Sync compares transform versions and would not notice a change
    // in the collider's own settings.
    if (c.world == this && c.proxy >= 0) Refresh(static_cast<uint32_t>(c.proxy));
}

void PhysicsWorld::AddBody(RigidBody& b) {
    // A body listed twice would be integrated twice per step.
    if (std::find(bodies.begin(), bodies.end(), &b) == bodies.end()) bodies.push_back(&b);
}

void PhysicsWorld::RemoveBody(RigidBody& b) { bodies.erase(std::remove(bodies.begin(), bodies.end(), &b), bodies.end()); }

// ---- keeping world shapes current ------------------------------------------------------------------------

void PhysicsWorld::MarkMoved(uint32_t index) {
    Proxy& p = proxies[index];
    if (p.moved) return;
    p.moved = true;
    movedList.push_back(index);
}

void PhysicsWorld::Refresh(uint32_t index) {
    Proxy& p = proxies[index];
    p.shape = p.collider->ShapeFor(p.transform->LocalToWorldMatrix());
    p.version = p.transform->WorldVersion();
    p.trigger = p.collider->isTrigger;
    p.box = p.shape.Bounds();
    const GridRange range = grid.RangeOf(p.box);
    // Moves within the same cells leave the grid alone. Remove must run with the old range before
    // p.range is overwritten, or stale entries would stay behind.
    if (!(range == p.range)) {
        grid.Remove(index, p.range);
        grid.Insert(index, range);
        p.range = range;
    }
    // A ray cast's Sync also comes through here and takes over the new version, so this mark is
    // all that tells the next step to retest the pairs.
    MarkMoved(index);
}

void PhysicsWorld::Sync(bool everyProxy) {
    const uint64_t changes = Transform::ChangeCount();
    // Lets ray casts skip the walk over the proxies when no transform has changed since the last
    // sync. A step can't use this exit, as it also reads back layers and components.
    if (!everyProxy && changes == seenTransformChanges) return;
    seenTransformChanges = changes;
    const auto n = static_cast<uint32_t>(proxies.size());
    for (uint32_t i = 0; i < n; ++i) {
        Proxy& p = proxies[i];
        if (!p.alive) continue;
        if (p.transform->WorldVersion() != p.version) Refresh(i);
        if (!everyProxy) continue;
        // Layers change without telling anyone; the step reads them back every time.
        const auto layer = static_cast<uint8_t>(p.object->GetLayer() & 31);
        if (layer != p.layer) {
            p.layer = layer;
            MarkMoved(i);
        }
        if (p.componentsVersion != p.object->ComponentsVersion()) {
            p.hasReceivers = RefreshReceivers(*p.collider);
            p.componentsVersion = p.object->ComponentsVersion();
        }
    }
}

// ---- stepping --------------------------------------------------------------------------------------------

void PhysicsWorld::Simulate(float deltaTime) {
    // Written as a negation so that NaN is refused along with zero and negative times.
    if (!(deltaTime > 0)) return;
    float fixed = engine.GetTime().fixedDeltaTime;
    if (!(fixed > 0)) fixed = 0.02f;
    accumulator += deltaTime;
    int steps = 0;
    // The small tolerance keeps frames that are exact multiples of the step from losing one to rounding.
    while (accumulator + 1e-7 >= fixed && steps < maxStepsPerFrame) {
        // A frame of 0.05 s with a step of 0.02 s runs two steps and carries 0.01 over to the next
        // frame.
        Step(fixed);
        accumulator -= fixed;
        ++steps;
    }
    // Reached when the step cap ended the loop: whole steps still owed are dropped and the
    // fraction is kept, so 0.07 left at a step of 0.02 becomes 0.01.
    if (accumulator >= fixed) accumulator = std::fmod(accumulator, static_cast<double>(fixed));
    // The tolerance may run a step slightly early, which leaves a tiny negative rest.
    if (accumulator < 0) accumulator = 0;
}

// The order matters. Bodies move first so that Sync sees their new transforms, and the moved flags
// must last until UpdatePairs has used them. Leaving proxies are released only after UpdatePairs
// has ended their pairs, since their indexes may then be reused. Dispatch comes last because
// handlers may add, move or remove colliders; events hold collider pointers instead of indexes,
// and what handlers mark goes onto the emptied moved list for the next step.
void PhysicsWorld::Step(float dt) {
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->Integrate(dt, gravity);
    Sync(true);
    UpdatePairs();
    for (uint32_t index : movedList) proxies[index].moved = false;
    movedList.clear();
    ReleaseLeaving();
    Dispatch();
}

// Pairs exist only to raise trigger events, so one side must be a trigger. Colliders on the same
// object don't pair.
bool PhysicsWorld::PairWanted(const Proxy& a, const Proxy& b) const {
    return (a.trigger || b.trigger) && a.object != b.object && (layerMatrix[a.layer & 31] >> (b.layer & 31) & 1u);
}

void PhysicsWorld::LinkPartner(uint32_t index, uint32_t partner) {
    Proxy& p = proxies[index];
    // Pushes onto the front of a linked list held in partnerLinks. If a proxy gets partner 9 and
    // then 2 in an empty array, the links are {9, end} and {2, 0}, and its head is 1.
    partnerLinks.push_back({partner, p.partners});
    p.partners = static_cast<uint32_t>(partnerLinks.size() - 1);
}

PhysicsWorld::Pair PhysicsWorld::MakePair(uint32_t a, uint32_t b) const {
    // The older collider becomes a, and its serial fills the high half of the key: serials 7 and 3
    // give 3 << 32 | 7, which sorts by older serial first and newer second.
    if (proxies[a].serial > proxies[b].serial) std::swap(a, b);
    return {a, b, static_cast<uint64_t>(proxies[a].serial) << 32 | proxies[b].serial};
}

void PhysicsWorld::UpdatePairs() {
    // Known pairs first: leaving colliders and moved ones that no longer overlap end; the rest stay.
    events.clear();
    // Surviving pairs are shifted down in place, which keeps the list sorted by order without
    // another sort.
    size_t kept = 0;
    for (const Pair& pair : pairs) {
        const Proxy& a = proxies[pair.a];
        const Proxy& b = proxies[pair.b];
        bool ends = !a.alive || !b.alive;
        // Pairs at rest keep their last result. The moved flag also covers layer, shape and
        // trigger changes, so a moved side repeats the full test.
        if (!ends && (a.moved || b.moved)) {
            ends = !(PairWanted(a, b) && a.box.Overlaps(b.box) && ShapesOverlap(a.shape, b.shape));
        }
        if (ends) {
            if (a.collider != nullptr && b.collider != nullptr && (a.hasReceivers || b.hasReceivers)) {
                events.push_back({EventKind::Exit, pair.order, a.collider, b.collider});
            }
            continue;
        }
        // Pairs between objects where nothing listens raise nothing (the flags are read back every step).
        if (a.hasReceivers || b.hasReceivers) events.push_back({EventKind::Stay, pair.order, a.collider, b.collider});
        pairs[kept++] = pair;
        // Moved colliders look for new partners next; they must know the ones they already have.
        if (a.moved) LinkPartner(pair.a, pair.b);
        if (b.moved) LinkPartner(pair.b, pair.a);
    }
    pairs.resize(kept);

    scratchPairs.clear();
    FindNewPairs(scratchPairs);
    // Only moved proxies received links. Their heads must be reset before the array is emptied, or
    // they would point into the links of a later step.
    for (uint32_t index : movedList) proxies[index].partners = UINT32_MAX;
    partnerLinks.clear();
    if (scratchPairs.empty()) return;
    // The search finds pairs in cell and list order. Sorting by serials makes the event order
    // independent of that and prepares the merges below.
    std::sort(scratchPairs.begin(), scratchPairs.end(), [](const Pair& x, const Pair& y) { return x.order < y.order; });
    const size_t oldEvents = events.size();
    for (const Pair& pair : scratchPairs) {
        const Proxy& a = proxies[pair.a];
        const Proxy& b = proxies[pair.b];
        if (a.hasReceivers || b.hasReceivers) events.push_back({EventKind::Enter, pair.order, a.collider, b.collider});
    }
    const auto byOrder = [](const auto& x, const auto& y) { return x.order < y.order; };
    // Exit and Stay events were added in the order of the sorted pairs, and Enter events follow
    // sorted scratchPairs, so merging the two runs is enough.
    std::inplace_merge(events.begin(), events.begin() + static_cast<ptrdiff_t>(oldEvents), events.end(), byOrder);
    const size_t oldPairs = pairs.size();
    pairs.insert(pairs.end(), scratchPairs.begin(), scratchPairs.end());
    std::inplace_merge(pairs.begin(), pairs.begin() + static_cast<ptrdiff_t>(oldPairs), pairs.end(), byOrder);
}

void PhysicsWorld::FindNewPairs(std::vector<Pair>& found) {
    // Only colliders that moved (or arrived, or changed) can start a pair; two moved ones test once.
    for (uint32_t index : movedList) {
        if (!proxies[index].alive) continue;
        // A fresh stamp makes older marks stale. Giving it to the proxy itself keeps it from being
        // tested as its own partner.
        proxies[index].queryStamp = ++queryStamp;
        const GridRange range = proxies[index].range;
        // A proxy this large is not listed in cells and would have many to visit, so it is tested
        // against the whole proxy array.
        if (PhysicsGrid::IsOversized(range)) {
            for (uint32_t j = 0; j < proxies.size(); ++j) TestCandidate(index, j, found);
            continue;
        }
        grid.ForEachCell(range, [&](const std::vector<uint32_t>& items) {
            for (uint32_t j : items) TestCandidate(index, j, found);
        });
        for (uint32_t j : grid.Oversized()) TestCandidate(index, j, found);
    }
}

void PhysicsWorld::TestCandidate(uint32_t ia, uint32_t ib, std::vector<Pair>& found) {
    Proxy& b = proxies[ib];
    if (b.queryStamp == queryStamp) return;
    // Stamped before the tests, so a candidate listed in several shared cells is rejected only
    // once.
    b.queryStamp = queryStamp;
    // Of two moved proxies the lower index does the test: with 3 and 5 both moved, the pass for 5
    // skips 3 and the pass for 3 tests 5. Dead proxies turn up when the whole array is scanned.
    if (!b.alive || (b.moved && ib < ia)) return;
    const Proxy& a = proxies[ia];
    if (!PairWanted(a, b) || !a.box.Overlaps(b.box)) return;
    // A pair that is already known must not raise a second Enter; this walk also comes before the
    // costlier exact shape test.
    for (uint32_t link = a.partners; link != UINT32_MAX; link = partnerLinks[link].next) {
        if (partnerLinks[link].partner == ib) return;
    }
    if (!ShapesOverlap(a.shape, b.shape)) return;
    found.push_back(MakePair(ia, ib));
}

void PhysicsWorld::ReleaseLeaving() {
    for (uint32_t index : leavingList) ReleaseProxy(index);
    leavingList.clear();
}

// Raises the Exit events of destroyed colliders now instead of at the next step. Colliders that
// were merely disabled stay on leavingList for that step. Each round ends the affected pairs,
// frees their proxies and dispatches; handlers may destroy further colliders, which the next round
// picks up.
void PhysicsWorld::EndFrame() {
    // Handlers may destroy more colliders; a few rounds settle every chain the game builds.
    for (int round = 0; round < 8 && !leavingList.empty(); ++round) {
        const auto destroyed = [&](uint32_t index) {
            const Proxy& p = proxies[index];
            return p.leaving && p.collider != nullptr && p.collider->IsDestroyed();
        };
        if (std::none_of(leavingList.begin(), leavingList.end(), destroyed)) return;
        events.clear();
        size_t kept = 0;
        for (const Pair& pair : pairs) {
            if (destroyed(pair.a) || destroyed(pair.b)) {
                const Collider* a = proxies[pair.a].collider;
                const Collider* b = proxies[pair.b].collider;
                if (a != nullptr && b != nullptr) {
                    // No receiver check is needed here, since Deliver returns by itself when
                    // nothing listens.
                    events.push_back({EventKind::Exit, pair.order, proxies[pair.a].collider, proxies[pair.b].collider});
                }
                continue;
            }
            pairs[kept++] = pair;
        }
        pairs.resize(kept);
        auto stay = std::stable_partition(leavingList.begin(), leavingList.end(),
                                          [&](uint32_t index) { return !destroyed(index); });
        for (auto it = stay; it != leavingList.end(); ++it) ReleaseProxy(*it);
        // Must be done before Dispatch: a handler that removes a collider appends to leavingList,
        // which could invalidate the iterator.
        leavingList.erase(stay, leavingList.end());
        Dispatch();
    }
}

// ---- events ----------------------------------------------------------------------------------------------

void PhysicsWorld::Dispatch() {
    for (size_t i = 0; i < events.size(); ++i) {
        // A copy, because Forget may null the stored event during the first delivery; the stored
        // one is then checked again.
        const Event e = events[i];
        if (e.a == nullptr || e.b == nullptr) continue;
        Deliver(e.kind, *e.a, *e.b);
        if (events[i].a == nullptr) continue;  // torn down meanwhile
        Deliver(e.kind, *e.b, *e.a);
    }
    events.clear();
}

bool PhysicsWorld::RefreshReceivers(Collider& self) {
    const SceneObject& o = self.GetSceneObject();
    // An unchanged component version means the cached list still holds, so the casts below run
    // only after a change.
    if (self.receiversVersion == o.ComponentsVersion()) return !self.receivers.empty();
    // Rebuilt whenever the object's components change, so no entry outlives its component.
    self.receivers.clear();
    for (const auto& c : o.Components()) {
        // RigidBody's trigger handlers are empty, so listing it would make an object count as
        // listening when nothing reacts.
        if (dynamic_cast<Collider*>(c.get()) != nullptr || dynamic_cast<RigidBody*>(c.get()) != nullptr) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) self.receivers.push_back(b);
    }
    self.receiversVersion = o.ComponentsVersion();
    return !self.receivers.empty();
}

void PhysicsWorld::Deliver(EventKind kind, Collider& self, Collider& other) {
    if (!RefreshReceivers(self)) return;
    SceneObject& o = self.GetSceneObject();
    // An inactive object gets no calls, not even Exit, while the other side of the event is still
    // told.
    if (!o.ActiveInHierarchy()) return;
    // Handlers may add components (they wait for the next event) or destroy them (skipped from then on).
    const size_t n = self.receivers.size();
    for (size_t i = 0; i < n && i < self.receivers.size(); ++i) {
        Behaviour* b = self.receivers[i];
        if (!b->IsEnabled() || b->IsDestroyed()) continue;
        switch (kind) {
            case EventKind::Enter: b->OnTriggerEnter(other); break;
            case EventKind::Stay: b->OnTriggerStay(other); break;
            case EventKind::Exit: b->OnTriggerExit(other); break;
        }
        // A handler may have deactivated the object; its remaining receivers are then skipped.
        if (!o.ActiveInHierarchy()) return;
    }
}

// ---- ray casts -------------------------------------------------------------------------------------------

template <typename Fn>
void PhysicsWorld::WalkGrid(const Vector3& origin, const Vector3& dir, float maxDistance, Fn&& visit) const {
    // Steps through the cells along the ray, nearest first, and calls visit with the items of each
    // used cell. The ray is first clipped to the box around the used cells, so even a very long
    // one takes few steps outside the level. Oversized items are not in cells; the caller must
    // test them itself.
    if (grid.Empty()) return;
    const GridRange used = grid.UsedCells();
    const float size = grid.CellSize();
    const Vector3 lo = Vector3(used.lo) * size;
    // The box ends at the far face of the last cell: with size 2 and a last cell of 3, that is 8.
    const Vector3 hi = Vector3(used.hi + 1) * size;
    float t0 = 0;
    float t1 = maxDistance;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, so it is either between them
        // for its whole length or misses the box.
        if (std::fabs(dir[i]) < 1e-12f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return;
            continue;
        }
        float ta = (lo[i] - origin[i]) / dir[i];
        float tb = (hi[i] - origin[i]) / dir[i];
        if (ta > tb) std::swap(ta, tb);
        // t0 becomes the latest entry and t1 the earliest exit over the three axes; once they
        // cross, the ray misses the box.
        t0 = std::fmax(t0, ta);
        t1 = std::fmin(t1, tb);
        if (t0 > t1) return;
    }
    // An entry point on the far face would round into the cell beyond it, so the start cell is
    // clamped back.
    glm::ivec3 cell = glm::clamp(grid.CellOf(origin + dir * t0), used.lo, used.hi);
    glm::ivec3 step{0};
    Vector3 tMax{INFINITY};
    Vector3 tDelta{INFINITY};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(dir[i]) < 1e-12f) continue;
        step[i] = dir[i] > 0 ? 1 : -1;
        // Distance to the first cell face ahead on this axis. With size 2, origin 1 and direction
        // +1, cell 0 ends at (2 - 1) / 1 = 1, and tDelta puts later faces at 3, 5 and so on.
        tMax[i] = (static_cast<float>(cell[i] + (step[i] > 0 ? 1 : 0)) * size - origin[i]) / dir[i];
        tDelta[i] = size / std::fabs(dir[i]);
    }
    float limit = maxDistance;
    for (;;) {
        // The limit drops to the best hit so far. The walk goes on until the next face lies beyond
        // it, because an item of this cell may be hit farther on than an item of the next.
        if (const auto* items = grid.Cell(cell)) limit = visit(*items);
        const int k = tMax.x <= tMax.y ? (tMax.x <= tMax.z ? 0 : 2) : (tMax.y <= tMax.z ? 1 : 2);
        if (tMax[k] > limit || tMax[k] > t1) return;
        cell[k] += step[k];
        if (cell[k] < used.lo[k] || cell[k] > used.hi[k]) return;
        tMax[k] += tDelta[k];
    }
}

bool PhysicsWorld::RayAgainst(uint32_t index, const Vector3& origin, const Vector3& dir, float maxDistance,
                              int layerMask, bool hitTriggers, RayShapeHit& best, uint32_t& bestIndex) {
    Proxy& p = proxies[index];
    // Colliders span several cells, so the stamp spares them a second shape test within one cast.
    if (p.queryStamp == queryStamp) return false;
    p.queryStamp = queryStamp;
    if (!p.alive || (p.trigger && !hitTriggers) || !LayerMask::Contains(layerMask, p.object->GetLayer())) return false;
    RayShapeHit h;
    // After the first hit only shapes up to that distance matter, so the search range shrinks as
    // the cast goes on.
    const float limit = bestIndex == UINT32_MAX ? maxDistance : best.distance;
    if (!RayShape(origin, dir, limit, p.shape, h)) return false;
    // Equal distances go to the collider registered first, so results never depend on grid order.
    if (bestIndex != UINT32_MAX && h.distance == best.distance && proxies[bestIndex].serial < p.serial) return false;
    best = h;
    bestIndex = index;
    return true;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) {
    const float len = glm::length(direction);
    // The negated comparisons also refuse NaN in the direction and the maximum distance. On every
    // false return, hit is left as it was.
    if (!(len > 1e-12f) || !(maxDistance >= 0) || std::isnan(origin.x + origin.y + origin.z)) return false;
    // Unit length makes ray parameters equal to world distances: direction (0, 0, 5) becomes (0,
    // 0, 1), and maxDistance needs no scaling.
    const Vector3 dir = direction / len;
    // Brings in transforms changed since the last step, so the ray meets colliders where they are
    // now.
    Sync(false);
    const bool hitTriggers =
        triggers == QueryTriggerInteraction::Collide || (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    ++queryStamp;
    RayShapeHit best;
    uint32_t bestIndex = UINT32_MAX;
    // Testing these first may already give a hit whose distance cuts the grid walk short.
    for (uint32_t j : grid.Oversized()) RayAgainst(j, origin, dir, maxDistance, layerMask, hitTriggers, best, bestIndex);
    WalkGrid(origin, dir, maxDistance, [&](const std::vector<uint32_t>& items) {
        for (uint32_t j : items) RayAgainst(j, origin, dir, maxDistance, layerMask, hitTriggers, best, bestIndex);
        return bestIndex == UINT32_MAX ? maxDistance : best.distance;
    });
    if (bestIndex == UINT32_MAX) return false;
    const Proxy& p = proxies[bestIndex];
    hit.collider = p.collider;
    hit.rigidBody = p.collider->AttachedRigidbody();
    // With an attached body, the hit reports the body's object, which can differ from the one that
    // holds the collider.
    hit.sceneObject = hit.rigidBody != nullptr ? &hit.rigidBody->GetSceneObject() : p.object;
    hit.transform = &hit.sceneObject->GetTransform();
    hit.distance = best.distance;
    hit.point = origin + dir * best.distance;
    hit.normal = best.normal;
    return true;
}

}  // namespace engine
