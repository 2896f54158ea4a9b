// Timed inputs for the runner's --script option, the bot's tests and game tests: a JSON list of steps fed
// into Input through the same calls the front-end makes, each just before the frame it names is ticked.
//   {"frame": 90, "press": [540, 600]}   {"frame": 91, "move": [540, 700]}   {"frame": 92, "release": [540, 700]}
//   {"frame": 10, "key_down": "Up"}      {"frame": 20, "key_up": "Up"}      {"frame": 30, "tap": [540, 600]}
//   {"frame": 40, "swipe": {"from": [540, 600], "to": [540, 900], "frames": 6}}
//   {"frame": 50, "text": "12"}          (typed characters, for the focused text field)
// A recording (--record) is an object that wraps the same list with what the run started from:
//   {"seed": 7, "size": [720, 1280], "frames": 900, "pause_overlay": false, "steps": [ ... ]}
// Frames count from 1 (the first frame the engine ticks). "pointer" picks a finger (default 0). Positions
// are screen pixels with the origin at the bottom left. Key names: "Up", "Down", "Left", "Right" or any
// engine key name ("T", "Escape", "UpArrow" …).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/input/key_code.h"
#include "platform/object/math.h"

namespace engine {

class Input;

class InputScript {
public:
    struct Step {
        enum class Kind { Down, Move, Up, Key, Text } kind = Kind::Down;
        int frame = 1;
        int pointerId = 0;
        Vector2 position{0};
        KeyCode key = KeyCode::None;
        bool down = false;
        std::string text;
    };

    // Steps a whole script may expand to (a swipe is one per frame): beyond this it is an error, so a
    // hostile script cannot take all memory.
    static constexpr size_t kMaxSteps = 1000000;
    // What a recording says about its run; each part is absent in a plain list of steps.
    struct Header {
        std::optional<uint32_t> seed;
        std::optional<int> width, height;
        std::optional<int> frames;       // frames the recorded run ticked
        std::optional<bool> pauseOverlay;  // whether Escape and focus loss paused under an overlay
    };

    // Parses a whole script; on a bad entry returns false with `error` as "step N: what is wrong".
    bool Parse(const std::string& source, std::string& error);
    // Reads and parses a file; a missing file is an error too.
    bool Load(const std::string& path, std::string& error);
    // Feeds every step due up to `frame` (the frame about to be ticked) that was not fed yet, in frame
    // order (script order on ties).
    void FeedDue(Input& input, int frame);
    bool Finished() const { return next >= steps.size(); }
    const std::vector<Step>& Steps() const { return steps; }
    const Header& GetHeader() const { return header; }
    // The last frame any step names (0 for an empty script).
    int LastFrame() const { return steps.empty() ? 0 : steps.back().frame; }

private:
    bool ParseHeader(const nlohmann::json& doc, std::string& error);

    std::vector<Step> steps;
    Header header;
    size_t next = 0;
};

}  // namespace engine
