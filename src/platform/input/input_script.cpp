/*
 * Turns a JSON script into a flat list of primitive input steps and plays it into Input frame by
 * frame. Load hands a file's text to Parse, which accepts a bare list or an object whose run
 * settings ParseHeader stores first. Expand then breaks each entry into steps, and a sort puts
 * them in frame order. FeedDue walks that list with the cursor `next`, which moves forward until
 * another Parse resets it, so a step is fed once per parse.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/input/input.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// The range is checked on the double, before narrowing: 1e39 is a finite double but lies beyond
// the largest float, and converting it would be undefined.
bool ReadCoordinate(const Json& j, float& out) {
    if (!j.is_number()) return false;
    const double wide = j.get<double>();
    if (!std::isfinite(wide) || std::fabs(wide) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(wide);
    return true;
}

// The size test runs before the indexing. `out.x` may already be written when the second
// coordinate fails, so callers drop the point on false.
bool ReadPoint(const Json& j, Vector2& out) {
    return j.is_array() && j.size() == 2 && ReadCoordinate(j[0], out.x) && ReadCoordinate(j[1], out.y);
}

// The four short arrow names exist in scripts alone; the engine's own table has "UpArrow" but not
// "Up". Anything else must match that table exactly.
KeyCode KeyFromScriptName(const std::string& name) {
    if (name == "Up") return KeyCode::UpArrow;
    if (name == "Down") return KeyCode::DownArrow;
    if (name == "Left") return KeyCode::LeftArrow;
    if (name == "Right") return KeyCode::RightArrow;
    return KeyCodeFromName(name);
}

// One script entry becomes one or more primitive steps; false with `error` on a bad entry.
bool Expand(const Json& e, std::vector<InputScript::Step>& out, std::string& error) {
    using Kind = InputScript::Step::Kind;
    // The comma form used for errors here assigns the message, then returns false.
    if (!e.is_object()) return error = "expected an object", false;
    // The upper limit also leaves room for the additions below: a swipe of 600 frames starting at
    // 100000000 ends at 100000600, which still fits an int.
    if (!e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<long long>() < 1 ||
        e["frame"].get<long long>() > 100000000) {
        return error = "\"frame\" must be a whole number from 1", false;
    }
    const int frame = e["frame"].get<int>();
    int pointer = 0;
    if (e.contains("pointer")) {
        if (!e["pointer"].is_number_integer() || e["pointer"].get<long long>() < 0 ||
            e["pointer"].get<long long>() > 9) {
            return error = "\"pointer\" must be 0 to 9", false;
        }
        pointer = e["pointer"].get<int>();
    }
    auto pointerStep = [&](Kind kind, int f, Vector2 p) { out.push_back({kind, f, pointer, p, KeyCode::None, false, {}}); };
    Vector2 p{0};
    // The first action found in this chain decides the entry, so one holding both "press" and
    // "tap" makes just the press.
    if (e.contains("press")) {
        if (!ReadPoint(e["press"], p)) return error = "\"press\" needs [x, y]", false;
        pointerStep(Kind::Down, frame, p);
    } else if (e.contains("move")) {
        if (!ReadPoint(e["move"], p)) return error = "\"move\" needs [x, y]", false;
        pointerStep(Kind::Move, frame, p);
    } else if (e.contains("release")) {
        if (!ReadPoint(e["release"], p)) return error = "\"release\" needs [x, y]", false;
        pointerStep(Kind::Up, frame, p);
    } else if (e.contains("tap")) {
        if (!ReadPoint(e["tap"], p)) return error = "\"tap\" needs [x, y]", false;
        pointerStep(Kind::Down, frame, p);
        // The release falls one frame later, so press and release are fed for different frames: a
        // tap at 30 goes down at 30 and up at 31.
        pointerStep(Kind::Up, frame + 1, p);
    } else if (e.contains("swipe")) {
        const Json& s = e["swipe"];
        Vector2 from, to;
        if (!s.is_object() || !s.contains("from") || !ReadPoint(s["from"], from) || !s.contains("to") ||
            !ReadPoint(s["to"], to)) {
            return error = "\"swipe\" needs \"from\": [x, y] and \"to\": [x, y]", false;
        }
        int frames = 6;
        if (s.contains("frames")) {
            if (!s["frames"].is_number_integer() || s["frames"].get<long long>() < 1 ||
                s["frames"].get<long long>() > 600) {
                return error = "\"swipe\" \"frames\" must be 1 to 600", false;
            }
            frames = s["frames"].get<int>();
        }
        pointerStep(Kind::Down, frame, from);
        // Starts at 1 because the press already covers `from`, and ends at a fraction of exactly
        // 1, which is `to`. From y 600 to 900 at frame 40 over 6 frames, the moves are 650 at
        // frame 41 up to 900 at frame 46.
        for (int i = 1; i <= frames; ++i) {
            pointerStep(Kind::Move, frame + i, math::LerpUnclamped(from, to, static_cast<float>(i) / frames));
        }
        // Shares its frame with the last move and is added after it, an order the stable sort in
        // Parse keeps.
        pointerStep(Kind::Up, frame + frames, to);
    } else if (e.contains("key_down") || e.contains("key_up")) {
        const bool down = e.contains("key_down");
        const Json& k = down ? e["key_down"] : e["key_up"];
        if (!k.is_string()) return error = "key names are strings", false;
        const KeyCode key = KeyFromScriptName(k.get<std::string>());
        // The name "None" ends up here too, since the lookup returns KeyCode::None for it as for
        // an unknown name.
        if (key == KeyCode::None) return error = "unknown key \"" + k.get<std::string>() + "\"", false;
        out.push_back({Kind::Key, frame, 0, Vector2{0}, key, down, {}});
    } else if (e.contains("text")) {
        if (!e["text"].is_string()) return error = "\"text\" must be a string", false;
        InputScript::Step step{Kind::Text, frame, 0, Vector2{0}, KeyCode::None, false, {}};
        step.text = e["text"].get<std::string>();
        out.push_back(std::move(step));
    } else {
        return error = "no action (press, move, release, tap, swipe, key_down, key_up, text)", false;
    }
    return true;
}

}  // namespace

bool InputScript::ParseHeader(const Json& doc, std::string& error) {
    // A missing key counts as success and leaves the optional unset. The value is range-checked as
    // long long before the cast to the optional's own type.
    auto whole = [&](const char* key, long long low, long long high, auto& out) {
        if (!doc.contains(key)) return true;
        const Json& v = doc[key];
        if (!v.is_number_integer() || v.get<long long>() < low || v.get<long long>() > high) {
            error = std::string("\"") + key + "\" must be a whole number from " + std::to_string(low) + " to " +
                    std::to_string(high);
            return false;
        }
        out = static_cast<typename std::decay_t<decltype(out)>::value_type>(v.get<long long>());
        return true;
    };
    // The seed's limit is the largest uint32_t, so the cast cannot wrap.
    if (!whole("seed", 0, 4294967295LL, header.seed) || !whole("frames", 0, 100000000, header.frames)) return false;
    if (doc.contains("size")) {
        const Json& v = doc["size"];
        if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer() ||
            v[0].get<long long>() < 1 || v[0].get<long long>() > 16384 || v[1].get<long long>() < 1 ||
            v[1].get<long long>() > 16384) {
            return error = "\"size\" needs [width, height] in pixels, 1 to 16384", false;
        }
        header.width = v[0].get<int>();
        header.height = v[1].get<int>();
    }
    if (doc.contains("pause_overlay")) {
        if (!doc["pause_overlay"].is_boolean()) return error = "\"pause_overlay\" must be true or false", false;
        header.pauseOverlay = doc["pause_overlay"].get<bool>();
    }
    // Parse relies on this check when it indexes "steps" on a const document, which requires the
    // key to exist.
    if (!doc.contains("steps") || !doc["steps"].is_array()) return error = "a recording needs a \"steps\" list", false;
    return true;
}

// Clears the previous script first, so after a failure there are no steps left to feed.
bool InputScript::Parse(const std::string& source, std::string& error) {
    steps.clear();
    header = {};
    next = 0;
    // The last two arguments turn exceptions off, so bad JSON comes back as a discarded value, and
    // let the script contain comments.
    const Json file = Json::parse(source, nullptr, false, true);
    if (file.is_discarded()) return error = "not valid JSON", false;
    // ParseHeader may have filled some parts before it failed, so the header is emptied again.
    if (file.is_object() && !ParseHeader(file, error)) return header = {}, false;
    const Json& doc = file.is_object() ? file["steps"] : file;
    if (!doc.is_array()) return error = "expected a list of steps", false;
    for (size_t i = 0; i < doc.size(); ++i) {
        std::string why;
        // One entry adds at most a swipe's 602 steps, so checking after each keeps memory bounded.
        const bool expanded = Expand(doc[i], steps, why);
        if (expanded && steps.size() > kMaxSteps) {
            why = "the script makes more than " + std::to_string(kMaxSteps) + " input steps";
        }
        // Covers both failures: Expand sets a message whenever it returns false, and the step
        // limit sets its own. Entries are numbered from 1 in the message.
        if (!why.empty()) {
            error = "step " + std::to_string(i + 1) + ": " + why;
            steps.clear();
            return false;
        }
    }
    // Entries can overlap, as when a swipe from frame 40 to 46 is followed by a key at 42, so list
    // order is not frame order. Stability keeps a press ahead of a release written after it for
    // the same frame.
    std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.frame < b.frame; });
    return true;
}

// If the file cannot be opened, Parse never runs and the script loaded earlier stays as it was.
bool InputScript::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) return error = "cannot open " + path, false;
    std::stringstream text;
    text << in.rdbuf();
    if (!Parse(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

void InputScript::FeedDue(Input& input, int frame) {
    // Comparing with <= catches up on skipped frames: with steps at 90, 91 and 92, a first call
    // for 91 feeds two and leaves the third.
    while (next < steps.size() && steps[next].frame <= frame) {
        const Step& s = steps[next++];
        switch (s.kind) {
            case Step::Kind::Down: input.FeedPointerDown(s.pointerId, s.position); break;
            case Step::Kind::Move: input.FeedPointerMove(s.pointerId, s.position); break;
            case Step::Kind::Up: input.FeedPointerUp(s.pointerId, s.position); break;
            case Step::Kind::Key: input.FeedKey(s.key, s.down); break;
            case Step::Kind::Text: input.FeedText(s.text); break;
        }
    }
}

}  // namespace engine
