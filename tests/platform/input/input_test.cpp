/*
 * Tests how fed pointer, key and text events turn into the state a frame sees, and how scripts and
 * recordings drive the same feed calls. Feeds wait until the next frame, so the tests feed, run a
 * frame and then query; edges such as down, up and typed text last for that frame. An InputScript
 * parses JSON into steps and feeds those due before each frame. An InputRecorder observes the
 * feeds and writes JSON that the script parser reads back, closing the loop.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input/input_recorder.h"
#include "platform/input/input_script.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class InputTest : public EngineTest {
protected:
    Input& in() { return game->GetInput(); }
};

TEST_F(InputTest, PrimaryPointerIsDownHeldAndUpOnTheRightFrames) {
    in().FeedPointerDown(0, {10, 20});
    Frame();
    EXPECT_TRUE(in().GetMouseButtonDown(0));
    EXPECT_TRUE(in().GetMouseButton(0));
    EXPECT_FALSE(in().GetMouseButtonUp(0));
    EXPECT_EQ(in().MousePosition(), Vector2(10, 20));

    in().FeedPointerMove(0, {15, 30});
    Frame();
    EXPECT_FALSE(in().GetMouseButtonDown(0));
    EXPECT_TRUE(in().GetMouseButton(0));
    EXPECT_EQ(in().MousePosition(), Vector2(15, 30));
    ASSERT_EQ(in().TouchCount(), 1);
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Moved);
    // The delta is measured from the position in the previous frame: (15, 30) - (10, 20) = (5,
    // 10).
    EXPECT_EQ(in().GetTouch(0).deltaPosition, Vector2(5, 10));

    Frame();
    // A held finger without new input turns stationary and its delta goes back to zero, so one
    // move is not counted twice.
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in().GetTouch(0).deltaPosition, Vector2(0, 0));

    in().FeedPointerUp(0, {16, 31});
    Frame();
    EXPECT_TRUE(in().GetMouseButtonUp(0));
    EXPECT_FALSE(in().GetMouseButton(0));
    // A lifted finger stays in the touch list for the frame of its release and is gone in the
    // next.
    EXPECT_EQ(in().GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in().MousePosition(), Vector2(16, 31));

    Frame();
    EXPECT_FALSE(in().GetMouseButtonUp(0));
    EXPECT_EQ(in().TouchCount(), 0);
    EXPECT_EQ(in().MousePosition(), Vector2(16, 31)) << "the position stays after release";
}

TEST_F(InputTest, TapWithinOneFrameIsBothDownAndUp) {
    in().FeedPointerDown(0, {1, 1});
    in().FeedPointerUp(0, {2, 2});
    Frame();
    EXPECT_TRUE(in().GetMouseButtonDown(0));
    EXPECT_TRUE(in().GetMouseButtonUp(0));
    // Down and up are edges of this frame, while held tells the state at its end, so a quick tap
    // is never seen as held. Code that polls only the held state would miss it.
    EXPECT_FALSE(in().GetMouseButton(0));
    EXPECT_EQ(in().FramePointerInputs().size(), 2u);
}

TEST_F(InputTest, FeedsBetweenFramesApplyAtTheNextFrameOnly) {
    in().FeedPointerDown(0, {1, 1});
    EXPECT_FALSE(in().GetMouseButton(0));
    Frame();
    EXPECT_TRUE(in().GetMouseButton(0));
}

TEST_F(InputTest, MultiTouchOffIgnoresLaterFingersUntilTheyLift) {
    in().SetMultiTouchEnabled(false);
    in().FeedPointerDown(0, {1, 1});
    in().FeedPointerDown(1, {100, 100});
    Frame();
    EXPECT_EQ(in().TouchCount(), 1);
    EXPECT_EQ(in().FramePointerInputs().size(), 1u);

    // The first finger lifts; the ignored one stays ignored until it lifts too.
    in().FeedPointerUp(0, {1, 1});
    in().FeedPointerMove(1, {110, 100});
    Frame();
    // The one input left is the release of finger 0; the move of the ignored finger does not get
    // through.
    EXPECT_EQ(in().FramePointerInputs().size(), 1u);
    in().FeedPointerUp(1, {110, 100});
    Frame();
    EXPECT_EQ(in().TouchCount(), 0);
    EXPECT_TRUE(in().FramePointerInputs().empty());
    EXPECT_FALSE(in().GetMouseButtonUp(0)) << "the ignored finger's release is not the primary pointer's";

    // Having lifted, finger 1 may press again and now becomes the primary pointer. Its id need not
    // be 0 for that.
    in().FeedPointerDown(1, {5, 5});
    Frame();
    EXPECT_EQ(in().TouchCount(), 1);
    EXPECT_TRUE(in().GetMouseButtonDown(0));
}

TEST_F(InputTest, MultiTouchOnTracksEveryFingerAndTheFirstDrivesTheMouse) {
    // Ids 3 and 7 show that finger ids are not indices: GetTouch goes by position in the list, in
    // order of pressing, and the first finger pressed acts as mouse button 0.
    in().FeedPointerDown(3, {1, 1});
    in().FeedPointerDown(7, {50, 50});
    Frame();
    ASSERT_EQ(in().TouchCount(), 2);
    EXPECT_EQ(in().GetTouch(0).fingerId, 3);
    EXPECT_EQ(in().GetTouch(1).fingerId, 7);
    in().FeedPointerMove(7, {60, 60});
    Frame();
    EXPECT_EQ(in().MousePosition(), Vector2(1, 1)) << "second finger does not move the primary pointer";
    in().FeedPointerUp(7, {60, 60});
    Frame();
    EXPECT_FALSE(in().GetMouseButtonUp(0));
    EXPECT_TRUE(in().GetMouseButton(0));
    EXPECT_EQ(in().GetTouch(5).fingerId, 0) << "out of range reads a default touch";
}

TEST_F(InputTest, MovesAndReleasesOfFingersNotDownAreDropped) {
    // A move or release needs an earlier press, for instance when a finger came down before the
    // game was listening. Neither may reach the frame's inputs or raise a button up.
    in().FeedPointerMove(0, {5, 5});
    in().FeedPointerUp(0, {5, 5});
    Frame();
    EXPECT_TRUE(in().FramePointerInputs().empty());
    EXPECT_FALSE(in().GetMouseButtonUp(0));
    in().FeedPointerDown(0, {1, 1});
    in().FeedPointerDown(0, {2, 2});
    Frame();
    EXPECT_EQ(in().TouchCount(), 1) << "a duplicate press of a finger already down is dropped";
}

TEST_F(InputTest, KeysAreDownHeldAndUp) {
    in().FeedKey(KeyCode::UpArrow, true);
    Frame();
    EXPECT_TRUE(in().GetKeyDown(KeyCode::UpArrow));
    EXPECT_TRUE(in().GetKey(KeyCode::UpArrow));
    EXPECT_TRUE(in().AnyKeyDown());
    in().FeedKey(KeyCode::UpArrow, true);  // key repeat from the front-end
    Frame();
    EXPECT_FALSE(in().GetKeyDown(KeyCode::UpArrow));
    EXPECT_TRUE(in().GetKey(KeyCode::UpArrow));
    in().FeedKey(KeyCode::UpArrow, false);
    // Pressed and released between two frames: both edges must show, with the key not held
    // afterwards.
    in().FeedKey(KeyCode::T, true);
    in().FeedKey(KeyCode::T, false);
    Frame();
    EXPECT_TRUE(in().GetKeyUp(KeyCode::UpArrow));
    EXPECT_FALSE(in().GetKey(KeyCode::UpArrow));
    EXPECT_TRUE(in().GetKeyDown(KeyCode::T));
    EXPECT_TRUE(in().GetKeyUp(KeyCode::T));
    EXPECT_FALSE(in().GetKey(KeyCode::T));
    Frame();
    EXPECT_FALSE(in().GetKeyUp(KeyCode::UpArrow));
    EXPECT_FALSE(in().AnyKeyDown());
    // Count marks the end of the key list and is not a key, so feeding it must change nothing.
    in().FeedKey(KeyCode::Count, true);
    Frame();
    EXPECT_FALSE(in().AnyKeyDown());
}

TEST_F(InputTest, TypedTextLastsOneFrame) {
    // Text fed in pieces before one frame is joined in order, then cleared by the next frame.
    in().FeedText("12");
    in().FeedText("3");
    Frame();
    EXPECT_EQ(in().InputString(), "123");
    Frame();
    EXPECT_EQ(in().InputString(), "");
}

}  // namespace

namespace {

using InputScriptTest = EngineTest;

TEST_F(InputScriptTest, FeedsStepsOnTheirFramesThroughTheSameCalls) {
    InputScript script;
    std::string error;
    // The text has a comment and an entry for frame 3 listed after frame 31, so the parser has to
    // accept both. The swipe presses on frame 6 and lifts on 6 + 9 = 15 at its end point; the tap
    // presses on 20 and lifts one frame later.
    ASSERT_TRUE(script.Parse(R"([
        // a swipe up, a tap, then the demonstration key
        {"frame": 6, "swipe": {"from": [540, 400], "to": [540, 1200], "frames": 9}},
        {"frame": 30, "key_down": "Up"}, {"frame": 31, "key_up": "Up"},
        {"frame": 3, "key_down": "T"},
        {"frame": 20, "tap": [100, 100], "pointer": 1},
        {"frame": 25, "text": "42"}
    ])",
                             error))
        << error;
    Input& in = game->GetInput();
    std::vector<std::string> seen;
    for (int frame = 1; frame <= 40; ++frame) {
        // Steps are fed before the frame runs, so a step for frame 6 is seen in frame 6. Swapping
        // the two calls would shift each event by one.
        script.FeedDue(in, frame);
        Frame();
        if (in.GetKeyDown(KeyCode::T)) seen.push_back("T@" + std::to_string(frame));
        if (in.GetMouseButtonDown(0)) seen.push_back("down@" + std::to_string(frame));
        if (in.GetMouseButtonUp(0)) {
            seen.push_back("up@" + std::to_string(frame) + " y=" + std::to_string(int(in.MousePosition().y)));
        }
        if (in.GetKeyDown(KeyCode::UpArrow)) seen.push_back("Up@" + std::to_string(frame));
        if (!in.InputString().empty()) seen.push_back(in.InputString() + "@" + std::to_string(frame));
    }
    // The second finger is the primary pointer while it is the only one down.
    EXPECT_EQ(seen, (std::vector<std::string>{"T@3", "down@6", "up@15 y=1200", "down@20", "up@21 y=100", "42@25",
                                              "Up@30"}));
    EXPECT_TRUE(script.Finished());
    // The last step is the key release on frame 31, even though nothing in the list above records
    // it.
    EXPECT_EQ(script.LastFrame(), 31);
}

TEST_F(InputScriptTest, BadStepsAreReportedWithTheirNumber) {
    // Step numbers in the messages count the entries of the source from 1, while errors in the
    // header name the field instead. 1e39 is valid JSON but above the largest float, about 3.4e38,
    // so it is refused instead of becoming infinity.
    struct {
        const char* source;
        const char* error;
    } cases[] = {
        {"[{\"frame\": 1, \"press\": [1]}]", "step 1: \"press\" needs [x, y]"},
        {"[{\"frame\": 1, \"tap\": [1, 1]}, {\"frame\": 2, \"key_down\": \"Hyper\"}]",
         "step 2: unknown key \"Hyper\""},
        {"[{\"frame\": 1, \"jump\": true}]",
         "step 1: no action (press, move, release, tap, swipe, key_down, key_up, text)"},
        {"[{\"frame\": 1, \"text\": 7061}]", "step 1: \"text\" must be a string"},
        {"[{\"frame\": 0, \"tap\": [1, 1]}]", "step 1: \"frame\" must be a whole number from 1"},
        {"[{\"frame\": 1.5, \"tap\": [1, 1]}]", "step 1: \"frame\" must be a whole number from 1"},
        {"[{\"frame\": 1, \"swipe\": {\"from\": [1, 1]}}]",
         "step 1: \"swipe\" needs \"from\": [x, y] and \"to\": [x, y]"},
        {"[{\"frame\": 1, \"press\": [1e39, 1]}]", "step 1: \"press\" needs [x, y]"},  // beyond float
        {"{\"frame\": 1}", "a recording needs a \"steps\" list"},
        {"7", "expected a list of steps"},
        {"{\"seed\": -1, \"steps\": []}", "\"seed\" must be a whole number from 0 to 4294967295"},
        {"{\"frames\": 2.5, \"steps\": []}", "\"frames\" must be a whole number from 0 to 100000000"},
        {"{\"size\": [720], \"steps\": []}", "\"size\" needs [width, height] in pixels, 1 to 16384"},
        {"{\"size\": [0, 1280], \"steps\": []}", "\"size\" needs [width, height] in pixels, 1 to 16384"},
        {"{\"pause_overlay\": 1, \"steps\": []}", "\"pause_overlay\" must be true or false"},
        {"{\"steps\": [{\"frame\": 1}]}", "step 1: no action (press, move, release, tap, swipe, key_down, key_up, text)"},
        {"[{\"frame\": 1, ", "not valid JSON"},
    };
    for (auto c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(c.source, error)) << c.source;
        EXPECT_EQ(error, c.error);
        // A failed parse leaves neither steps nor header behind, even when earlier entries were
        // valid, as in the second case.
        EXPECT_TRUE(script.Steps().empty());
        EXPECT_FALSE(script.GetHeader().seed.has_value());
    }
    InputScript missing;
    std::string error;
    EXPECT_FALSE(missing.Load("/nonexistent/script.json", error));
    EXPECT_EQ(error, "cannot open /nonexistent/script.json");
}

// Swipes expand to a step a frame; a script that would expand past the cap is refused at the entry that
// crosses it instead of taking all memory.
TEST_F(InputScriptTest, ExpansionHasACap) {
    const std::string swipe =
        "{\"frame\": 1, \"swipe\": {\"from\": [0, 0], \"to\": [9, 9], \"frames\": 600}}";
    const size_t perSwipe = 602;  // down, 600 moves, up
    // With a cap of 1000000, 1661 swipes make 999922 steps and fit; the 1662nd would bring
    // 1000524, so the error must name step 1662.
    const size_t crossing = InputScript::kMaxSteps / perSwipe + 1;
    std::string source = "[";
    // The ten extra entries prove that parsing stops at the crossing one instead of reporting the
    // last.
    for (size_t i = 0; i < crossing + 10; ++i)
        source += (i == 0 ? "" : ",") + swipe;
    source += "]";
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.Parse(source, error));
    EXPECT_EQ(error, "step " + std::to_string(crossing) + ": the script makes more than 1000000 input steps");
    EXPECT_TRUE(script.Steps().empty());
}

// What the recorder writes down replays through the same calls: same steps, same frames, same order.
TEST_F(InputScriptTest, ARecordingParsesBackToTheFedInputsAndItsHeader) {
    int frame = 1;
    // The callback reads the local by reference, so assigning frame moves the recorder's clock
    // without running the engine.
    InputRecorder recorder([&frame] { return frame; });
    Input& in = game->GetInput();
    in.SetFeedObserver(&recorder);
    in.FeedPointerDown(0, {360.25f, 500.5f});
    frame = 4;
    in.FeedPointerMove(0, {361.f, 640.125f});
    in.FeedKey(KeyCode::Escape, true);
    frame = 9;
    // Pointer 2 was never pressed, yet its release is written down: the recorder sees the feeds as
    // they come in, before Input drops any.
    in.FeedPointerUp(2, {10.f, 20.f});
    in.FeedText("é7");
    // Empty text is not recorded, so the seven feeds up to the recorder's removal make six steps.
    in.FeedText("");
    in.FeedKey(KeyCode::UpArrow, false);
    // The recorder is a local that Input reaches by pointer, so it has to be detached before it
    // goes out of scope.
    in.SetFeedObserver(nullptr);
    in.FeedKey(KeyCode::T, true);  // after the recorder left: not written down
    EXPECT_EQ(recorder.StepCount(), 6u);

    InputScript::Header header;
    // Above 2147483647, so the seed must keep the full unsigned 32-bit range through writing and
    // parsing.
    header.seed = 4000000000u;
    header.width = 1080;
    header.height = 2400;
    header.frames = 12;
    header.pauseOverlay = true;
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(recorder.ToJson(header), error)) << error << "\n" << recorder.ToJson(header);
    EXPECT_EQ(script.GetHeader().seed, 4000000000u);
    EXPECT_EQ(script.GetHeader().width, 1080);
    EXPECT_EQ(script.GetHeader().height, 2400);
    EXPECT_EQ(script.GetHeader().frames, 12);
    EXPECT_EQ(script.GetHeader().pauseOverlay, true);
    using Kind = InputScript::Step::Kind;
    const auto& steps = script.Steps();
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].kind, Kind::Down);
    EXPECT_EQ(steps[0].frame, 1);
    // Exact comparison works because 360.25 and 640.125 have exact float values; the text must
    // give back the same number.
    EXPECT_EQ(steps[0].position.x, 360.25f);
    EXPECT_EQ(steps[1].kind, Kind::Move);
    EXPECT_EQ(steps[1].position.y, 640.125f);
    EXPECT_EQ(steps[2].kind, Kind::Key);
    EXPECT_EQ(steps[2].key, KeyCode::Escape);
    EXPECT_TRUE(steps[2].down);
    EXPECT_EQ(steps[3].kind, Kind::Up);
    EXPECT_EQ(steps[3].pointerId, 2);
    EXPECT_EQ(steps[3].frame, 9);
    EXPECT_EQ(steps[4].text, "é7");
    EXPECT_EQ(steps[5].key, KeyCode::UpArrow);
    EXPECT_FALSE(steps[5].down);

    // A recording with nothing in it is still a recording.
    InputRecorder empty([] { return 1; });
    // The same script object is parsed into again: the six steps and the seed of the first
    // recording have to be gone afterwards.
    ASSERT_TRUE(script.Parse(empty.ToJson({}), error)) << error;
    EXPECT_TRUE(script.Steps().empty());
    EXPECT_FALSE(script.GetHeader().seed.has_value());
}

TEST(KeyCodeNames, RoundTrip) {
    // Walks the real keys by number, so a key added before Count without a name of its own fails
    // here. None and Count are checked separately below, and Count reads as "None".
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
        const auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
    }
    EXPECT_EQ(KeyCodeFromName("None"), KeyCode::None);
    EXPECT_STREQ(KeyCodeName(KeyCode::Count), "None");
}

}  // namespace
