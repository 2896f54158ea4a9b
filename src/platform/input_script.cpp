/*
 * Reads a line-based script timed in seconds and plays it into Input as time passes. Load passes
 * the file's text to Parse, which runs ParseLine on each line that is not blank or a comment and
 * sorts the results by time. FeedDue then moves the cursor `next` through the sorted steps,
 * feeding each once until a new script is parsed.
 */
#include "platform/input_script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/input.h"

namespace engine {

bool InputScript::ParseLine(const std::string& line, Step& step, std::string& error) const {
    std::istringstream in(line);
    std::string action;
    if (!(in >> step.time >> action) || !std::isfinite(step.time) || step.time < 0) {
        error = "expected a time in seconds and an action";
        return false;
    }
    if (action == "down" || action == "move" || action == "up") {
        step.kind = action == "down"   ? Step::Kind::Down
                    : action == "move" ? Step::Kind::Move
                                       : Step::Kind::Up;
        if (!(in >> step.pointerId >> step.position.x >> step.position.y)) {
            error = "expected '<pointer> <x> <y>' after '" + action + "'";
            return false;
        }
    } else if (action == "key") {
        std::string name, state;
        in >> name >> state;
        step.kind = Step::Kind::Key;
        step.key = KeyCodeFromName(name);
        // A missing name or state leaves its string empty and fails here as well.
        if (step.key == KeyCode::None || (state != "down" && state != "up")) {
            error = "expected '<KeyName> down|up' after 'key'";
            return false;
        }
        step.down = state == "down";
    } else if (action == "text") {
        step.kind = Step::Kind::Text;
        // Drops the blanks before the text but keeps those inside and after it. This takes the
        // rest of the line, so the check for leftover words is skipped.
        std::getline(in >> std::ws, step.text);
        return true;
    } else {
        error = "unknown action '" + action + "'";
        return false;
    }
    std::string rest;
    // Rejects extra words: "0.5 down 0 10 20 30" fails on '30'.
    if (in >> rest) {
        error = "unexpected '" + rest + "'";
        return false;
    }
    return true;
}

bool InputScript::Parse(const std::string& source, std::string& error) {
    // Steps gather in a local list, so a bad line leaves the current script and its position
    // untouched.
    std::vector<Step> parsed;
    std::istringstream lines(source);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        // Files with CRLF line ends keep the '\r' after getline, and it would otherwise become
        // part of a text step.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Step step;
        std::string why;
        if (!ParseLine(line, step, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        parsed.push_back(std::move(step));
    }
    // Steps with equal times keep their file order, so a down written before an up stays first.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const Step& a, const Step& b) { return a.time < b.time; });
    steps = std::move(parsed);
    next = 0;
    return true;
}

bool InputScript::Load(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream buffer;
    buffer << file.rdbuf();
    if (Parse(buffer.str(), error)) return true;
    error = path + ": " + error;
    return false;
}

void InputScript::FeedDue(Input& input, double elapsedSeconds) {
    // A late call feeds everything overdue: at 0.65, steps at 0.5 and 0.6 go out together.
    for (; next < steps.size() && steps[next].time <= elapsedSeconds; ++next) {
        const Step& s = steps[next];
        switch (s.kind) {
            case Step::Kind::Down:
                input.FeedPointerDown(s.pointerId, s.position);
                break;
            case Step::Kind::Move:
                input.FeedPointerMove(s.pointerId, s.position);
                break;
            case Step::Kind::Up:
                input.FeedPointerUp(s.pointerId, s.position);
                break;
            case Step::Kind::Key:
                input.FeedKey(s.key, s.down);
                break;
            case Step::Kind::Text:
                input.FeedText(s.text);
                break;
        }
    }
}

}  // namespace engine
