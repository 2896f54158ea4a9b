/*
 * Ties a host, a routine and the engine's handle together, so that one object can start and stop
 * the routine. A chain item adds a Link shared with the wrapper coroutine its Start runs: the
 * wrapper awaits the routine, then starts the successor it finds in the Link. The Link's `self`
 * leads a successor back to its parent item, so every copy, move and destruction has to keep it
 * current.
 */
#include "utilities/routine_item.h"

#include "platform/storage/log.h"

RoutineItem::RoutineItem(engine::Behaviour* h, engine::SharedRoutine r, bool start)
    : host(h), routine(std::move(r)) {
    if (start) RoutineItem::Start();
}

RoutineItem::RoutineItem(const RoutineItem& other) : host(other.host), routine(other.routine) {}

RoutineItem& RoutineItem::operator=(const RoutineItem& other) {
    host = other.host;
    routine = other.routine;
    // The old handle is cleared without Stop and the other's is not taken, so Stop does nothing
    // here until the next Start.
    handle = {};
    return *this;
}

void RoutineItem::Start() {
    engine::Behaviour* h = host.Get();
    if (h == nullptr) {
        engine::Log::Warning("Routine not started: its host is gone");
        handle = {};
        return;
    }
    handle = engine::StartRoutine(*h, routine);
}

void RoutineItem::Stop() const {
    if (handle) handle.Stop();
}

RoutineChainItem::RoutineChainItem(engine::Behaviour* h, engine::SharedRoutine r, bool head)
    : RoutineItem(h, std::move(r), false), link(std::make_shared<Link>()) {
    link->self = this;
    if (head) Start();
}

RoutineChainItem::RoutineChainItem(const RoutineItem& other)
    : RoutineItem(other), link(std::make_shared<Link>()) {
    link->self = this;
}

RoutineChainItem::RoutineChainItem(const RoutineChainItem& other)
    : RoutineItem(static_cast<const RoutineItem&>(other)), link(std::make_shared<Link>()) {
    link->self = this;
}

RoutineChainItem& RoutineChainItem::operator=(const RoutineChainItem& other) {
    if (this == &other) return *this;
    RoutineItem::operator=(other);
    // A running wrapper may keep the old Link alive, and its successor would then still find this
    // item as its parent.
    if (link && link->self == this) link->self = nullptr;
    link = std::make_shared<Link>();
    link->self = this;
    return *this;
}

RoutineChainItem::RoutineChainItem(RoutineChainItem&& other) noexcept
    : RoutineItem(std::move(other)), link(std::move(other.link)) {
    // The Link moves whole, so the successor and a running wrapper follow; only the address in it
    // has to change.
    if (link) link->self = this;
}

RoutineChainItem& RoutineChainItem::operator=(RoutineChainItem&& other) noexcept {
    if (this == &other) return *this;
    if (link && link->self == this) link->self = nullptr;
    RoutineItem::operator=(std::move(other));
    link = std::move(other.link);
    if (link) link->self = this;
    return *this;
}

RoutineChainItem::~RoutineChainItem() {
    if (link && link->self == this) link->self = nullptr;
}

namespace {
template <typename LinkPtr>
engine::Routine RunChained(engine::Ref<engine::Behaviour> host, engine::SharedRoutine routine, LinkPtr link) {
    engine::Behaviour* h = host.Get();
    if (h == nullptr) co_return;
    // Its own engine routine: stopping the chain must not stop the step already running.
    co_await engine::StartRoutine(*h, routine);
    // Read after the wait, so a Then made while the step runs still counts.
    if (link->nextRoutine) link->nextRoutine->Start();
}
}  // namespace

void RoutineChainItem::Start() {
    engine::Behaviour* h = host.Get();
    if (h == nullptr) {
        engine::Log::Warning("Routine not started: its host is gone");
        handle = {};
        return;
    }
    // Moving from an item takes its Link, so one used again needs a new one.
    if (!link) {
        link = std::make_shared<Link>();
        link->self = this;
    }
    handle = engine::StartRoutine(*h, RunChained(host, routine, link));
}

RoutineChainItem& RoutineChainItem::Then(const RoutineItem& next) {
    next.Stop();
    if (!link) {
        link = std::make_shared<Link>();
        link->self = this;
    }
    if (link->nextRoutine) link->replaced.push_back(std::move(link->nextRoutine));
    // `next` counts as a RoutineItem here, so a chain item passed in does not bring its own
    // successors.
    link->nextRoutine = std::make_shared<RoutineChainItem>(next);
    link->nextRoutine->link->parrentRoutine = link;
    return *link->nextRoutine;
}

RoutineChainItem* RoutineChainItem::NextRoutine() const {
    return link ? link->nextRoutine.get() : nullptr;
}

RoutineChainItem* RoutineChainItem::ParrentRoutine() const {
    if (!link) return nullptr;
    auto parent = link->parrentRoutine.lock();
    return parent ? parent->self : nullptr;
}
