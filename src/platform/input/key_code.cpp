/*
 * Maps key codes to their names and back through one table indexed by the enum's value.
 */
#include "platform/input/key_code.h"

#include <array>

namespace engine {

namespace {
// Must follow the order of KeyCode entry for entry. A key added to the enum without a name leaves
// a null pointer at the end, which the lookup by name would then compare against.
constexpr std::array<const char*, static_cast<size_t>(KeyCode::Count)> kNames = {
    "None",       "A",           "B",
    "C",          "D",           "E",
    "F",          "G",           "H",
    "I",          "J",           "K",
    "L",          "M",           "N",
    "O",          "P",           "Q",
    "R",          "S",           "T",
    "U",          "V",           "W",
    "X",          "Y",           "Z",
    "Alpha0",     "Alpha1",      "Alpha2",
    "Alpha3",     "Alpha4",      "Alpha5",
    "Alpha6",     "Alpha7",      "Alpha8",
    "Alpha9",     "UpArrow",     "DownArrow",
    "LeftArrow",  "RightArrow",  "Escape",
    "Return",     "Space",       "Backspace",
    "Tab",        "Delete",      "LeftShift",
    "RightShift", "LeftControl", "RightControl",
    "F1",         "F2",          "F3",
    "F4",         "F5",          "F6",
    "F7",         "F8",          "F9",
    "F10",        "F11",         "F12"};
}  // namespace

const char* KeyCodeName(KeyCode key) {
    // A negative code becomes a huge index here, so one comparison covers both ends.
    const auto i = static_cast<size_t>(key);
    return i < kNames.size() ? kNames[i] : kNames[0];
}

KeyCode KeyCodeFromName(const std::string& name) {
    // Skips "None", so a KeyCode::None result means no usable key.
    for (size_t i = 1; i < kNames.size(); ++i) {
        if (name == kNames[i]) return static_cast<KeyCode>(i);
    }
    return KeyCode::None;
}

}  // namespace engine
