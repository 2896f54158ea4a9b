#include "turret_stack/stack_movement.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "input/swipe_system.h"
#include "platform/object/component_registry.h"
#include "platform/object/transform.h"
#include "platform/physics/layers.h"
#include "platform/physics/raycast.h"
#include "turret_stack/finger_ui.h"
#include "turret_stack/player_manager.h"
#include "turret_stack/turret_dash.h"

TG_REGISTER_COMPONENT(StackMovement);

namespace {

constexpr float kSlideSpeed = 20;  // units per second
// Ray distances carry float noise; a gap below this is no gap, so a cell at rest never twitches.
constexpr float kMoveEpsilon = 1e-4f;
// Room kept from the start, so a swipe in play allocates nothing: a grid holds a few dozen cells at most, and
// a player queues a handful of swipes ahead.
constexpr size_t kCellRoom = 32;
constexpr size_t kQueuedMovesRoom = 8;

struct Axis {
    int index;   // 0: local x, 2: local z
    float sign;  // +1 along the axis, -1 against it
};

Axis AxisOf(SwipeDirections direction) {
    switch (direction) {
        case SwipeDirections::Up:
            return {2, 1};
        case SwipeDirections::Down:
            return {2, -1};
        case SwipeDirections::Right:
            return {0, 1};
        default:
            return {0, -1};
    }
}

// Follows the cell's own axes, whereas MovePlatform shifts targets along the parent's local ones.
// The two agree only while the cell is turned like its parent and the parent is unscaled.
engine::Vector3 WorldDirection(const engine::Transform& t, SwipeDirections direction) {
    switch (direction) {
        case SwipeDirections::Up:
            return t.Forward();
        case SwipeDirections::Down:
            return -t.Forward();
        case SwipeDirections::Right:
            return t.Right();
        default:
            return -t.Right();
    }
}

}  // namespace

void StackMovement::Awake() {
    _swipeDir.reserve(kQueuedMovesRoom);
    sortRoom.reserve(kCellRoom);
    startMerges = [] {
        if (PlayerManager* manager = PlayerManager::Instance()) manager->StartMerges();
    };
    if (SwipeSystem* swipes = SwipeSystem::Instance())
        swipes->OnSwipe.Subscribe(this, &StackMovement::OnSwipe);
    if (FingerUI* finger = FingerUI::Instance())
        finger->OnSwipeFinger.Subscribe(this, &StackMovement::OnSwipeFinger);
}

void StackMovement::OnSwipe(SwipeData swipeData) {
    Accept(swipeData.Direction);
}

void StackMovement::OnSwipeFinger(SwipeDirection direction) {
    Accept(direction);
}

void StackMovement::Accept(SwipeDirection direction) {
    switch (direction) {
        case SwipeDirection::Up:
            _swipeDir.push_back(SwipeDirections::Up);
            break;
        case SwipeDirection::Down:
            _swipeDir.push_back(SwipeDirections::Down);
            break;
        case SwipeDirection::Left:
            _swipeDir.push_back(SwipeDirections::Left);
            break;
        case SwipeDirection::Right:
            _swipeDir.push_back(SwipeDirections::Right);
            break;
        default:
            return;  // None and the diagonals are no move at all
    }
    PlayAnim();
}

// A swipe accepted during a move or in FinishLane stays queued. SetInputState does not call this,
// so the swipe waits for the next accepted one or for a move to end.
void StackMovement::PlayAnim() {
    if (_swipeDir.empty() || isPlaying || _currentState != InputState::ReadyToInput) return;
    isPlaying = true;
    const SwipeDirections next = _swipeDir.front();
    _swipeDir.erase(_swipeDir.begin());
    MovePlatforms(next);
}

void StackMovement::RePlayAnim() {
    isPlaying = false;
    PlayAnim();
}

void StackMovement::SortPlatforms(SwipeDirections direction, std::vector<TurretDash*>& sorted) const {
    sorted.clear();
    if (PlayerManager* manager = PlayerManager::Instance()) {
        for (const auto& cell : manager->PlatformsToMove()) {
            if (cell) sorted.push_back(cell.Get());
        }
    }
    const int axis = AxisOf(direction).index;
    // Insertion sort: stable like std::stable_sort, but without its scratch buffer (a grid holds a few
    // dozen cells at most).
    for (size_t i = 1; i < sorted.size(); ++i) {
        TurretDash* cell = sorted[i];
        const float key = cell->GetTransform().LocalPosition()[axis];
        size_t j = i;
        for (; j > 0 && key < sorted[j - 1]->GetTransform().LocalPosition()[axis]; --j) sorted[j] = sorted[j - 1];
        sorted[j] = cell;
    }
    // The sort is ascending, so Up and Right need it reversed to put the leading cell first. With
    // cells at x = 0 and 2 swiped Right, planning 0 first would read a target left over from the
    // previous move.
    if (direction == SwipeDirections::Up || direction == SwipeDirections::Right)
        std::reverse(sorted.begin(), sorted.end());
}

void StackMovement::MovePlatforms(SwipeDirections direction) {
    // Borrowed, not shared: a move started from inside this one gets empty room of its own.
    std::vector<TurretDash*> sorted;
    sorted.swap(sortRoom);
    SortPlatforms(direction, sorted);
    engine::Sequence moveSequence = engine::Tween::Sequence();
    bool merged = false;
    // The call stands left of || so that it still runs for every cell after one has recorded a
    // merge.
    for (TurretDash* platform : sorted)
        merged = MovePlatform(*platform, direction, moveSequence) || merged;
    // Emptied before it is handed back: the capacity is kept, but no raw pointers to cells that a
    // merge will destroy.
    sorted.clear();
    sortRoom.swap(sorted);
    if (merged) moveSequence.OnComplete(startMerges);
    // The sequence may outlive this component (a level unloaded mid-move): the kill action checks first.
    moveSequence.OnKill([self = engine::Ref<StackMovement>(this)] {
        if (self) self->RePlayAnim();
    });
}

bool StackMovement::MovePlatform(TurretDash& platform, SwipeDirections direction,
                                 engine::Sequence& moveSequence) {
    engine::Transform& t = platform.GetTransform();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(t.Position(), WorldDirection(t, direction), hit)) return false;
    const Axis axis = AxisOf(direction);
    const float skin = platform.SkinWidth();
    const engine::Vector3 current = t.LocalPosition();
    if (TurretDash* blocker = hit.sceneObject ? hit.sceneObject->GetComponent<TurretDash>() : nullptr) {
        const bool merges = blocker->TurretTier() == platform.TurretTier() &&
                            platform.NextTier() != TurretTier::MaxTier && blocker->ReadyToMerge;
        if (merges) {
            if (PlayerManager* manager = PlayerManager::Instance())
                manager->Merges.emplace_back(blocker, &platform);
            // Marks both so that no third cell joins the pair. With skin 1 and equal cells at x =
            // 0, 2 and 4 swiped Right against a wall, 2 merges into 4, while 0 finds its blocker
            // already used and slides to 2.
            blocker->ReadyToMerge = false;
            platform.ReadyToMerge = false;
        }
        // The ray finds the blocker where it stands now, but the stop is worked out from where it
        // will stand. With skin 1 and a blocker bound for x = 6, a cell moving Right stops at 4,
        // or takes 6 if it merges.
        const engine::Vector3 blockerTarget = blocker->newPosition();
        const float besideBlocker = blockerTarget[axis.index] - axis.sign * 2 * skin;
        engine::Vector3 target = blockerTarget;
        if (!merges) target[axis.index] = besideBlocker;
        platform.SetNewPosition(target);
        // A merging cell already beside its partner's target stays put until the merge replaces it.
        if (axis.sign * (besideBlocker - current[axis.index]) > kMoveEpsilon) Animate(platform, moveSequence);
        return merges;
    }
    if (hit.sceneObject == nullptr || !hit.sceneObject->CompareTag("Wall")) return false;
    engine::Vector3 target = current;
    // With the wall 5 units away and skin 1, the cell travels 4 and ends with its edge at the
    // wall.
    target[axis.index] += axis.sign * (hit.distance - skin);
    platform.SetNewPosition(target);
    if (hit.distance - skin > kMoveEpsilon) Animate(platform, moveSequence);
    return false;
}

void StackMovement::Animate(TurretDash& platform, engine::Sequence& moveSequence) {
    engine::Transform& t = platform.GetTransform();
    // Speed is constant, so 4 units take 0.2 s and 2 units 0.1 s. The caller must have set the new
    // target first.
    const float duration = glm::distance(t.LocalPosition(), platform.newPosition()) / kSlideSpeed;
    engine::Sequence slide = engine::Tween::Sequence();
    slide.Append(engine::Tween::LocalMove(t, platform.newPosition(), duration).SetEase(engine::Ease::Linear));
    slide.Append(engine::Tween::ShakeScale(t, 0.1f, 0.5f, 10, 90.0f, true));
    // Inserted at 0 so that all cells start together; the move lasts as long as its longest slide
    // plus shake.
    moveSequence.Insert(0, slide);
}
