/*
 * Turns each observed feed into a JSON step stamped with the current frame number, and keeps the
 * steps in the order they came. ToJson joins them with whichever header values are set, and Write
 * puts that text on disk by way of a temporary file.
 */
#include "platform/input/input_recorder.h"

#include <cstdio>
#include <fstream>

namespace engine {

void InputRecorder::OnPointerFed(PointerAction action, int pointerId, Vector2 position) {
    const char* verb = action == PointerAction::Down   ? "press"
                       : action == PointerAction::Move ? "move"
                                                       : "release";
    nlohmann::json step = {{"frame", frameNow()}, {verb, {position.x, position.y}}};
    // Pointer 0 is left out, so a step without "pointer" means pointer 0.
    if (pointerId != 0) step["pointer"] = pointerId;
    steps.push_back(std::move(step));
}

void InputRecorder::OnKeyFed(KeyCode key, bool down) {
    steps.push_back({{"frame", frameNow()}, {down ? "key_down" : "key_up", KeyCodeName(key)}});
}

void InputRecorder::OnTextFed(const std::string& text) {
    steps.push_back({{"frame", frameNow()}, {"text", text}});
}

std::string InputRecorder::ToJson(const InputScript::Header& header) const {
    std::string text = "{\n";
    // Each header line can end in a comma because "steps" always follows.
    if (header.seed) text += " \"seed\": " + std::to_string(*header.seed) + ",\n";
    if (header.width && header.height) {
        text +=
            " \"size\": [" + std::to_string(*header.width) + ", " + std::to_string(*header.height) + "],\n";
    }
    if (header.frames) text += " \"frames\": " + std::to_string(*header.frames) + ",\n";
    if (header.pauseOverlay)
        text += std::string(" \"pause_overlay\": ") + (*header.pauseOverlay ? "true" : "false") + ",\n";
    // One step a line keeps a long recording readable and easy to cut down by hand.
    text += " \"steps\": [";
    for (size_t i = 0; i < steps.size(); ++i)
        text += (i == 0 ? "\n  " : ",\n  ") + steps[i].dump();
    text += "\n ]\n}\n";
    return text;
}

bool InputRecorder::Write(const std::string& path, const InputScript::Header& header,
                          std::string& error) const {
    const std::string temporary = path + ".part";
    {
        // The inner scope closes the stream before the file is renamed.
        std::ofstream out(temporary, std::ios::trunc);
        out << ToJson(header);
        out.flush();
        // A failed open also ends up here, since the stream then ignores the writes and stays in
        // its failed state. Flushing first brings out errors that buffering would hide.
        if (!out) {
            std::remove(temporary.c_str());
            return error = "cannot write " + path, false;
        }
    }
    // The recording takes its final name only once it is complete, so a failed write leaves an
    // earlier file at that path as it was.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return error = "cannot write " + path, false;
    }
    return true;
}

}  // namespace engine
