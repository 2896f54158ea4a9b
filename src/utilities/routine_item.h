// Handles of timed routines started on a host: `RoutineItem` starts and stops one, `RoutineChainItem` also
// starts a successor when its routine has finished. Plain objects owned by whoever keeps them.
#pragma once

#include <memory>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/routine/routine.h"

class RoutineItem {
public:
    // Empty: no host, nothing to start, Stop does nothing.
    RoutineItem() = default;
    RoutineItem(engine::Behaviour* host, engine::SharedRoutine routine, bool start);
    // A copy shares the host and the routine, not the handle, and is not started.
    RoutineItem(const RoutineItem& other);
    RoutineItem& operator=(const RoutineItem& other);
    // Moving keeps the handle: the moved-to item stops the same engine routine.
    RoutineItem(RoutineItem&& other) noexcept = default;
    RoutineItem& operator=(RoutineItem&& other) noexcept = default;
    virtual ~RoutineItem() = default;

    // Set once started; empty before (and when the engine refused the start).
    const engine::RoutineHandle& Handle() const { return handle; }
    // Has the engine start the routine on the host and keeps the handle.
    virtual void Start();
    // Stops the started engine routine; nothing when none was started or it has ended.
    void Stop() const;

protected:
    engine::Ref<engine::Behaviour> host;
    engine::RoutineHandle handle;
    engine::SharedRoutine routine;
};

class RoutineChainItem : public RoutineItem {
public:
    // A head starts at once; any other item waits for its predecessor to start it.
    RoutineChainItem(engine::Behaviour* host, engine::SharedRoutine routine, bool head);
    // Shares the host and the routine of `other`; not started, not chained.
    RoutineChainItem(const RoutineItem& other);  // NOLINT: the chain is built from plain items
    RoutineChainItem(const RoutineChainItem& other);
    RoutineChainItem& operator=(const RoutineChainItem& other);
    RoutineChainItem(RoutineChainItem&& other) noexcept;
    RoutineChainItem& operator=(RoutineChainItem&& other) noexcept;
    ~RoutineChainItem() override;

    // Starts a wrapper on the host that runs the routine as its own engine routine, waits for its end and
    // then starts the successor. Stop() stops the wrapper only: the routine itself runs on, the successor
    // is never started.
    void Start() override;
    // Halts `next` if it was started (its routine goes on where it stopped once the chain reaches it) and
    // chains an unstarted copy of it after this item. Returns the copy. A later Then replaces the successor
    // but does not free it: every copy handed out stays valid as long as this item's chain does (the item,
    // or its running wrapper), so a caller still holding the earlier copy never reads freed memory.
    RoutineChainItem& Then(const RoutineItem& next);

    // The successor, or nullptr.
    RoutineChainItem* NextRoutine() const;
    // The item this one was chained after; nullptr for a head, or once that item is gone.
    RoutineChainItem* ParrentRoutine() const;

private:
    // Shared with the running wrapper, so dropping the item does not lose the successor.
    struct Link {
        std::shared_ptr<RoutineChainItem> nextRoutine;
        // Successors replaced by a later Then, kept so references handed out earlier stay valid.
        std::vector<std::shared_ptr<RoutineChainItem>> replaced;
        std::weak_ptr<Link> parrentRoutine;
        RoutineChainItem* self = nullptr;
    };
    std::shared_ptr<Link> link;
};
