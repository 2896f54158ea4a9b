// Pointer and keyboard state of the current frame, fed by the front-end, a script or the bot.
#pragma once

namespace engine {

class Input {
public:
    void BeginFrame() {}
    void EndFrame() {}
};

}  // namespace engine
