// The tween callback keeps small callables inside and big ones on the heap; either way a move hands the
// callable over whole, every copy made is destroyed exactly once, and empty inputs make empty callbacks.
#include "platform/tween/tween_callback.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace {

using engine::TweenCallback;

template <std::size_t Bytes>
struct Counted {
    std::shared_ptr<int> calls;
    std::array<unsigned char, Bytes> payload{};
    void operator()() const { ++*calls; }
};

template <typename F>
void CheckHandOverAndRelease(F make) {
    auto calls = std::make_shared<int>(0);
    {
        TweenCallback a(make(calls));
        ASSERT_TRUE(a);
        a();
        TweenCallback b(std::move(a));
        EXPECT_FALSE(a) << "a moved-from callback is empty";
        b();
        TweenCallback c;
        c = std::move(b);
        c();
        EXPECT_EQ(*calls, 3);
        EXPECT_EQ(calls.use_count(), 2) << "exactly one live copy of the callable";
        c = nullptr;
        EXPECT_FALSE(c);
        EXPECT_EQ(calls.use_count(), 1) << "clearing destroys the callable";
        c = TweenCallback(make(calls));
    }
    EXPECT_EQ(calls.use_count(), 1) << "the destructor releases the callable";
}

TEST(TweenCallbackTest, SmallAndBigCallablesAreHandedOverWholeAndReleasedOnce) {
    CheckHandOverAndRelease([](std::shared_ptr<int> c) { return Counted<8>{std::move(c)}; });
    CheckHandOverAndRelease([](std::shared_ptr<int> c) { return Counted<200>{std::move(c)}; });
    CheckHandOverAndRelease(
        [](std::shared_ptr<int> c) { return std::function<void()>(Counted<8>{std::move(c)}); });
}

TEST(TweenCallbackTest, EmptyInputsMakeEmptyCallbacks) {
    EXPECT_FALSE(TweenCallback());
    EXPECT_FALSE(TweenCallback(nullptr));
    EXPECT_FALSE(TweenCallback(std::function<void()>()));
    void (*none)() = nullptr;
    EXPECT_FALSE(TweenCallback(none));
    EXPECT_TRUE(TweenCallback([] {}));
}

}  // namespace
