// Turns the player's swipes (and the demonstration hand's) into moves of the turret cells: every cell slides
// as far as it can, equal tiers that meet are recorded as merges, and moves never overlap (later ones queue).
#pragma once

#include <functional>
#include <vector>

#include "core/scene_singleton.h"
#include "input/swipe_data.h"
#include "platform/object/field_visitor.h"
#include "platform/tween/tween.h"

class TurretDash;

enum class SwipeDirections { Up = 0, Down = 1, Right = 2, Left = 3, Zero = 4 };
TG_ENUM_NAMES(SwipeDirections, "Up", "Down", "Right", "Left", "Zero")

enum class InputState { ReadyToInput = 0, FinishLane = 1 };
TG_ENUM_NAMES(InputState, "ReadyToInput", "FinishLane")

class StackMovement : public SceneSingleton<StackMovement> {
public:
    // Deliberately not the singleton's: this one is found through the lazy lookup only.
    void Awake() override;

    void OnSwipe(SwipeData swipeData);
    void OnSwipeFinger(SwipeDirection direction);
    // Starts and stops nothing by itself; only in ReadyToInput may a move start.
    void SetInputState(InputState state) { _currentState = state; }
    InputState CurrentInputState() const { return _currentState; }

    bool IsPlaying() const { return isPlaying; }
    const std::vector<SwipeDirections>& QueuedMoves() const { return _swipeDir; }

private:
    void Accept(SwipeDirection direction);
    void PlayAnim();
    void RePlayAnim();
    void MovePlatforms(SwipeDirections direction);
    // The cells to move, in the order they move, into `sorted`.
    void SortPlatforms(SwipeDirections direction, std::vector<TurretDash*>& sorted) const;
    // Plans one cell's part of the move; true when it recorded a merge.
    bool MovePlatform(TurretDash& platform, SwipeDirections direction, engine::Sequence& moveSequence);
    void Animate(TurretDash& platform, engine::Sequence& moveSequence);

    std::vector<SwipeDirections> _swipeDir;
    bool isPlaying = false;
    InputState _currentState = InputState::ReadyToInput;
    // Made once and shared by every move that records a merge.
    std::function<void()> startMerges;
    // Room for the sorted cells, kept between moves.
    std::vector<TurretDash*> sortRoom;
};
