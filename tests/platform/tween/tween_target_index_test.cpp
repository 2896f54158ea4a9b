#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "platform/tween/tween_target_index.h"

using engine::tween_detail::TweenTargetIndex;

namespace {

std::set<int32_t> Filed(const TweenTargetIndex& index, const void* target) {
    std::set<int32_t> slots;
    index.ForEach(target, [&](int32_t slot) { EXPECT_TRUE(slots.insert(slot).second) << slot; });
    return slots;
}

// Slots filed, moved and taken out at random over many neighbouring targets (the table grows, its
// probe runs collide and are closed up again): every target lists exactly its own slots throughout.
TEST(TweenTargetIndexTest, ListsEachTargetsSlotsThroughGrowthAndRemoval) {
    constexpr int kSlots = 3000;
    constexpr int kTargets = 700;
    std::vector<double> targets(kTargets);  // neighbouring addresses, as fields of one object are
    TweenTargetIndex index;
    index.Resize(kSlots);
    std::vector<int> filedUnder(kSlots, -1);
    std::mt19937 random(19);
    for (int step = 0; step < 40000; ++step) {
        const int32_t slot = static_cast<int32_t>(random() % kSlots);
        index.Remove(slot);
        filedUnder[static_cast<size_t>(slot)] = -1;
        if (random() % 3 != 0) {
            // Mostly a few busy targets, like the turrets of a full grid; the rest spread wide.
            const int target =
                random() % 2 ? static_cast<int>(random() % 12) : static_cast<int>(random() % kTargets);
            index.Add(slot, &targets[static_cast<size_t>(target)]);
            filedUnder[static_cast<size_t>(slot)] = target;
        }
        if (step % 4000 != 3999) continue;
        std::map<int, std::set<int32_t>> expected;
        for (int32_t s = 0; s < kSlots; ++s)
            if (filedUnder[static_cast<size_t>(s)] >= 0)
                expected[filedUnder[static_cast<size_t>(s)]].insert(s);
        ASSERT_EQ(index.TargetCount(), expected.size()) << "step " << step;
        for (int target = 0; target < kTargets; ++target)
            ASSERT_EQ(Filed(index, &targets[static_cast<size_t>(target)]), expected[target])
                << "target " << target;
    }
    // Emptied, it keeps working: nothing listed, and new entries are found.
    for (int32_t s = 0; s < kSlots; ++s)
        index.Remove(s);
    EXPECT_EQ(index.TargetCount(), 0u);
    EXPECT_TRUE(Filed(index, &targets[3]).empty());
    index.Add(7, &targets[3]);
    EXPECT_EQ(Filed(index, &targets[3]), std::set<int32_t>{7});
    EXPECT_TRUE(Filed(index, nullptr).empty());
}

}  // namespace
