// Recycled blocks: what is given back is handed out again for its size class, per thread, and objects made
// in recycled memory never revive an old object's references.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/object/block_pool.h"
#include "platform/object/data_asset.h"
#include "platform/object/ref.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

TEST(BlockPool, AGivenBackBlockServesTheNextRequestOfItsSizeClassOnly) {
    if (!BlockPool::Recycles()) GTEST_SKIP() << "the sanitizer build sends every block to the heap";
    void* a = BlockPool::Take(40);
    BlockPool::Give(a, 40);
    void* other = BlockPool::Take(8);
    EXPECT_NE(other, a) << "a smaller class has lists of its own";
    void* again = BlockPool::Take(33);
    EXPECT_EQ(again, a) << "33 to 48 bytes share one class";
    BlockPool::Give(again, 33);
    BlockPool::Give(other, 8);
}

TEST(BlockPool, LargeBlocksAreNotKept) {
    const size_t before = BlockPool::KeptHere();
    BlockPool::Give(BlockPool::Take(BlockPool::kLargest + 1), BlockPool::kLargest + 1);
    EXPECT_EQ(BlockPool::KeptHere(), before);
}

TEST(BlockPool, BlocksGivenBackOnAnotherThreadStayThereAndGoWhenItEnds) {
    std::vector<void*> blocks;
    for (int i = 0; i < 100; ++i)
        blocks.push_back(BlockPool::Take(64));
    size_t keptThere = 0;
    std::thread other([&] {
        for (void* b : blocks)
            BlockPool::Give(b, 64);
        keptThere = BlockPool::KeptHere();
        // Handed out again over there, written over in full: each is a whole block of its class.
        for (int i = 0; i < 100; ++i) {
            auto* p = static_cast<unsigned char*>(BlockPool::Take(64));
            for (int k = 0; k < 64; ++k)
                p[k] = static_cast<unsigned char>(k);
            BlockPool::Give(p, 64);
        }
    });
    other.join();
    EXPECT_EQ(keptThere, BlockPool::Recycles() ? 100u : 0u);
}

// A burst bigger than the kept floor (a full field cleared and built again) comes back from the kept blocks
// the second time, yet nothing is kept beyond what was out at once. Runs on a thread of its own so the
// lists start empty.
TEST(BlockPool, ABurstClearedAndMadeAgainIsServedFromKeptBlocksUpToItsOwnSize) {
    if (!BlockPool::Recycles()) GTEST_SKIP() << "the sanitizer build sends every block to the heap";
    constexpr size_t kSize = 96;
    constexpr size_t kBurst = 4000;  // 375 KB: three times the floor of the class
    size_t keptAfterFirst = 0, keptAfterSecond = 0, reused = 0, keptAfterStray = 0;
    std::thread worker([&] {
        std::vector<void*> burst;
        for (size_t i = 0; i < kBurst; ++i)
            burst.push_back(BlockPool::Take(kSize));
        std::unordered_set<void*> first(burst.begin(), burst.end());
        for (void* b : burst)
            BlockPool::Give(b, kSize);
        keptAfterFirst = BlockPool::KeptHere();
        burst.clear();
        for (size_t i = 0; i < kBurst; ++i)
            burst.push_back(BlockPool::Take(kSize));
        for (void* b : burst)
            reused += first.count(b);
        for (void* b : burst)
            BlockPool::Give(b, kSize);
        keptAfterSecond = BlockPool::KeptHere();
        // A block that never went out here finds the list full: it goes to the heap.
        BlockPool::Give(::operator new(kSize), kSize);
        keptAfterStray = BlockPool::KeptHere();
    });
    worker.join();
    EXPECT_EQ(keptAfterFirst, kBurst);
    EXPECT_EQ(reused, kBurst) << "the second burst is made from the first one's blocks";
    EXPECT_EQ(keptAfterSecond, kBurst);
    EXPECT_EQ(keptAfterStray, kBurst);
}

class Note : public DataAsset {};

// A reference outlives its object; the next object may take the very same memory, and the reference
// must still read as none.
TEST_F(EngineTest, AnObjectMadeInAnOldOnesMemoryDoesNotReviveItsReferences) {
    auto* old = new Note();
    Ref<Note> ref(old);
    const auto where = reinterpret_cast<std::uintptr_t>(old);
    delete old;
    std::vector<Note*> fresh;
    for (int i = 0; i < 8; ++i)
        fresh.push_back(new Note());
    EXPECT_TRUE(ref.Get() == nullptr);
    EXPECT_TRUE(ref.WasDestroyed());
    if (BlockPool::Recycles()) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(fresh.front()), where) << "the memory came back";
    }
    for (Note* n : fresh) {
        EXPECT_FALSE(n->IsDestroyed());
        EXPECT_NE(n->GetLiveness(), nullptr);
        delete n;
    }
}

}  // namespace
