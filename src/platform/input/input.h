// Pointer and keyboard state of the current frame. Owned by the Engine; fed through one interface by the
// front-end, a timed script or the bot (Feed*), read by the game (Get*). Feeds made between frames take
// effect at the next frame's start, in the order they were made.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/input/key_code.h"
#include "platform/object/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vector2 position{0};       // pixels, origin bottom-left
    Vector2 deltaPosition{0};  // pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

enum class PointerAction { Down, Move, Up };

// One pointer change of this frame, in feed order; the UI event system replays these.
struct PointerInput {
    PointerAction action = PointerAction::Down;
    int pointerId = 0;
    Vector2 position{0};
};

// Sees every feed as it is made, before any filter, so a recorder can write down what reached the engine.
class InputFeedObserver {
public:
    virtual ~InputFeedObserver() = default;
    virtual void OnPointerFed(PointerAction action, int pointerId, Vector2 position) = 0;
    virtual void OnKeyFed(KeyCode key, bool down) = 0;
    virtual void OnTextFed(const std::string& text) = 0;
};

class Input {
public:
    // The current engine's input.
    static Input& Get();

    // --- feeding side (front-end, script, bot); positions in pixels, origin bottom-left ---
    void FeedPointerDown(int pointerId, Vector2 position);
    void FeedPointerMove(int pointerId, Vector2 position);
    void FeedPointerUp(int pointerId, Vector2 position);
    void FeedKey(KeyCode key, bool down);
    // Characters typed (UTF-8), for the focused text field.
    void FeedText(const std::string& text);
    // One observer at most (nullptr: none); it must outlive its registration.
    void SetFeedObserver(InputFeedObserver* observer) { feedObserver = observer; }

    // --- reading side (game) ---
    // Only button 0 exists: the primary pointer (first finger down, or the mouse).
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonUp(int button) const;
    // Last known position of the primary pointer; it stays where it was after release.
    Vector2 MousePosition() const { return mousePosition; }
    bool GetKeyDown(KeyCode key) const { return Bit(keyDown, key); }
    bool GetKey(KeyCode key) const { return Bit(keyHeld, key); }
    bool GetKeyUp(KeyCode key) const { return Bit(keyUp, key); }
    bool AnyKeyDown() const;
    const std::string& InputString() const { return typedThisFrame; }
    int TouchCount() const { return static_cast<int>(touches.size()); }
    // Touch by index in the order the fingers went down; a default touch when out of range.
    Touch GetTouch(int index) const;
    const std::vector<Touch>& Touches() const { return touches; }
    // Off: only the first finger down exists; later fingers are ignored until they lift.
    bool MultiTouchEnabled() const { return multiTouch; }
    void SetMultiTouchEnabled(bool on) { multiTouch = on; }
    // This frame's pointer changes, after the multi-touch filter.
    const std::vector<PointerInput>& FramePointerInputs() const { return frameInputs; }

    // --- frame entry (Engine::Tick) ---
    void BeginFrame();
    void EndFrame();

private:
    struct KeyInput {
        KeyCode key;
        bool down;
    };
    using KeyBits = std::array<bool, static_cast<size_t>(KeyCode::Count)>;
    static bool Bit(const KeyBits& bits, KeyCode key);
    void ApplyPointer(const PointerInput& p);
    void ApplyKey(const KeyInput& k);
    Touch* FindTouch(int fingerId);
    bool Accepts(const PointerInput& p);

    InputFeedObserver* feedObserver = nullptr;
    std::vector<PointerInput> pendingPointers;
    std::vector<KeyInput> pendingKeys;
    std::string pendingText;
    // Feed order between pointers and keys is not observable to readers, so two queues suffice.

    std::vector<PointerInput> frameInputs;
    std::vector<Touch> touches;
    std::vector<int> ignoredFingers;  // fingers refused by the multi-touch filter until they lift
    int primaryId = -1;               // finger that drives the mouse readings; -1 while none is down
    bool primaryDown = false, primaryHeld = false, primaryUp = false;
    Vector2 mousePosition{0};
    KeyBits keyDown{}, keyHeld{}, keyUp{};
    std::string typedThisFrame;
    bool multiTouch = true;
};

}  // namespace engine
