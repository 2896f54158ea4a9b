// Writes down every input fed to the engine, stamped with the frame it takes effect in, and saves it as a
// script the runner can replay (--record / --script).
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/input/input.h"
#include "platform/input/input_script.h"

namespace engine {

class InputRecorder : public InputFeedObserver {
public:
    // `frameAboutToTick` names the frame a feed made now takes effect in (the engine's frame count + 1).
    explicit InputRecorder(std::function<int()> frameAboutToTick) : frameNow(std::move(frameAboutToTick)) {}

    void OnPointerFed(PointerAction action, int pointerId, Vector2 position) override;
    void OnKeyFed(KeyCode key, bool down) override;
    void OnTextFed(const std::string& text) override;

    size_t StepCount() const { return steps.size(); }
    // The recording as JSON text: `header`'s parts that are set, then the steps in feed order.
    std::string ToJson(const InputScript::Header& header) const;
    // Writes ToJson to `path` (through a temporary file, so a failed write leaves no half recording).
    bool Write(const std::string& path, const InputScript::Header& header, std::string& error) const;

private:
    std::function<int()> frameNow;
    nlohmann::json steps = nlohmann::json::array();
};

}  // namespace engine
