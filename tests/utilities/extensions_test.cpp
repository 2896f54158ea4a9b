/*
 * Checks the Extensions helpers against hand-worked results, from colour, text and number helpers
 * to random draws, scene objects, textures and routines. The fixture gives each test a host
 * component, which serves both as the owner of routines and as a sample component; the pure
 * helpers are called directly with literal inputs. Expected frame numbers follow from the step
 * length passed to Frames. Random helpers are judged by exact limits, by the set of values
 * reached, or by a share over thousands of draws with a tolerance in standard deviations.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/object/random.h"
#include "platform/object/scene_object.h"
#include "platform/object/time.h"
#include "platform/render/debug_lines.h"
#include "platform/routine/routine_scheduler.h"
#include "support/engine_fixture.h"
#include "utilities/extensions.h"
#include "utilities/routine_template.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

class Host : public engine::Behaviour {};

// GoogleTest builds a new fixture object for each test, so a host switched off in one test is not
// carried into the next.
class ExtensionsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host = engine::SceneObject::Create("host")->AddComponent<Host>();
    }
    Host* host = nullptr;
};

TEST_F(ExtensionsTest, WithAlphaLeavesTheOtherChannelsAloneForAnyAlpha) {
    // -2 and 7.5 lie outside the usual 0 to 1 and must still come through unclamped.
    for (float alpha : {0.0f, 0.5f, 1.0f, -2.0f, 7.5f}) {
        const Color c = Extensions::WithAlpha(Color(0.1f, 0.7f, 0.3f, 0.9f), alpha);
        EXPECT_EQ(c, Color(0.1f, 0.7f, 0.3f, alpha));
    }
}

TEST_F(ExtensionsTest, ShuffleOfTwoSwapsWithEqualChanceAndReturnsTheSameList) {
    engine::Random::Get().Seed(1234);
    int swapped = 0;
    // With 4000 fair draws the expected count is 2000 and the standard deviation sqrt(4000 * 0.5 *
    // 0.5), about 31.6, so roughly 1873 to 2127 is accepted.
    const int runs = 4000;
    for (int i = 0; i < runs; ++i) {
        std::vector<int> list{1, 2};
        std::vector<int>& back = Extensions::Shuffle(list);
        // Comparing addresses rules out a shuffled copy: the caller's own list must be the one
        // returned.
        ASSERT_EQ(&back, &list);
        swapped += list[0] == 2 ? 1 : 0;
    }
    // Four standard deviations either side of half.
    EXPECT_NEAR(swapped, runs / 2, 4 * 31.7);
    std::vector<int> one{5};
    EXPECT_EQ(Extensions::Shuffle(one), std::vector<int>{5});
    std::vector<int> many{1, 2, 3, 4, 5, 6, 7, 8};
    Extensions::Shuffle(many);
    // A multiset ignores order but keeps duplicates, so an element lost or doubled by the shuffle
    // would show.
    EXPECT_EQ(std::multiset<int>(many.begin(), many.end()), (std::multiset<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ExtensionsTest, WaitAllStartsEveryRoutineNowAndGoesOnWhenTheLastHasEnded) {
    std::vector<int> startedAt;
    // A lambda coroutine reads its captures through the lambda object, not from its own frame.
    // sleeper and caller are therefore named variables that outlive the routines made from them; a
    // temporary lambda would leave a suspended routine with dangling captures.
    auto sleeper = [&](float seconds) -> engine::Routine {
        startedAt.push_back(engine::Time::Get().frameCount);
        co_await engine::WaitForSeconds(seconds);
    };
    int continuedAt = -1;
    int emptyAt = -1;
    auto caller = [&]() -> engine::Routine {
        // An empty list must not cost a frame: emptyAt is still 0, the frame the caller started
        // in.
        co_await Extensions::WaitAll(host, {});
        emptyAt = engine::Time::Get().frameCount;
        co_await engine::NextFrame();
        std::vector<engine::SharedRoutine> both;
        both.emplace_back(sleeper(1));
        both.emplace_back(sleeper(3));
        // Both sleepers start in frame 1. At 0.25 s a frame the first ends at frame 5 and the
        // second at 1 + 12 = 13, and the wait ends with the later one. Run one after the other
        // they would need 4 s, until frame 17, which is beyond the 16 frames played.
        co_await Extensions::WaitAll(host, std::move(both));
        continuedAt = engine::Time::Get().frameCount;
    };
    engine::StartRoutine(*host, caller());
    EXPECT_EQ(emptyAt, 0);
    Frames(16, 0.25f);
    EXPECT_EQ(startedAt, (std::vector<int>{1, 1}));
    EXPECT_EQ(continuedAt, 13);  // 3 s after frame 1
}

TEST_F(ExtensionsTest, GetRandomStaysInItsRangeBothEndsIncluded) {
    // With both ends equal only one value is possible, so an exact float comparison is right.
    EXPECT_EQ(Extensions::GetRandom(Vector2{2, 2}), 2.0f);
    for (int i = 0; i < 200; ++i) {
        const float v = Extensions::GetRandom(Vector2{-1, 3});
        EXPECT_GE(v, -1.0f);
        EXPECT_LE(v, 3.0f);
    }
    // Each end is drawn only about once in 10^8 draws; these seeds (found by a search over the engine's
    // standard generator) reach one within their first draws.
    struct Case {
        uint32_t seed;
        int draws;
        float end;
    };
    for (const Case& c : {Case{10694, 746, 3.0f}, Case{308753, 244, -1.0f}}) {
        // Replaces the generator so that each case begins at the first draw of its seed. An
        // additional draw before the loop, or another way of turning the generator's output into a
        // float, would shift the sequence and could miss the end.
        game->GetRandom() = engine::Random(c.seed);
        bool reached = false;
        for (int i = 0; i < c.draws; ++i) reached = reached || Extensions::GetRandom(Vector2{-1, 3}) == c.end;
        EXPECT_TRUE(reached) << "seed " << c.seed << " never drew " << c.end;
    }
}

TEST_F(ExtensionsTest, FormatedDateTimeShowsTheLargestUnitUnpadded) {
    using namespace std::chrono;
    struct Case {
        Extensions::TimeSpan span;
        const char* spliter;
        std::string expected;
    };
    // 50 h 7 s is 2 days, 2 hours, 0 minutes and 7 seconds; hours stay unpadded beside days too.
    // Minutes appear even when zero, as in 0:59, and a part of a second is dropped, not rounded
    // up.
    for (const Case& c :
         {Case{hours(1) + minutes(2) + seconds(3), ":", "1:02:03"}, Case{seconds(59), ":", "0:59"},
          Case{minutes(12) + seconds(5), ":", "12:05"}, Case{hours(50) + seconds(7), ":", "2:2:00:07"},
          Case{minutes(3) + milliseconds(999), " - ", "3 - 00"}}) {
        EXPECT_EQ(Extensions::FormatedDateTime(c.span, c.spliter), c.expected);
    }
}

TEST_F(ExtensionsTest, DeclOfNumChoosesTheRussianPluralForm) {
    struct Case {
        int number;
        std::string expected;
    };
    // The last two digits count before the last one: 21 and 101 take the first form, but 11 and
    // 111 take the third. Endings 2 to 4 take the second form, except 12 and its like. The sign
    // stays in the text but does not affect the choice, so -21 goes as 21.
    for (const Case& c :
         {Case{1, "1 монета"}, Case{21, "21 монета"}, Case{101, "101 монета"}, Case{2, "2 монеты"},
          Case{22, "22 монеты"}, Case{104, "104 монеты"}, Case{0, "0 монет"}, Case{5, "5 монет"},
          Case{11, "11 монет"}, Case{12, "12 монет"}, Case{111, "111 монет"}, Case{119, "119 монет"},
          Case{-21, "-21 монета"}, Case{-12, "-12 монет"}}) {
        EXPECT_EQ(Extensions::DeclOfNum(c.number, "монета", "монеты", "монет"), c.expected) << c.number;
    }
    EXPECT_EQ(Extensions::DeclOfNum(3, "a", "b", "c", "[{1}:{0}]"), "[b:3]");
    // An index that the format cannot fill does not fail the call; the plain text of number and
    // word comes back.
    EXPECT_EQ(Extensions::DeclOfNum(3, "a", "b", "c", "{7}"), "3 b");
}

TEST_F(ExtensionsTest, RandomRangeWithoutNeverGivesTheExclusionAndReachesEveryOtherValue) {
    struct Case {
        int min, max, exclusion;
        std::set<int> values;
    };
    // max is exclusive, so 0 to 4 offers 0, 1, 2 and 3. Excluding 4 or 9 therefore removes
    // nothing.
    for (const Case& c : {Case{0, 4, 2, {0, 1, 3}}, Case{0, 4, 0, {1, 2, 3}}, Case{0, 4, 3, {0, 1, 2}},
                          Case{0, 4, 4, {0, 1, 2, 3}}, Case{0, 4, 9, {0, 1, 2, 3}}, Case{-3, -1, -3, {-2}}}) {
        // The sets must match exactly, so a value out of range and a value not reached both fail.
        // Missing a given one of four equally likely values in 400 draws has a chance of 0.75^400,
        // below 10^-49.
        std::set<int> seen;
        for (int i = 0; i < 400; ++i)
            seen.insert(Extensions::RandomRangeWithout(c.min, c.max, c.exclusion));
        EXPECT_EQ(seen, c.values) << c.min << ".." << c.max << " without " << c.exclusion;
    }
    // No value other than the exclusion exists: min comes back, at once.
    EXPECT_EQ(Extensions::RandomRangeWithout(5, 6, 5), 5);
    // An empty and a reversed range take the same way out, so min is returned even where it equals
    // the exclusion.
    EXPECT_EQ(Extensions::RandomRangeWithout(5, 5, 5), 5);
    EXPECT_EQ(Extensions::RandomRangeWithout(5, 3, 4), 5);
}

TEST_F(ExtensionsTest, RandomBoolAndSignFollowTheClampedProbability) {
    // At the limits the result must be certain, not merely likely: 1.5 counts as 1 and -1 as 0.
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(Extensions::RandomBool(1.5f));
        EXPECT_FALSE(Extensions::RandomBool(-1));
        EXPECT_EQ(Extensions::RandomSign(0), -1);
    }
    // Between the extremes the share of true (and of +1) is the probability: within 4.5 standard deviations.
    const int draws = 4000;
    for (float p : {0.1f, 0.25f, 0.5f, 0.8f}) {
        int trues = 0, plus = 0;
        for (int i = 0; i < draws; ++i) {
            trues += Extensions::RandomBool(p) ? 1 : 0;
            plus += Extensions::RandomSign(p) == 1 ? 1 : 0;
        }
        // For p = 0.5 this is 4.5 * sqrt(1000), about 142 either side of 2000; for p = 0.1 it is
        // 4.5 * sqrt(360), about 85 around 400.
        const double spread = 4.5 * std::sqrt(draws * p * (1 - p));
        EXPECT_NEAR(trues, draws * p, spread) << "RandomBool(" << p << ")";
        EXPECT_NEAR(plus, draws * p, spread) << "RandomSign(" << p << ")";
    }
    const Color c = Extensions::RandomColor();
    EXPECT_EQ(c.a, 1.0f);
    EXPECT_GE(c.r, 0.0f);
    EXPECT_LE(c.b, 1.0f);
}

TEST_F(ExtensionsTest, RemapClampsTruncatesAndTreatsAZeroRangeAsItsStart) {
    EXPECT_FLOAT_EQ(Extensions::Remap(5.0f, 0.0f, 10.0f, 100.0f, 200.0f), 150);
    EXPECT_FLOAT_EQ(Extensions::Remap(-5.0f, 0.0f, 10.0f, 100.0f, 200.0f), 100);
    // Clamping also holds for a target range that runs downwards: 15 counts as 10 and gives the
    // end value 100.
    EXPECT_FLOAT_EQ(Extensions::Remap(15.0f, 0.0f, 10.0f, 200.0f, 100.0f), 100);
    // An input range from 2 to 2 has no width to divide by, so the start of the target range is
    // the answer.
    EXPECT_FLOAT_EQ(Extensions::Remap(3.0f, 2.0f, 2.0f, 7.0f, 9.0f), 7);
    // The int form cuts toward zero: 10 / 3 gives 3 and -10 / 3 gives -3, where rounding down
    // would give -4.
    EXPECT_EQ(Extensions::Remap(1, 0, 3, 0, 10), 3);
    EXPECT_EQ(Extensions::Remap(1, 0, 3, 0, -10), -3);
}

TEST_F(ExtensionsTest, TextHelpers) {
    // Only the first match is removed.
    EXPECT_EQ(Extensions::Remove("level-level", "level"), "-level");
    EXPECT_EQ(Extensions::Remove("coins", "gems"), "coins");
    EXPECT_EQ(Extensions::UppercaseWords("hello big  world"), "Hello Big  World");
    // Cyrillic letters take two bytes each in UTF-8, so changing case byte by byte would not do
    // here.
    EXPECT_EQ(Extensions::UppercaseWords("новый уровень ёлка"), "Новый Уровень Ёлка");
    // Only a space begins a new word, so the b after the hyphen stays small.
    EXPECT_EQ(Extensions::UppercaseWords("a-b c1 2d"), "A-b C1 2d");
    // The minus goes with its number while the spaces around it stay, which leaves one at the end.
    EXPECT_EQ(Extensions::RemoveNumbers("Level-12 done 3"), "Level done ");
}

TEST_F(ExtensionsTest, TimestampsAndSecondsSinceYearOne) {
    const Extensions::DateTime epoch{};
    // From 1 January of year 1 to 1 January 1970 there are 719162 days; times 86400 this is
    // 62135596800 s.
    EXPECT_EQ(Extensions::InSeconds(epoch), 62135596800LL);
    EXPECT_EQ(Extensions::ConvertToTimestamp(Extensions::ConvertFromTimestamp(1700000000)), 1700000000);
    EXPECT_EQ(Extensions::ConvertToTimestamp(Extensions::ConvertFromTimestamp(-5)), -5);
    EXPECT_EQ(Extensions::InSeconds(Extensions::ConvertFromTimestamp(10)), 62135596810LL);
    // Far beyond 2038 the whole seconds no longer fit an int: the nearest end comes back, not garbage.
    EXPECT_EQ(Extensions::ConvertToTimestamp(epoch + std::chrono::hours(24 * 365 * 100)), INT32_MAX);
}

TEST_F(ExtensionsTest, SwitchingObjectsOnAndOffThroughComponentsEndsTheirRoutines) {
    int calls = 0;
    // The first call comes at once, so calls is already 1 when the host goes off. Had the routine
    // survived, the four frames after switching on would have added four more.
    RoutineTemplate::RepeatRoutine(host, 0.25f, [&](int) { ++calls; });
    Extensions::SetInactive(host);
    EXPECT_FALSE(host->GetSceneObject().ActiveSelf());
    Extensions::SetActive(host);
    Frames(4, 0.25f);
    EXPECT_EQ(calls, 1);
    Extensions::SetInactive(&host->GetSceneObject());
    EXPECT_FALSE(host->GetSceneObject().ActiveSelf());
    Extensions::SetActive(&host->GetSceneObject());
    EXPECT_TRUE(host->GetSceneObject().ActiveInHierarchy());
}

TEST_F(ExtensionsTest, TransformHelpers) {
    auto* parent = engine::SceneObject::Create("parent");
    parent->GetTransform().SetPosition(Vector3{5, 0, 0});
    parent->GetTransform().SetEulerAngles(Vector3{0, 90, 0});
    auto* child = engine::SceneObject::Create("child");
    child->GetTransform().SetPosition(Vector3{1, 2, 3});
    // The child takes over the parent's place: its own position of 1, 2, 3 is dropped, not kept in
    // world space.
    Extensions::SetToParent(&child->GetTransform(), &parent->GetTransform());
    EXPECT_EQ(child->GetTransform().Parent(), &parent->GetTransform());
    EXPECT_EQ(child->GetTransform().LocalPosition(), Vector3{0});
    EXPECT_EQ(child->GetTransform().LocalRotation(), engine::math::kIdentity);
    auto* grandchild = engine::SceneObject::Create("grandchild", &child->GetTransform());
    EXPECT_EQ(Extensions::GetParentsCount(&grandchild->GetTransform()), 2);
    EXPECT_EQ(Extensions::GetParentsCount(&parent->GetTransform()), 0);
    engine::SceneObject::Create("second", &parent->GetTransform());
    // The grandchild goes with its parent, and the child count must be 0 at once, with no frame in
    // between.
    Extensions::DestroyAllChild(&parent->GetTransform());
    EXPECT_EQ(parent->GetTransform().ChildCount(), 0);
    EXPECT_TRUE(grandchild->IsDestroyed());
    EXPECT_FALSE(parent->IsDestroyed());
}

TEST_F(ExtensionsTest, LayerMasks) {
    // Bit 31 is the sign bit, so this mask is a negative int and the helpers must test bits, not
    // compare magnitudes.
    const int mask = (1 << 0) | (1 << 5) | (1 << 31);
    EXPECT_TRUE(Extensions::Includes(mask, 5));
    EXPECT_TRUE(Extensions::Includes(mask, 31));
    EXPECT_TRUE(Extensions::Excludes(mask, 4));
    // -1 has every bit set, yet a layer outside 0 to 31 is not included; shifting an int by such
    // an amount would be undefined.
    EXPECT_FALSE(Extensions::Includes(-1, 32));
    EXPECT_FALSE(Extensions::Includes(-1, -1));
}

TEST_F(ExtensionsTest, InsetsAndVectorShortcuts) {
    auto* panel = engine::SceneObject::CreateWith<engine::RectTransform>("panel");
    auto* r = Extensions::GetRectTransform(&panel->GetTransform());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Extensions::GetRectTransform(host), nullptr);
    r->SetAnchorMin(Vector2{0, 0});
    r->SetAnchorMax(Vector2{1, 1});
    // Each setter returns the transform it was given, so the calls nest and run from the inside
    // out. Left and bottom go into OffsetMin as they are; right and top go into OffsetMax negated,
    // because an inset from those edges points in the minus direction.
    EXPECT_EQ(Extensions::SetTop(
                  Extensions::SetRight(Extensions::SetBottom(Extensions::SetLeft(r, 10), 20), 30), 40),
              r);
    EXPECT_EQ(r->OffsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(r->OffsetMax(), (Vector2{-30, -40}));
    Extensions::SetLeft(r, 5);
    EXPECT_EQ(r->OffsetMin(), (Vector2{5, 20}));
    EXPECT_EQ(r->OffsetMax(), (Vector2{-30, -40}));

    EXPECT_EQ(Extensions::Abs(Vector3{-1, 2, -3}), (Vector3{1, 2, 3}));
    EXPECT_EQ(Extensions::FloorToInt(Vector2{-0.5f, 1.5f}), (glm::ivec2{-1, 1}));
    EXPECT_EQ(Extensions::CeilToInt(Vector3{-0.5f, 1.2f, 2}), (glm::ivec3{0, 2, 2}));
    // Halves go to the even neighbour: 0.5 gives 0, 1.5 gives 2 and -2.5 gives -2.
    EXPECT_EQ(Extensions::RoundToInt(Vector3{0.5f, 1.5f, -2.5f}), (glm::ivec3{0, 2, -2}));
    EXPECT_EQ(Extensions::RoundToInt(Vector2{2.5f, 2.6f}), (glm::ivec2{2, 3}));
    EXPECT_EQ(Extensions::WithY(Vector3{1, 2, 3}, 9), (Vector3{1, 9, 3}));
    EXPECT_EQ(Extensions::AddZ(Vector3{1, 2, 3}, 1), (Vector3{1, 2, 4}));
    EXPECT_EQ(Extensions::AddX(Vector2{1, 2}, 1), (Vector2{2, 2}));
    EXPECT_EQ(Extensions::YtoZ(Vector2{4, 5}), (Vector3{4, 0, 5}));
}

TEST_F(ExtensionsTest, ImageCopiesOfARegionAndResizedCopies) {
    engine::Texture texture(4, 4, Color::Black());
    texture.SetPixel(2, 1, Color::Red());
    // The copy starts at column 2, row 1, so the red pixel lands at 0, 0.
    auto region = Extensions::CreateReadableTexture(texture, 2, 1, 2, 2);
    ASSERT_EQ(region->Width(), 2);
    ASSERT_EQ(region->Height(), 2);
    EXPECT_EQ(region->GetPixel(0, 0), Color::Red());
    EXPECT_EQ(region->GetPixel(1, 1), Color::Black());
    // From 3, 3 only one pixel is left in a 4 by 4 texture, so the 5 by 5 request is cut to 1 by
    // 1.
    auto clipped = Extensions::CreateReadableTexture(texture, 3, 3, 5, 5);
    EXPECT_EQ(clipped->Width(), 1);
    EXPECT_EQ(clipped->Height(), 1);
    engine::Sprite sprite("red corner", &texture, engine::PixelRect{2, 1, 2, 2});
    auto fromSprite = Extensions::CreateReadableTexture(sprite);
    ASSERT_NE(fromSprite, nullptr);
    EXPECT_EQ(fromSprite->Width(), 2);
    EXPECT_EQ(fromSprite->GetPixel(0, 0), Color::Red());
    auto resized = Extensions::MyResize(texture, 8, 2);
    EXPECT_EQ(resized->Width(), 8);
    EXPECT_EQ(resized->Height(), 2);
    EXPECT_EQ(texture.Width(), 4);
    // A width of 0 is no usable size; the result keeps the source width of 4.
    auto same = Extensions::MyResize(texture, 0, 3);
    EXPECT_EQ(same->Width(), 4);
}

TEST_F(ExtensionsTest, DrawLineShowsForTheFrameItWasDrawnIn) {
    Frame();
    Extensions::DrawLine(Vector3{0}, Vector3{1, 0, 0}, 2);
    ASSERT_EQ(engine::DebugLines::Get().Lines().size(), 1u);
    EXPECT_EQ(engine::DebugLines::Get().Lines()[0].width, 2.0f);
    Frame();
    EXPECT_TRUE(engine::DebugLines::Get().Lines().empty());
}

}  // namespace
