// The SDL event translation: mouse as the primary finger, real touches as numbered fingers, pixel positions
// from the bottom left on plain and high-DPI windows. SDL events are plain structs: no video needed.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>

#include "sdl_input.h"

namespace {

using frontend::InputEvent;
using frontend::SdlInputTranslator;
using Type = InputEvent::Type;

// Starts from a zeroed event so that fields not set here read as 0. Passing SDL_TOUCH_MOUSEID as
// `which` marks the event as one SDL made up from a touch.
SDL_Event MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// `which` tells a real mouse from SDL's touch-made copy, as for the buttons.
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Touch coordinates are fractions of the window from 0 to 1, counted from the top left, while
// mouse events carry whole window units. The default touch id only has to differ from
// SDL_MOUSE_TOUCHID, which marks touches SDL made up from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event Key(bool down, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

class SdlInput : public ::testing::Test {
protected:
    // The list starts empty for each call, but the translator is the fixture's. Pointers pressed
    // in one call are therefore still held in the next, and a test can set up state with one call
    // and look only at what a later one adds.
    std::vector<InputEvent> Feed(std::initializer_list<SDL_Event> events) {
        std::vector<InputEvent> out;
        for (const SDL_Event& e : events)
            translator.Translate(e, out);
        return out;
    }
    SdlInputTranslator translator;
};

TEST_F(SdlInput, MouseIsThePrimaryFingerWithRowsCountedFromTheBottom) {
    // Window size first, drawable size second; equal sizes mean a scale of 1, leaving just the
    // vertical flip to see.
    translator.SetSizes(720, 1280, 720, 1280);
    // Rows flip as height - 1 - y: 0 becomes 1279, 640 becomes 639 and 1279 becomes 0. The first
    // and last motions fall outside the press and must add nothing.
    auto out = Feed({MouseMotion(5, 5), MouseButton(true, 100, 0), MouseMotion(110, 640),
                     MouseButton(false, 120, 1279), MouseMotion(130, 10)});
    ASSERT_EQ(out.size(), 3u) << "moves count only while the button is held";
    EXPECT_EQ(out[0].type, Type::PointerDown);
    EXPECT_EQ(out[0].pointerId, SdlInputTranslator::kMousePointer);
    EXPECT_EQ(out[0].position, (frontend::Vector2{100, 1279}));
    EXPECT_EQ(out[1].type, Type::PointerMove);
    EXPECT_EQ(out[1].position, (frontend::Vector2{110, 639}));
    EXPECT_EQ(out[2].type, Type::PointerUp);
    EXPECT_EQ(out[2].position, (frontend::Vector2{120, 0}));
}

TEST_F(SdlInput, HighDpiWindowsReportDrawablePixels) {
    // Two drawable pixels per window unit in both directions.
    translator.SetSizes(360, 640, 720, 1280);
    auto out = Feed({MouseButton(true, 100, 0), Finger(SDL_FINGERDOWN, 1, 0.25f, 0.25f)});
    ASSERT_EQ(out.size(), 2u);
    // The column doubles from 100 to 200, while the top row must land on the last drawable row,
    // 1280 - 1, and not on twice the window's last row, 1278.
    EXPECT_EQ(out[0].position, (frontend::Vector2{200, 1279}));
    // Fractions scale by the drawable size directly: 0.25 * 720 = 180, and (1 - 0.25) * 1280 =
    // 960. Unlike the mouse rows, there is no minus one here.
    EXPECT_EQ(out[1].position, (frontend::Vector2{180, 960}));
}

TEST_F(SdlInput, IgnoresOtherButtonsDoublePressesAndTouchCopiesOfTheMouse) {
    translator.SetSizes(720, 1280, 720, 1280);
    // In order: wrong button, touch-made press, touch-made motion, mouse-made touch, a release
    // with nothing held, the one press that counts, and a second press while the first is still
    // held.
    auto out =
        Feed({MouseButton(true, 1, 1, SDL_BUTTON_RIGHT),
              MouseButton(true, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
              MouseMotion(2, 2, SDL_TOUCH_MOUSEID), Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),
              MouseButton(false, 1, 1), MouseButton(true, 3, 3), MouseButton(true, 4, 4)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, Type::PointerDown);
    // The x of 3 tells which press got through; the ignored ones were at 1 and 4.
    EXPECT_EQ(out[0].position.x, 3);
}

TEST_F(SdlInput, TouchesAreNumberedFingersAndFreedIdsAreReused) {
    translator.SetSizes(720, 1280, 720, 1280);
    // Finger 900 takes id 1 and 901 takes id 2. Lifting 900 frees id 1, so 902 gets it although
    // 901 still holds 2. Finger 555 was never pressed.
    auto out = Feed({Finger(SDL_FINGERDOWN, 900, 0.1f, 0.1f), Finger(SDL_FINGERDOWN, 901, 0.9f, 0.9f),
                     Finger(SDL_FINGERMOTION, 901, 0.8f, 0.8f), Finger(SDL_FINGERUP, 900, 0.1f, 0.2f),
                     Finger(SDL_FINGERDOWN, 902, 0.5f, 0.5f), Finger(SDL_FINGERMOTION, 555, 0.5f, 0.5f),
                     Finger(SDL_FINGERUP, 555, 0.5f, 0.5f)});
    struct Want {
        Type type;
        int id;
    };
    const Want want[] = {{Type::PointerDown, 1},
                         {Type::PointerDown, 2},
                         {Type::PointerMove, 2},
                         {Type::PointerUp, 1},
                         {Type::PointerDown, 1}};
    ASSERT_EQ(out.size(), std::size(want)) << "an unknown finger's motion and lift mean nothing";
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].type, want[i].type) << i;
        EXPECT_EQ(out[i].pointerId, want[i].id) << i;
    }
    // The lift reports its own position, not that of the press: 0.1 * 720 = 72 and (1 - 0.2) *
    // 1280 = 1024. The press height of 0.1 would have given 1152.
    EXPECT_EQ(out[3].position, (frontend::Vector2{72, 1024}));
    // Fingers 901 and 902 are still down.
    EXPECT_EQ(translator.HeldPointers(), 2);
}

TEST_F(SdlInput, LosingFocusLiftsEveryHeldPointerWhereItWasThenReportsTheFocus) {
    translator.SetSizes(720, 1280, 720, 1280);
    // The result is dropped on purpose: this call just leaves the mouse and one finger held for
    // the next one.
    Feed({MouseButton(true, 10, 10), MouseMotion(20, 30), Finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f)});
    auto out = Feed({Window(SDL_WINDOWEVENT_FOCUS_LOST)});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].type, Type::PointerUp);
    // The mouse lifts at its last motion, (20, 30), and not where it was pressed: 1280 - 1 - 30 =
    // 1249.
    EXPECT_EQ(out[0].position, (frontend::Vector2{20, 1249}));
    EXPECT_EQ(out[1].type, Type::PointerUp);
    EXPECT_EQ(out[1].pointerId, 1);
    EXPECT_EQ(out[2].type, Type::Focus);
    EXPECT_FALSE(out[2].down);
    EXPECT_EQ(translator.HeldPointers(), 0);
    // The late release SDL may still deliver after focus returns is not a second release.
    out = Feed({Window(SDL_WINDOWEVENT_FOCUS_GAINED), MouseButton(false, 20, 30)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, Type::Focus);
    EXPECT_TRUE(out[0].down);
}

TEST_F(SdlInput, KeysWithoutRepeatsTypedTextResizesAndQuit) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // A digit followed by a two-byte UTF-8 character, to show that the bytes come through
    // unchanged.
    std::strcpy(typed.text.text, "7\xc3\xa9");
    // Seven events go in and six come out, because the repeated key press is dropped. The later
    // indexes depend on that: the release is at 1, the resize at 3 and the text at 5.
    auto out = Feed({Key(true, SDLK_UP), Key(true, SDLK_UP, true), Key(false, SDLK_UP), Key(true, SDLK_t),
                     Window(SDL_WINDOWEVENT_SIZE_CHANGED), quit, typed});
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[5].type, Type::Text);
    EXPECT_EQ(out[5].text, "7\xc3\xa9");
    EXPECT_EQ(out[0].key, SDLK_UP);
    EXPECT_TRUE(out[0].down);
    EXPECT_EQ(out[1].key, SDLK_UP);
    EXPECT_FALSE(out[1].down);
    EXPECT_EQ(out[2].key, SDLK_t);
    EXPECT_EQ(out[3].type, Type::Resized);
    EXPECT_EQ(out[4].type, Type::Quit);
}

}  // namespace
