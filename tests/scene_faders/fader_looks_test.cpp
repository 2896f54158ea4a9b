// The cloud, square, wave and panel covers: their timing, the grids they build once, and what an
// interrupting request or an immediate change leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/object/random.h"
#include "platform/object/scene_object.h"
#include "platform/object/time.h"
#include "platform/render/screen.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "scene_faders/fader_cloud_animation.h"
#include "scene_faders/fader_random_square_animation.h"
#include "scene_faders/fader_up_to_down_animation.h"
#include "scene_faders/fader_wave_animation.h"
#include "scene_faders/fader_wave_square_animation.h"
#include "support/engine_fixture.h"
#include "support/ui_objects.h"

using namespace Quenfel::SceneFaders;
using engine::SceneObject;

namespace {

// The covers are built on a switched-off object, filled in, then switched on: as the scene loads them.
template <typename T>
T* Inactive(const char* name) {
    // The object is switched off before the component goes on, because a cover reads its templates
    // and start positions when it is first switched on. Added to an active object, it would build
    // from empty fields.
    auto* object = SceneObject::CreateWith<engine::RectTransform>(name);
    object->SetActive(false);
    return object->AddComponent<T>();
}

float Alpha(const engine::Image& image) {
    return image.GetColor().a;
}

TEST(RoundHalfToEven, HalvesGoToTheEvenNeighbour) {
    struct Case {
        float value;
        int expected;
    };
    // Only exact halves look at the neighbour: 4.5 goes down to 4 and 5.5 up to 6, since both are
    // even. Anything else goes to the nearest integer, so 0.49 gives 0 and 7.51 gives 8. Negative
    // halves follow the same rule: -1.5 becomes -2.
    for (const Case& c : {Case{9, 9}, Case{4.5f, 4}, Case{5.5f, 6}, Case{2.5f, 2}, Case{0.5f, 0},
                          Case{0.49f, 0}, Case{-0.5f, 0}, Case{-1.5f, -2}, Case{7.51f, 8}}) {
        EXPECT_EQ(RoundHalfToEven(c.value), c.expected) << c.value;
    }
}

class SquaresTest : public EngineTest {
protected:
    // The grid sizes expected below come from this screen: with a coefficient of 120, 1080 / 120
    // gives 9 columns and 1920 / 120 gives 16 rows.
    void ConfigureEngine(engine::EngineConfig& config) override {
        config.screenWidth = 1080;
        config.screenHeight = 1920;
    }
    template <typename T>
    T* Make(float partCountCoef, float partsPerIterationCoef) {
        T* fader = Inactive<T>("Squares");
        // Template 0 is white and template 1 black, both fully transparent. The red channel alone
        // then tells which template a square was copied from, and the checkerboard test depends on
        // this order.
        for (float shade : {1.0f, 0.0f}) {
            auto* tile = AddUi<engine::Image>("Tile");
            tile->SetColor(engine::Color(shade, shade, shade, 0));
            fader->horizontalPartTemplates.emplace_back(tile);
        }
        fader->verticalPartTemplate = AddUi<engine::HorizontalLayoutGroup>("Row");
        fader->partParrent =
            &AddUi<engine::VerticalLayoutGroup>("Parts", &fader->GetTransform())->GetTransform();
        fader->loadingText = AddUi<engine::CanvasGroup>("Loading", &fader->GetTransform());
        fader->partCountCoef = partCountCoef;
        fader->partsPerIterationCoef = partsPerIterationCoef;
        fader->GetSceneObject().SetActive(true);  // created: the grid is built now
        return fader;
    }
    // A square counts as started when it has a running tween or is already visible. Both halves
    // are needed: one started in this very frame may still have alpha 0, and one that has finished
    // no longer has a tween. The count only means something when the cover was clear beforehand.
    static int Started(const BaseFaderSquareAnimation& fader) {
        return static_cast<int>(std::count_if(fader.parts.begin(), fader.parts.end(), [](const auto& p) {
            return engine::Tween::IsTweening(p.Get()) || Alpha(*p) > 0;
        }));
    }
};

TEST_F(SquaresTest, APortraitScreenGetsANineBySixteenCheckerboardStartedEightSquaresAFrame) {
    auto* fader = Make<FaderRandomSquareAnimation>(120, 0.5f);
    ASSERT_EQ(fader->parts.size(), 144u);
    // The 16 rows times the coefficient 0.5 give 8 squares a frame.
    EXPECT_EQ(fader->partsPerIteration, 8);
    // Even rows start with the second (dark) template, odd rows with the first: a checkerboard.
    auto shade = [&](size_t i) { return fader->parts[i]->GetColor().r; };
    // Squares are stored row by row, so with 9 columns index 9 is the first square of the second
    // row and index 10 its neighbour.
    EXPECT_EQ(shade(0), 0.0f);
    EXPECT_EQ(shade(1), 1.0f);
    EXPECT_EQ(shade(9), 1.0f);
    EXPECT_EQ(shade(10), 0.0f);

    fader->HideImmediately();
    int calledInFrame = -1;
    float labelAtCallback = -1;
    const int start = engine::Time::Get().frameCount;
    // The label's alpha is taken inside the callback, because by the time the loop below ends the
    // fade has moved on.
    fader->Show([&] {
        calledInFrame = engine::Time::Get().frameCount - start;
        labelAtCallback = fader->loadingText->GetAlpha();
    });
    // Entry 0 is the count right after the call, before any tick, so entry f is the count after f
    // frames. One square plus 17 times 8 makes 137, which leaves 7 of the 144 for frame 18.
    std::vector<int> started{Started(*fader)};
    for (int i = 0; i < 19; ++i) {
        Frame();
        started.push_back(Started(*fader));
    }
    // Square 0 in the frame of the call, eight in each of the next 17 frames, the last 7 in the frame after,
    // which also calls back while those squares (0.1 s) and the label (0.3 s) still fade.
    EXPECT_EQ(started[0], 1);
    for (int f = 1; f <= 17; ++f)
        EXPECT_EQ(started[static_cast<size_t>(f)], 1 + 8 * f) << "frame " << f;
    EXPECT_EQ(started[18], 144);
    EXPECT_EQ(calledInFrame, 18);
    EXPECT_LT(labelAtCallback, 1.0f);
    // Only one frame has passed since the last squares started, and a 0.1 s fade takes about six,
    // so the last square must still be partly clear here.
    EXPECT_LT(Alpha(*fader->parts.back()), 1.0f);
    Frames(30);
    for (const auto& part : fader->parts)
        EXPECT_FLOAT_EQ(Alpha(*part), 1.0f);
}

TEST_F(SquaresTest, TheGridIsBuiltOnceAndSurvivesAScreenChange) {
    auto* fader =
        Make<FaderWaveSquareAnimation>(200, 0.25f);  // 5.4 x 9.6: 5 columns, 10 rows, 2.5 -> 2 a frame
    EXPECT_EQ(fader->parts.size(), 50u);
    EXPECT_EQ(fader->partsPerIteration, 2);
    // A grid built again for this size would have 4 columns (3.6 rounded) and 6 rows (6.4
    // rounded), 24 squares in all. Finding 50 still in place therefore shows that Show kept the
    // first grid.
    engine::Screen::SetResolution(720, 1280, false);
    fader->Show({});
    Frames(40);
    EXPECT_EQ(fader->parts.size(), 50u);
}

TEST_F(SquaresTest, TheWaveFadesOutwardFromARandomPointOfTheScreen) {
    auto* fader = Make<FaderWaveSquareAnimation>(120, 0.5f);
    Frame();  // the layout places the squares
    // The test draws the centre itself, then seeds again so that Show draws the same two numbers.
    // This holds only while Show takes x first and y second, with these ranges, before any other
    // draw from the generator.
    engine::Random::Get().Seed(11);
    const float x = static_cast<float>(engine::Random::Get().Range(0, 1080));
    const float y = static_cast<float>(engine::Random::Get().Range(0, 1920));
    engine::Random::Get().Seed(11);
    fader->Show({});
    // Show leaves the parts sorted by distance from the centre, and they start in that order.
    // Starting from -1 lets the first square pass at any distance, and squares equally far away
    // may come in either order.
    float last = -1;
    for (const auto& part : fader->parts) {
        const engine::Vector3 p = part->GetTransform().Position();
        const float d = glm::distance(engine::Vector2{p.x, p.y}, engine::Vector2{x, y});
        EXPECT_GE(d, last);
        last = d;
    }
}

TEST_F(SquaresTest, AnInterruptingHideDropsTheShowsCallbackAndImmediateChangesWinOverRunningFades) {
    auto* fader = Make<FaderRandomSquareAnimation>(120, 0.5f);
    int shows = 0, hides = 0;
    fader->Show([&] { ++shows; });
    // A full show calls back in frame 18, so after 5 frames it is surely still starting squares
    // when the hide comes in.
    Frames(5);
    fader->Hide([&] { ++hides; });
    Frames(40);
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(hides, 1);
    for (const auto& part : fader->parts)
        EXPECT_FLOAT_EQ(Alpha(*part), 0.0f);
    fader->Show({});
    Frames(3);
    // Some squares are fading and others have not started yet. The ten frames that follow are
    // longer than a 0.1 s fade, so a tween or a start sequence left alive would make a square
    // visible again.
    fader->HideImmediately();
    Frames(10);
    for (const auto& part : fader->parts)
        EXPECT_FLOAT_EQ(Alpha(*part), 0.0f);
    EXPECT_FLOAT_EQ(fader->loadingText->GetAlpha(), 0.0f);
}

class WavesTest : public EngineTest {
protected:
    // Builds a wave cover with the given band count and number of templates. The count is a float
    // because the cover accepts fractions and rounds them itself.
    FaderWaveAnimation* Make(float count, int templates) {
        FaderWaveAnimation* fader = Inactive<FaderWaveAnimation>("Waves");
        for (int i = 0; i < templates; ++i)
            fader->waveTemplates.emplace_back(AddUi<engine::Image>("Band"));
        fader->waveParrent = AddUi<engine::VerticalLayoutGroup>("Bands", &fader->GetTransform());
        fader->loadingText = AddUi<engine::CanvasGroup>("Loading", &fader->GetTransform());
        // The label starts clear, so finding it at 1 later can only be the work of Show.
        fader->loadingText->SetAlpha(0);
        fader->waveCount = count;
        fader->animationTime = 0.5f;
        fader->GetSceneObject().SetActive(true);
        return fader;
    }
};

TEST_F(WavesTest, AFractionalCountIsRoundedUpAndTheBandsFillFromAlternatingSides) {
    FaderWaveAnimation* fader = Make(4.5f, 2);
    ASSERT_EQ(fader->parts.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(fader->parts[i]->type, engine::ImageType::Filled);
        EXPECT_EQ(fader->parts[i]->fillMethod, engine::FillMethod::Horizontal);
        EXPECT_EQ(fader->parts[i]->fillOrigin, i % 2 == 0 ? 1 : 0) << i;  // right, left, right ...
    }
    // Empties the bands first, so that the fill measured below starts from 0.
    fader->HideImmediately();
    float calledAt = -1;
    const float startedAt = engine::Time::Get().time;
    fader->Show([&] { calledAt = engine::Time::Get().time; });
    // Fifteen frames are 0.25 s, half of the 0.5 s animation. The tolerance of 0.05 in fill is
    // 0.025 s, or one and a half frames.
    Frames(15);
    EXPECT_NEAR(fader->parts[0]->FillAmount(), 0.5f, 0.05f);  // linear: half-way at half the time
    Frames(30);
    EXPECT_NEAR(calledAt - startedAt, 0.5f, 2.0f / 60.0f);
    for (const auto& band : fader->parts)
        EXPECT_FLOAT_EQ(band->FillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(fader->loadingText->GetAlpha(), 1.0f);
}

TEST_F(WavesTest, WithNoBandsOnlyTheLabelFades) {
    FaderWaveAnimation* fader = Make(0, 1);
    EXPECT_TRUE(fader->parts.empty());
    int calls = 0;
    // With a count of 0 there is no band whose end could trigger the callback, yet it must still
    // come exactly once; otherwise a caller waiting for the cover would wait for good.
    fader->Show([&] { ++calls; });
    Frames(40);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(fader->loadingText->GetAlpha(), 1.0f);
}

class CloudTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        fader = Inactive<FaderCloudAnimation>("Cloud");
        fader->bgImage = AddUi<engine::Image>("Sky", &fader->GetTransform());
        fader->loadingText = AddUi<engine::CanvasGroup>("Loading", &fader->GetTransform());
        // The anchored positions set here are the covering places, which the cover remembers when
        // it is switched on, so they must be set before that. Left pieces get positive x and right
        // pieces negative, and the two heights differ from 0 so that a change in y would show.
        for (float x : {300.0f, 500.0f}) {
            auto* left = AddUi<engine::Image>("Left", &fader->GetTransform());
            left->GetRectTransform()->SetAnchoredPosition({x, 10});
            fader->leftParts.emplace_back(left);
            auto* right = AddUi<engine::Image>("Right", &fader->GetTransform());
            right->GetRectTransform()->SetAnchoredPosition({-x, 20});
            fader->rightParts.emplace_back(right);
        }
        fader->minMaxMoveTime = {0.2f, 0.6f};
        fader->GetSceneObject().SetActive(true);
    }
    float X(const engine::Ref<engine::Image>& part) const {
        return part->GetRectTransform()->AnchoredPosition().x;
    }
    FaderCloudAnimation* fader = nullptr;
};

TEST_F(CloudTest, PiecesArriveBeforeTheCallbackWhichComesAfterTheLongestTime) {
    ASSERT_EQ(fader->startLeftPartPos.size(), 2u);
    // The second right piece was placed at -500, and that x is what the cover has stored.
    EXPECT_EQ(fader->startRightPartPos[1].startPosX, -500.0f);
    fader->HideImmediately();
    EXPECT_EQ(X(fader->leftParts[0]), 0.0f);
    EXPECT_EQ(fader->leftParts[0]->GetRectTransform()->AnchoredPosition().y, 10.0f);  // only x moves
    float calledAt = -1;
    const float startedAt = engine::Time::Get().time;
    fader->Show([&] { calledAt = engine::Time::Get().time; });
    // The loop stops in the very frame that calls back, so the checks after it see the pieces as
    // they are then and not some frames later. The limit of 60 keeps a callback that never comes
    // from hanging the test.
    for (int i = 0; i < 60 && calledAt < 0; ++i)
        Frame();
    EXPECT_NEAR(calledAt - startedAt, 0.6f, 2.0f / 60.0f);
    // By the end of the frame that reports the cover complete, every piece has arrived.
    EXPECT_EQ(X(fader->leftParts[1]), 500.0f);
    EXPECT_EQ(X(fader->rightParts[0]), -300.0f);
    EXPECT_FLOAT_EQ(Alpha(*fader->bgImage), 1.0f);
    EXPECT_FLOAT_EQ(fader->loadingText->GetAlpha(), 1.0f);
}

TEST_F(CloudTest, AHideThatInterruptsAShowDropsItsCallbackAndSendsThePiecesOut) {
    int shows = 0, hides = 0;
    fader->Show([&] { ++shows; });
    // Six frames are 0.1 s, less than the shortest move time of 0.2 s, so no piece has arrived
    // when the hide interrupts. The 60 frames after it outlast the longest, 0.6 s.
    Frames(6);
    fader->Hide([&] { ++hides; });
    Frames(60);
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(hides, 1);
    for (const auto& part : fader->rightParts)
        EXPECT_EQ(X(part), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(*fader->bgImage), 0.0f);
}

class UpToDownTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        fader = Inactive<FaderUpToDownAnimation>("UpToDown");
        auto panel = [this](const char* name) {
            return SceneObject::CreateWith<engine::RectTransform>(name, &fader->GetTransform())
                ->GetComponent<engine::RectTransform>();
        };
        fader->upImage = panel("Up");
        fader->downImage = panel("Down");
        // These heights are the covering places: -1920 for the upper panel and 1920 for the lower,
        // while 0 is out of view for both. The odd x values 5 and 7 are there to show that a slide
        // leaves x alone.
        fader->upImage->SetAnchoredPosition({5, -1920});
        fader->downImage->SetAnchoredPosition({7, 1920});
        fader->animationTime = 1;
        fader->GetSceneObject().SetActive(true);
    }
    float Y(engine::RectTransform* r) const { return r->AnchoredPosition().y; }
    bool On(engine::RectTransform* r) const { return r->GetSceneObject().ActiveSelf(); }
    FaderUpToDownAnimation* fader = nullptr;
};

TEST_F(UpToDownTest, AfterShowImmediatelyAHideMovesOnlyTheLowerPanelAndThenParksTheUpperOne) {
    EXPECT_EQ(fader->upImageStartY, -1920);
    fader->ShowImmediately();
    // An immediate show covers with the lower panel alone and switches the upper one off.
    EXPECT_FALSE(On(fader->upImage.Get()));
    int calls = 0;
    fader->Hide([&] { ++calls; });
    Frames(15);
    EXPECT_LT(Y(fader->downImage.Get()), 1920.0f);
    EXPECT_EQ(Y(fader->upImage.Get()), -1920.0f);
    EXPECT_FALSE(On(fader->upImage.Get()));
    // The upper panel being switched on marks the end of the hide, so the loop stops in exactly
    // that frame. That makes it possible to check below that the callback has not run yet.
    for (int i = 0; i < 30 && !On(fader->upImage.Get()); ++i)
        Frame();
    // The slide and its wait are over: the upper panel waits out of view, switched on.
    EXPECT_EQ(Y(fader->downImage.Get()), 0.0f);
    EXPECT_EQ(Y(fader->upImage.Get()), 0.0f);
    EXPECT_TRUE(On(fader->upImage.Get()));
    EXPECT_EQ(fader->upImage->AnchoredPosition().x, 5.0f);
    EXPECT_EQ(calls, 0);  // one frame later
    Frame();
    EXPECT_EQ(calls, 1);
}

TEST_F(UpToDownTest, AShowAfterAHideImmediatelyStillEndsCovered) {
    fader->HideImmediately();
    // An immediate hide switches the lower panel off, so the show that follows has to switch it on
    // again before it can cover anything.
    EXPECT_FALSE(On(fader->downImage.Get()));
    int calls = 0;
    fader->Show([&] { ++calls; });
    Frames(35);
    EXPECT_EQ(calls, 1);
    // The lower panel stands in for the upper one at its covering place; without it the screen would be bare.
    EXPECT_TRUE(On(fader->downImage.Get()));
    EXPECT_EQ(Y(fader->downImage.Get()), 1920.0f);
    EXPECT_FALSE(On(fader->upImage.Get()));
}

}  // namespace
