// Answers kept by type-info address: every type keeps its own answer through the table's growth, and a
// registry that only remembers what it found still finds a type registered after it was asked about.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "platform/object/type_memo.h"
#include "platform/object/type_registry.h"

using namespace engine;

namespace {

template <int N>
struct Tag {};

template <int... N>
void RememberAll(TypeMemo<int>& memo, std::integer_sequence<int, N...>) {
    (memo.Remember(typeid(Tag<N>), N * 10), ...);
}

template <int... N>
int CountRight(const TypeMemo<int>& memo, std::integer_sequence<int, N...>) {
    return ((memo.Find(typeid(Tag<N>)) != nullptr && *memo.Find(typeid(Tag<N>)) == N * 10 ? 1 : 0) + ...);
}

TEST(TypeMemo, KeepsEveryAnswerThroughGrowthAndOverwrites) {
    TypeMemo<int> memo;
    EXPECT_EQ(memo.Find(typeid(int)), nullptr) << "an empty memo knows nothing";
    constexpr int kTypes = 150;  // well past the first table's half
    RememberAll(memo, std::make_integer_sequence<int, kTypes>{});
    EXPECT_EQ(CountRight(memo, std::make_integer_sequence<int, kTypes>{}), kTypes);
    EXPECT_EQ(memo.Find(typeid(double)), nullptr);
    memo.Remember(typeid(Tag<7>), -1);
    ASSERT_NE(memo.Find(typeid(Tag<7>)), nullptr);
    EXPECT_EQ(*memo.Find(typeid(Tag<7>)), -1) << "a second answer replaces the first";
}

struct Shape {
    virtual ~Shape() = default;
};
struct Circle : Shape {};
struct Square : Shape {};

TEST(TypeMemo, RegistryFindsATypeRegisteredAfterItWasAskedAbout) {
    TypeRegistry<Shape> registry;
    registry.Register<Circle>("Circle");
    const Circle circle;
    const Square square;
    ASSERT_NE(registry.EntryOf(circle), nullptr);
    EXPECT_EQ(registry.EntryOf(circle)->name, "Circle");
    EXPECT_EQ(registry.EntryOf(circle), registry.EntryOf(circle))
        << "the remembered answer is the same entry";
    EXPECT_EQ(registry.EntryOf(square), nullptr);
    registry.Register<Square>("Square");
    ASSERT_NE(registry.EntryOf(square), nullptr) << "a miss is not remembered";
    EXPECT_EQ(registry.EntryOf(square)->name, "Square");
    EXPECT_EQ(registry.EntryOf(circle)->name, "Circle") << "entries added later leave earlier answers right";
}

}  // namespace
