#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

#include "platform/physics/physics_grid.h"

using namespace engine;

namespace {

using CellKey = std::tuple<int, int, int>;

// The grid beside a plain map of what each cell should list, checked cell by cell.
struct GridCheck {
    PhysicsGrid grid{2.0f};
    std::map<CellKey, std::vector<uint32_t>> expected;

    void Put(uint32_t item, const glm::ivec3& c) {
        grid.Insert(item, {c, c});
        expected[{c.x, c.y, c.z}].push_back(item);
    }
    void Take(uint32_t item, const glm::ivec3& c) {
        grid.Remove(item, {c, c});
        auto& list = expected[{c.x, c.y, c.z}];
        list.erase(std::find(list.begin(), list.end(), item));
    }
    std::vector<uint32_t> Listed(const glm::ivec3& c) const {
        std::vector<uint32_t> got;
        grid.VisitCell(c, [&](uint32_t item) { got.push_back(item); });
        std::sort(got.begin(), got.end());
        return got;
    }
    void ExpectAll() const {
        for (const auto& [key, items] : expected) {
            const glm::ivec3 c{std::get<0>(key), std::get<1>(key), std::get<2>(key)};
            std::vector<uint32_t> want = items;
            std::sort(want.begin(), want.end());
            ASSERT_EQ(Listed(c), want) << c.x << "," << c.y << "," << c.z;
        }
    }
    // A walk over a block of cells lists what their cells list, one by one.
    void ExpectBlock(const GridRange& r) const {
        std::vector<uint32_t> got, want;
        grid.ForEachItem(r, [&](uint32_t item) { got.push_back(item); });
        for (int z = r.lo.z; z <= r.hi.z; ++z)
            for (int y = r.lo.y; y <= r.hi.y; ++y)
                for (int x = r.lo.x; x <= r.hi.x; ++x) {
                    const auto cell = Listed({x, y, z});
                    want.insert(want.end(), cell.begin(), cell.end());
                }
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        ASSERT_EQ(got, want) << r.lo.x << "," << r.lo.z << " to " << r.hi.x << "," << r.hi.z;
    }
};

// The grid changes how it stores cells as a scene spreads out and fills in again; what each cell lists
// must not change with it.
TEST(PhysicsGridTest, CellsKeepTheirItemsWhileTheStorageChanges) {
    GridCheck g;
    // Two far corners: too thin a scene for a flat array over its bounds.
    g.Put(1, {0, 0, 0});
    g.Put(2, {300, 0, 300});
    g.Put(3, {300, 0, 300});
    g.ExpectAll();
    g.ExpectBlock({{-1, 0, -1}, {1, 0, 1}});  // hashed
    EXPECT_TRUE(g.Listed({150, 0, 150}).empty());
    EXPECT_TRUE(g.Listed({-1, 0, 0}).empty());
    // Fill a block until the used cells are dense enough again, with more items than a cell keeps inline.
    uint32_t next = 10;
    for (int z = 0; z < 120; ++z)
        for (int x = 0; x < 120; ++x)
            g.Put(next++, {x, 0, z});
    for (uint32_t k = 0; k < 6; ++k)
        g.Put(next++, {5, 0, 7});
    g.ExpectAll();
    // Inside the flat array, across its edge, and past it.
    for (const GridRange& r : {GridRange{{4, 0, 6}, {6, 0, 8}}, GridRange{{-2, 0, -1}, {1, 0, 2}},
                               GridRange{{118, -1, 118}, {121, 1, 121}}, GridRange{{5, 0, 7}, {5, 0, 7}}})
        g.ExpectBlock(r);
    // A crowd leaves its cell for another: the overflow list it gave back serves the new cell.
    for (uint32_t k = 0; k < 6; ++k) {
        g.Take(next - 1 - k, {5, 0, 7});
        g.Put(next - 1 - k, {9, 0, 2});
    }
    g.ExpectAll();
    g.Take(1, {0, 0, 0});
    g.Take(12, {2, 0, 0});
    g.Take(3, {300, 0, 300});
    g.ExpectAll();
    EXPECT_EQ(g.grid.UsedCells(), (GridRange{{0, 0, 0}, {300, 0, 300}}));
}

TEST(PhysicsGridTest, FlatArrayGrowsOnEverySideAndAlongEveryAxis) {
    GridCheck g;
    const glm::ivec3 cells[] = {{0, 0, 0},  {-7, 0, 0}, {9, 0, 0},    {0, -5, 0}, {0, 4, 0},
                                {0, 0, -6}, {0, 0, 8},  {-7, -5, -6}, {9, 4, 8},  {3, 1, -2}};
    uint32_t item = 1;
    for (const glm::ivec3& c : cells) {
        g.Put(item++, c);
        g.ExpectAll();
    }
    EXPECT_EQ(g.grid.UsedCells(), (GridRange{{-7, -5, -6}, {9, 4, 8}}));
    // Blocks inside the flat array over one layer and over several.
    for (const glm::ivec3& c :
         {glm::ivec3{1, 1, 0}, glm::ivec3{0, 2, 1}, glm::ivec3{1, 0, 1}, glm::ivec3{2, 1, -1}})
        g.Put(item++, c);
    for (const GridRange& r : {GridRange{{-1, 1, -2}, {3, 1, 1}}, GridRange{{-1, -1, -2}, {3, 2, 1}},
                               GridRange{{0, 0, 0}, {1, 2, 1}}})
        g.ExpectBlock(r);
}

// A ray walking cells visits those it crosses, nearest first, in either storage.
TEST(PhysicsGridTest, RayVisitsTheCellsItCrossesInOrder) {
    for (const bool spread : {false, true}) {
        PhysicsGrid grid(2.0f);
        for (int x = 0; x < 6; ++x)
            grid.Insert(static_cast<uint32_t>(x), {{x, 0, 0}, {x, 0, 0}});
        if (spread) grid.Insert(99, {{400, 0, 400}, {400, 0, 400}});
        struct Visitor {
            std::vector<uint32_t>& seen;
            void operator()(uint32_t item) const { seen.push_back(item); }
            float Limit() const { return 1e30f; }
        };
        std::vector<uint32_t> seen;
        // From cell 1 towards +x, boundaries every 2 units starting 1 unit ahead, for 6 units.
        grid.VisitRay({1, 0, 0}, {1, 0, 0}, {1.0f, 1e30f, 1e30f}, {2.0f, 0, 0}, 6.0f, Visitor{seen});
        EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 3, 4})) << (spread ? "hashed" : "flat");
    }
}

// Moving an item between two ranges touches only the cells they do not share; afterwards every cell lists
// what a Remove from the old range and an Insert into the new one leave, whichever storage holds them.
TEST(PhysicsGridTest, MoveBetweenRangesListsWhatRemoveAndInsertWould) {
    struct Case {
        const char* name;
        GridRange from, to;
    };
    const Case cases[] = {
        {"one cell along x", {{0, 0, 0}, {1, 0, 1}}, {{1, 0, 0}, {2, 0, 1}}},
        {"back along z", {{0, 0, 0}, {1, 0, 1}}, {{0, 0, -1}, {1, 0, 0}}},
        {"diagonally", {{0, 0, 0}, {1, 1, 1}}, {{1, 1, 1}, {2, 2, 2}}},
        {"grows", {{0, 0, 0}, {0, 0, 0}}, {{-1, 0, -1}, {1, 0, 1}}},
        {"shrinks", {{-1, 0, -1}, {1, 0, 1}}, {{0, 0, 0}, {0, 0, 0}}},
        {"far away", {{0, 0, 0}, {1, 0, 1}}, {{30, 0, 30}, {31, 0, 31}}},
        {"into the hash", {{0, 0, 0}, {1, 0, 1}}, {{90000, 0, 90000}, {90001, 0, 90001}}},
        {"to oversized", {{0, 0, 0}, {1, 0, 1}}, {{-5, 0, -5}, {5, 0, 5}}},
        {"from oversized", {{-5, 0, -5}, {5, 0, 5}}, {{0, 0, 0}, {1, 0, 1}}},
    };
    for (const Case& c : cases) {
        PhysicsGrid moved(2.0f), fresh(2.0f);
        // Neighbours in and around both ranges, so that erasing from shared lists is tested too.
        for (PhysicsGrid* g : {&moved, &fresh}) {
            for (uint32_t n = 0; n < 6; ++n)
                g->Insert(100 + n, {{static_cast<int>(n) - 2, 0, 0}, {static_cast<int>(n) - 1, 1, 1}});
            g->Insert(7, c.from);
        }
        moved.Move(7, c.from, c.to);
        fresh.Remove(7, c.from);
        fresh.Insert(7, c.to);
        const auto listed = [](const PhysicsGrid& g, const glm::ivec3& cell) {
            std::vector<uint32_t> got;
            g.VisitCell(cell, [&](uint32_t item) { got.push_back(item); });
            std::sort(got.begin(), got.end());
            return got;
        };
        for (const GridRange& r : {c.from, c.to, GridRange{{-3, 0, -1}, {4, 1, 2}}}) {
            if (PhysicsGrid::IsOversized(r)) continue;
            for (int z = r.lo.z; z <= r.hi.z; ++z)
                for (int y = r.lo.y; y <= r.hi.y; ++y)
                    for (int x = r.lo.x; x <= r.hi.x; ++x)
                        ASSERT_EQ(listed(moved, {x, y, z}), listed(fresh, {x, y, z}))
                            << c.name << " at " << x << "," << y << "," << z;
        }
        std::vector<uint32_t> a = moved.Oversized(), b = fresh.Oversized();
        EXPECT_EQ(a, b) << c.name;
    }
}

}  // namespace

// A moved collider's range is first checked by a quick look that never floors: whenever it says a range
// RangeOf could give stands, RangeOf must give that very range, at cell edges, around the floor's
// half-height offset, far out at the clamp and for coordinates that are no number. For ordinary coordinates
// it must say so.
TEST(PhysicsGridTest, QuickRangeLookAgreesWithRangeOf) {
    const PhysicsGrid grid(2.0f);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float below = std::nextafter(2.0f, 0.0f), above = std::nextafter(2.0f, 4.0f);
    const float far = 2.0f * static_cast<float>(PhysicsGrid::kCoordLimit);
    // 4 and -4 are floors of cells along y (8 tall, floors half a height below zero).
    const float lows[] = {0.5f, 2.0f,    below, above,       -below, -2.0f,  4.0f, -4.0f, 3.999999f, -0.0f,
                          far,  far + 2, -far,  -far - 2.0f, 1e30f,  -1e30f, inf,  -inf,  nan};
    for (float lo : lows) {
        for (float size : {0.0f, 0.5f, 1.0f, 2.0f}) {
            for (int axis = 0; axis < 3; ++axis) {
                Aabb box{{0.25f, 0.25f, 0.25f}, {0.75f, 0.75f, 0.75f}};
                box.min[axis] = lo;
                box.max[axis] = lo + size;
                const GridRange exact = grid.RangeOf(box);
                const bool ordinary = std::isfinite(lo) && std::fabs(lo) < 1e6f;
                // The range itself, and ranges one cell off at either end along the changed axis.
                for (int shift = -1; shift <= 1; ++shift) {
                    for (int end = 0; end < 2; ++end) {
                        GridRange r = exact;
                        (end == 0 ? r.lo : r.hi)[axis] += shift;
                        const auto clamped = [](int cell) {
                            return cell >= -PhysicsGrid::kCoordLimit && cell <= PhysicsGrid::kCoordLimit;
                        };
                        if (!clamped(r.lo[axis]) || !clamped(r.hi[axis])) continue;
                        const bool kept = grid.Keeps(r, box);
                        if (kept) {
                            EXPECT_EQ(r, exact) << "axis " << axis << " from " << lo << " size " << size;
                        }
                        if (ordinary && shift == 0) {
                            EXPECT_TRUE(kept) << "axis " << axis << " from " << lo << " size " << size;
                        }
                    }
                }
            }
        }
    }
}
