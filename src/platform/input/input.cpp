/*
 * Collects feeds in pending queues and turns them into one frame's state in BeginFrame. Each
 * pointer change passes Accepts, then ApplyPointer updates the touch list and, for the primary
 * finger, the mouse readings; ApplyKey does the same for keys. Readers see nothing of a feed until
 * the next BeginFrame, and the state then holds until the one after.
 */
#include "platform/input/input.h"

#include <algorithm>

#include "platform/engine.h"

namespace engine {

Input& Input::Get() {
    return Engine::Current().GetInput();
}

void Input::FeedPointerDown(int pointerId, Vector2 position) {
    if (feedObserver != nullptr) feedObserver->OnPointerFed(PointerAction::Down, pointerId, position);
    pendingPointers.push_back({PointerAction::Down, pointerId, position});
}
void Input::FeedPointerMove(int pointerId, Vector2 position) {
    if (feedObserver != nullptr) feedObserver->OnPointerFed(PointerAction::Move, pointerId, position);
    pendingPointers.push_back({PointerAction::Move, pointerId, position});
}
void Input::FeedPointerUp(int pointerId, Vector2 position) {
    if (feedObserver != nullptr) feedObserver->OnPointerFed(PointerAction::Up, pointerId, position);
    pendingPointers.push_back({PointerAction::Up, pointerId, position});
}
void Input::FeedKey(KeyCode key, bool down) {
    // Count is the size of the key arrays, so letting it through would make ApplyKey write one
    // past their end.
    if (key == KeyCode::None || key == KeyCode::Count) return;
    if (feedObserver != nullptr) feedObserver->OnKeyFed(key, down);
    pendingKeys.push_back({key, down});
}
void Input::FeedText(const std::string& text) {
    if (feedObserver != nullptr && !text.empty()) feedObserver->OnTextFed(text);
    pendingText += text;
}

bool Input::Bit(const KeyBits& bits, KeyCode key) {
    const auto i = static_cast<size_t>(key);
    // A key outside the array reads as not pressed.
    return i < bits.size() && bits[i];
}

bool Input::GetMouseButtonDown(int button) const {
    return button == 0 && primaryDown;
}
bool Input::GetMouseButton(int button) const {
    return button == 0 && primaryHeld;
}
bool Input::GetMouseButtonUp(int button) const {
    return button == 0 && primaryUp;
}

bool Input::AnyKeyDown() const {
    return primaryDown || std::any_of(keyDown.begin(), keyDown.end(), [](bool b) { return b; });
}

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount()) return {};
    return touches[static_cast<size_t>(index)];
}

Touch* Input::FindTouch(int fingerId) {
    for (Touch& t : touches) {
        // Ended touches stay listed until the next frame, so they are skipped: a finger that lifts
        // and lands again within one frame gets a second Touch.
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended) return &t;
    }
    return nullptr;
}

// This also updates ignoredFingers, so it must run exactly once for each input, in feed order.
bool Input::Accepts(const PointerInput& p) {
    auto ignored = std::find(ignoredFingers.begin(), ignoredFingers.end(), p.pointerId);
    if (ignored != ignoredFingers.end()) {
        // The release ends the ignoring but is itself refused, since its press was never reported.
        // If finger 2 lands while finger 1 is down with multi-touch off, it stays ignored even
        // after finger 1 lifts, until it lifts too.
        if (p.action == PointerAction::Up) ignoredFingers.erase(ignored);
        return false;
    }
    if (p.action == PointerAction::Down) {
        if (FindTouch(p.pointerId) != nullptr) return false;  // already down: a duplicate feed
        const bool anyDown = std::any_of(touches.begin(), touches.end(),
                                         [](const Touch& t) { return t.phase != TouchPhase::Ended; });
        if (!multiTouch && anyDown) {
            ignoredFingers.push_back(p.pointerId);
            return false;
        }
        return true;
    }
    // Moves and releases of a finger that is not down mean nothing.
    return FindTouch(p.pointerId) != nullptr;
}

void Input::ApplyPointer(const PointerInput& p) {
    if (!Accepts(p)) return;
    frameInputs.push_back(p);
    if (p.action == PointerAction::Down) {
        touches.push_back({p.pointerId, p.position, Vector2{0}, TouchPhase::Began});
        // Only a new press can become primary. When the primary lifts while another finger is
        // down, that finger does not take over.
        if (primaryId < 0) {
            primaryId = p.pointerId;
            primaryDown = primaryHeld = true;
            mousePosition = p.position;
        }
        return;
    }
    // Not null here, because Accepts refuses moves and releases of a finger without a live touch.
    Touch* t = FindTouch(p.pointerId);
    // Deltas add up over the frame: moves from 10 to 14 to 20 give 4 + 6 = 10.
    t->deltaPosition += p.position - t->position;
    t->position = p.position;
    if (p.action == PointerAction::Move) {
        // A touch that began this frame keeps Began even if it also moved, so readers do not miss
        // the press.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    } else {
        t->phase = TouchPhase::Ended;
    }
    if (p.pointerId != primaryId) return;
    mousePosition = p.position;
    if (p.action == PointerAction::Up) {
        // primaryDown is left alone, so a tap inside one frame reads as both down and up, but not
        // held.
        primaryUp = true;
        primaryHeld = false;
        primaryId = -1;
    }
}

void Input::ApplyKey(const KeyInput& k) {
    const auto i = static_cast<size_t>(k.key);
    if (k.down) {
        // Repeated downs of a held key do not count as new presses.
        if (!keyHeld[i]) keyDown[i] = true;
        keyHeld[i] = true;
    } else if (keyHeld[i]) {
        keyHeld[i] = false;
        keyUp[i] = true;
    }
}

void Input::BeginFrame() {
    // Fingers that lifted last frame are gone; the rest start the frame still.
    std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    // Ended touches must be gone by now, or this loop would bring them back as Stationary.
    for (Touch& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2{0};
    }
    primaryDown = primaryUp = false;
    keyDown.fill(false);
    keyUp.fill(false);
    frameInputs.clear();
    for (const PointerInput& p : pendingPointers)
        ApplyPointer(p);
    for (const KeyInput& k : pendingKeys)
        ApplyKey(k);
    pendingPointers.clear();
    pendingKeys.clear();
    typedThisFrame = std::move(pendingText);
    // A moved-from string has no specified content, so it is emptied explicitly.
    pendingText.clear();
}

// Nothing is cleared here, so code that runs after the tick can still read the frame's presses and
// releases.
void Input::EndFrame() {}

}  // namespace engine
