// A tween's callback: like std::function<void()>, but a callable of up to 64 bytes lives inside it, so the
// usual callbacks (a few pointers and numbers captured) cost no allocation when set in play.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

class TweenCallback {
public:
    TweenCallback() noexcept = default;
    TweenCallback(std::nullptr_t) noexcept {}  // NOLINT: nullptr clears, as with std::function

    template <typename F, typename Fn = std::decay_t<F>,
              typename = std::enable_if_t<!std::is_same_v<Fn, TweenCallback> && std::is_invocable_v<Fn&>>>
    TweenCallback(F&& f) {  // NOLINT: any callable converts, as with std::function
        // An empty std::function or a null function pointer makes an empty callback.
        if constexpr (std::is_constructible_v<bool, const Fn&>) {
            if (!static_cast<bool>(f)) return;
        }
        if constexpr (kFitsInside<Fn>) {
            target = ::new (static_cast<void*>(buffer)) Fn(std::forward<F>(f));
            ops = &kInsideOps<Fn>;
        } else {
            target = new Fn(std::forward<F>(f));
            ops = &kOutsideOps<Fn>;
        }
    }

    TweenCallback(TweenCallback&& other) noexcept { TakeFrom(other); }
    TweenCallback& operator=(TweenCallback&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    TweenCallback& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    TweenCallback(const TweenCallback&) = delete;
    TweenCallback& operator=(const TweenCallback&) = delete;
    ~TweenCallback() { Reset(); }

    explicit operator bool() const noexcept { return ops != nullptr; }
    void operator()() const { ops->invoke(target); }

private:
    static constexpr std::size_t kInside = 64;

    struct Ops {
        void (*invoke)(void* target);
        // Moves the callable to `to` (inside storage) and returns where it is now; for one kept on the heap
        // the pointer itself moves.
        void* (*relocate)(void* target, void* to) noexcept;
        void (*destroy)(void* target) noexcept;
    };

    template <typename Fn>
    static constexpr bool kFitsInside =
        sizeof(Fn) <= kInside &&
        alignof(Fn) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<Fn>;

    template <typename Fn>
    static constexpr Ops kInsideOps = {
        [](void* t) { (*static_cast<Fn*>(t))(); },
        [](void* t, void* to) noexcept -> void* {
            Fn* moved = ::new (to) Fn(std::move(*static_cast<Fn*>(t)));
            static_cast<Fn*>(t)->~Fn();
            return moved;
        },
        [](void* t) noexcept { static_cast<Fn*>(t)->~Fn(); },
    };
    template <typename Fn>
    static constexpr Ops kOutsideOps = {
        [](void* t) { (*static_cast<Fn*>(t))(); },
        [](void* t, void*) noexcept -> void* { return t; },
        [](void* t) noexcept { delete static_cast<Fn*>(t); },
    };

    void TakeFrom(TweenCallback& other) noexcept {
        if (!other.ops) return;
        ops = other.ops;
        target = ops->relocate(other.target, buffer);
        other.ops = nullptr;
        other.target = nullptr;
    }
    void Reset() noexcept {
        if (ops) ops->destroy(target);
        ops = nullptr;
        target = nullptr;
    }

    alignas(std::max_align_t) unsigned char buffer[kInside];
    const Ops* ops = nullptr;
    void* target = nullptr;
};

}  // namespace engine
