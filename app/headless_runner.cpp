/*
 * Ticks the engine in a plain loop until the frame budget, a quit request or the hook ends it.
 * Within a frame the hook comes first, then the due script inputs, then the tick.
 */
#include "headless_runner.h"

#include "platform/audio/audio_listener.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/object/time.h"
#include "sound_log.h"

namespace frontend {

int RunHeadless(engine::Engine& game, const HeadlessOptions& options) {
    constexpr float kFrameSeconds = 1.0f / 60.0f;
    int ticked = 0;
    SoundLog sounds;
    while (ticked < options.frames && !game.QuitRequested()) {
        if (options.keepGoing && !options.keepGoing(game)) break;
        // The frame about to run is frameCount + 1, the number that main's recorder stamps too.
        if (options.script != nullptr) options.script->FeedDue(game.GetInput(), game.GetTime().frameCount + 1);
        game.Tick(kFrameSeconds);
        // Nothing is opened headless: the requests are only listed, if asked.
        const auto& requests = game.Audio().TakeRequests();
        if (options.logSounds) sounds.Write(requests, game.Audio());
        ++ticked;
    }
    return ticked;
}

}  // namespace frontend
