// Owns and steps every tween and sequence once per frame, after the routines. Tweens live in a pool of
// fixed slots (never moved, reused after death), so running tweens allocate nothing per frame.
// Game code reaches it through the static operations and handles of tween.h.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/tween/tween_node.h"
#include "platform/tween/tween_target_index.h"

namespace engine {

class Engine;

class TweenManager {
public:
    explicit TweenManager(Engine& engine);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The current engine's manager (each engine makes its own while it becomes current and drops it
    // before it stops being current, so this follows Engine::Current without asking it).
    static TweenManager& Get() {
        assert(current != nullptr && "no engine is running");
        return *current;
    }
    static TweenManager* TryCurrent() { return current; }

    // Starts the tweens made since the last update, then advances every running top-level tween by the
    // scaled or unscaled frame time it asked for.
    void Update(float deltaTime, float unscaledDeltaTime);

    // Unique per manager ever made, so a handle from an earlier engine never reaches this one.
    uint32_t Serial() const { return serial; }

    // --- used by the handles of tween.h ---
    // A fresh slot, pending until the next update. Inline: every tween made starts here.
    int32_t Allocate(uint16_t flags) {
        if (freeCount == 0 || pending.size() == pending.capacity()) [[unlikely]]
            return AllocateSlow(flags);
        const int32_t i = freeSlots[--freeCount];
        tween_detail::TweenNode& n = Node(i);
        n.state = tween_detail::State::Pending;
        n.flags = flags | tween_detail::kAutoKill;
        pending.push_back({i, n.generation});
        ++live;
        return i;
    }
    tween_detail::TweenNode& Node(int32_t i) { return hot[i >> kChunkShift][i & kChunkMask]; }
    tween_detail::TweenCold& Cold(int32_t i) { return cold[i >> kChunkShift][i & kChunkMask]; }
    // The cold part, about to hold more than the getter.
    tween_detail::TweenCold& UseCold(int32_t i) {
        Node(i).flags |= tween_detail::kCold;
        return Cold(i);
    }
    // The slot index when (index, generation) still names a live tween or sequence, else -1.
    int32_t Resolve(int32_t index, uint32_t generation) {
        if (index < 0 || index >= slotCount) return -1;
        const tween_detail::TweenNode& n = Node(index);
        return (n.generation == generation && (n.state == tween_detail::State::Pending ||
                                               n.state == tween_detail::State::Running ||
                                               n.state == tween_detail::State::Completed))
                   ? index
                   : -1;
    }
    // Runs the completion (jumping to the end values), then kills unless auto-kill is off.
    void Complete(int32_t index);
    void Kill(int32_t index, bool complete);
    // Moves a fresh tween into a sequence at `start` seconds of the sequence's cycle. False when refused.
    bool AddChild(int32_t sequence, int32_t child, float start);
    float TotalDuration(int32_t index);
    void SetTarget(int32_t index, const Object* object);
    void SetTarget(int32_t index, const void* key);
    // An empty list for a shake's offsets, with room kept from the manager's creation when any is left.
    std::vector<Vector3> TakeShakeList();

    void CompleteAll();
    void KillAll(bool complete);
    // Top-level tweens and sequences whose target is `object` (same object, not merely same address).
    int Kill(const Object* object, bool complete);
    int Kill(const void* key, bool complete);
    bool IsTweening(const Object* object);
    bool IsTweening(const void* key);
    // Live (not yet killed) tweens and sequences, nested ones included.
    int TotalLive() const { return live; }
    // Top-level tweens currently advanced each update (pending ones not counted).
    int RunningCount() const;

private:
    static constexpr int kChunkShift = 10;
    static constexpr int kChunkSize = 1 << kChunkShift;
    static constexpr int kChunkMask = kChunkSize - 1;

    struct Entry {
        int32_t index;
        uint32_t generation;
    };
    // A top-level tween advanced each update; the node is kept at hand (slots never move), and so is its
    // target's liveness, which the node's line has no room for.
    struct Running {
        tween_detail::TweenNode* node;
        Liveness* life;
        uint32_t generation;
        int32_t index;
    };

    void Grow();
    int32_t AllocateSlow(uint16_t flags);
    void PromotePending();
    bool Advance(const Running& running, float deltaTime, float unscaledDeltaTime);
    // Every running tween's frame but the most common kind.
    void AdvanceOther(int32_t index, uint32_t generation, float dt, float lt);
    bool StartNow(int32_t index, uint32_t generation, float f);
    void StepSlow(int32_t index, float dt);
    // Moves a tween or sequence to `pos` seconds since its start (delay included), firing the callbacks
    // passed on the way when moving forward. Returns false when the node died during a callback.
    bool Goto(int32_t index, double pos, bool forward);
    bool GotoChildren(int32_t index, float cycleTime, bool forward);
    void Rewind(int32_t index);
    void Startup(int32_t index);
    void ApplyCycle(int32_t index, int k, float f, bool forward);
    void RewindChildren(int32_t index);
    void KillNode(int32_t index);
    bool Fire(int32_t index, uint32_t generation, TweenCallback tween_detail::TweenCold::*slot);
    bool Alive(int32_t index, uint32_t generation);
    bool TargetLost(int32_t index);
    double Position(int32_t index);
    double Total(int32_t index);
    template <typename Match>
    int KillMatching(Match match, bool complete);
    int KillListed(size_t begin, bool complete);
    // Top-level live tweens filed under `target` (null: none).
    int KillFiled(const tween_detail::TweenTargetIndex& index, const void* target, bool complete);
    bool AnyTweening(const tween_detail::TweenTargetIndex& index, const void* target);
    void Untarget(int32_t index);
    void SetLife(int32_t index, Liveness* life);
    void Release(int32_t index);
    [[gnu::noinline]] void ReleaseCold(int32_t index);
    void ReleaseDead();
    struct Busy;

    [[maybe_unused]] Engine& engine;
    uint32_t serial;
    TweenManager* previous;
    inline static TweenManager* current = nullptr;
    std::vector<std::unique_ptr<tween_detail::TweenNode[]>> hot;
    std::vector<std::unique_ptr<tween_detail::TweenCold[]>> cold;
    std::vector<int32_t> freeSlots;  // a stack of freeCount slots, with room for all of them
    size_t freeCount = 0;
    std::vector<Running> active;  // top-level, in start order
    std::vector<Entry> pending;  // made since the last update
    std::vector<int32_t> dead;   // killed while callbacks were on the stack; released when they return
    // Slots by the liveness of their object target, and by their plain key (tweens with an object
    // target are filed only under its liveness, as only Kill(object) reaches them).
    tween_detail::TweenTargetIndex byLife;
    tween_detail::TweenTargetIndex byKey;
    // The snapshots of the kills on the stack, each a range above the one that started it: a kill
    // callback may kill by target again.
    std::vector<Entry> killList;
    // Emptied lists with room, for sequences' children and shakes' offsets (see TakeShakeList).
    std::vector<std::vector<tween_detail::Child>> childStock;
    std::vector<std::vector<Vector3>> shakeStock;
    int32_t slotCount = 0;
    int live = 0;
    int busy = 0;
};

}  // namespace engine
