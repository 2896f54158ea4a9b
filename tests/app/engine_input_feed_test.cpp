// Front-end input events reach the engine's input through its feeding side.
#include <gtest/gtest.h>

#include "engine_input_feed.h"
#include "platform/input/input.h"
#include "support/engine_fixture.h"

namespace {

using engine::KeyCode;
using frontend::InputEvent;
using Type = InputEvent::Type;

// Checks the two halves of the input bridge: KeyCodeOf turns SDL key codes into engine keys, and
// ForwardToEngine hands front-end events to the engine, where Input shows them once a frame has
// run. Tests therefore forward a batch, call Frame, and only then query.
TEST(KeyCodeOf, MapsTheKeysTheGameKnowsAndNothingElse) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    // Letters, digits and function keys are tested at both ends of their ranges, where an
    // off-by-one would show. Both Enter keys give Return, and a key without a counterpart gives
    // None.
    const Case cases[] = {{SDLK_a, KeyCode::A},
                          {SDLK_t, KeyCode::T},
                          {SDLK_z, KeyCode::Z},
                          {SDLK_0, KeyCode::Alpha0},
                          {SDLK_9, KeyCode::Alpha9},
                          {SDLK_UP, KeyCode::UpArrow},
                          {SDLK_DOWN, KeyCode::DownArrow},
                          {SDLK_LEFT, KeyCode::LeftArrow},
                          {SDLK_RIGHT, KeyCode::RightArrow},
                          {SDLK_ESCAPE, KeyCode::Escape},
                          {SDLK_RETURN, KeyCode::Return},
                          {SDLK_KP_ENTER, KeyCode::Return},
                          {SDLK_BACKSPACE, KeyCode::Backspace},
                          {SDLK_F1, KeyCode::F1},
                          {SDLK_F12, KeyCode::F12},
                          {SDLK_CAPSLOCK, KeyCode::None},
                          {SDLK_KP_5, KeyCode::None}};
    for (const Case& c : cases)
        EXPECT_EQ(frontend::KeyCodeOf(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

using EngineInputFeed = EngineTest;

TEST_F(EngineInputFeed, PointersKeysAndTextArriveAtTheNextFrame) {
    frontend::ForwardToEngine(*game, InputEvent::Pointer(Type::PointerDown, 0, {30, 40}));
    frontend::ForwardToEngine(*game, InputEvent::Switch(Type::Key, true, SDLK_UP));
    // Caps Lock maps to None. It and the focus change below are mixed in to show that the events
    // around them still arrive.
    frontend::ForwardToEngine(*game, InputEvent::Switch(Type::Key, true, SDLK_CAPSLOCK));
    InputEvent typed = InputEvent::Of(Type::Text);
    typed.text = "42";
    frontend::ForwardToEngine(*game, typed);
    frontend::ForwardToEngine(*game, InputEvent::Switch(Type::Focus, false));
    Frame();
    engine::Input& in = game->GetInput();
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_EQ(in.MousePosition(), (engine::Vector2{30, 40}));
    EXPECT_TRUE(in.GetKeyDown(KeyCode::UpArrow));
    EXPECT_EQ(in.InputString(), "42");

    // Move and release fall in the same frame, so the position expected below is that of the last
    // event, (36, 95), and not the move's (35, 90).
    frontend::ForwardToEngine(*game, InputEvent::Pointer(Type::PointerMove, 0, {35, 90}));
    frontend::ForwardToEngine(*game, InputEvent::Pointer(Type::PointerUp, 0, {36, 95}));
    frontend::ForwardToEngine(*game, InputEvent::Switch(Type::Key, false, SDLK_UP));
    Frame();
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_EQ(in.MousePosition(), (engine::Vector2{36, 95}));
    EXPECT_TRUE(in.GetKeyUp(KeyCode::UpArrow));
    // In the frame of the release GetKeyUp is already true and GetKey already false.
    EXPECT_FALSE(in.GetKey(KeyCode::UpArrow));
}

}  // namespace
