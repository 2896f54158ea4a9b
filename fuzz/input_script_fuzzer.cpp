// Fuzzes the reader of timed input scripts (the runner's --script). Promises checked besides "no crash, no
// leak, no runaway memory": a script that reads has its steps in frame order from frame 1, and feeding every
// step into the engine's input and ticking a frame works.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/engine.h"
#include "platform/input/input_script.h"
#include "platform/storage/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::Configure("", false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::InputScript script;
    std::string error;
    if (!script.Parse(std::string(reinterpret_cast<const char*>(data), size), error)) {
        if (error.empty()) fuzz::Fail("a refused script gives no reason");
        return 0;
    }
    int last = 0;
    for (const engine::InputScript::Step& step : script.Steps()) {
        if (step.frame < 1 || step.frame < last) fuzz::Fail("steps out of frame order");
        last = step.frame;
    }
    // A fresh engine each time: pointers left down by one input must not change the next.
    engine::EngineConfig config;
    config.logToStderr = false;
    engine::Engine game(config);
    script.FeedDue(game.GetInput(), script.LastFrame());
    if (!script.Finished()) fuzz::Fail("steps left after feeding up to the last frame");
    game.Tick(1.0f / 60.0f);
    engine::Log::ClearRecent();
    return 0;
}
