// Timed inputs for the runner's --script option and for tests: each line "<seconds> <action> ...", fed into
// Input through the same calls the front-end makes once the run's real time reaches it. Actions:
//     0.5 down <pointer> <x> <y>     0.6 move <pointer> <x> <y>     0.7 up <pointer> <x> <y>
//     1.0 key <KeyName> down|up      1.2 text <characters to the end of the line>
// Blank lines and lines starting with '#' are skipped. Positions are pixels, origin bottom-left.
#pragma once

#include <string>
#include <vector>

#include "platform/key_code.h"
#include "platform/math.h"

namespace engine {

class Input;

class InputScript {
public:
    struct Step {
        enum class Kind { Down, Move, Up, Key, Text } kind = Kind::Down;
        double time = 0;  // seconds of real time since the run began
        int pointerId = 0;
        Vector2 position{0};
        KeyCode key = KeyCode::None;
        bool down = false;
        std::string text;
    };

    // Parses a whole script; on a bad line returns false and sets `error` to "line N: what is wrong".
    bool Parse(const std::string& source, std::string& error);
    // Reads and parses a file; a missing file is an error too.
    bool Load(const std::string& path, std::string& error);
    // Feeds every step due at `elapsedSeconds` that was not fed yet, in time order (file order on ties).
    void FeedDue(Input& input, double elapsedSeconds);
    bool Finished() const { return next >= steps.size(); }
    const std::vector<Step>& Steps() const { return steps; }

private:
    bool ParseLine(const std::string& line, Step& step, std::string& error) const;
    std::vector<Step> steps;
    size_t next = 0;
};

}  // namespace engine
