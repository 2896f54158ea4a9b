/*
 * Compares the listener's volume with the last one logged, then walks one batch of requests in
 * order, so the log keeps their sequence.
 */
#include "sound_log.h"

#include <fmt/format.h>

#include "platform/audio/audio_listener.h"
#include "platform/storage/log.h"

namespace frontend {

void SoundLog::Write(const std::vector<engine::AudioRequest>& requests, const engine::AudioListener& listener) {
    // loggedVolume starts at -1, outside the normal range, so the first call logs the volume too.
    if (listener.Volume() != loggedVolume) {
        loggedVolume = listener.Volume();
        engine::Log::Info(fmt::format("Sound: volume {:.2f}", loggedVolume));
    }
    const bool audible = listener.Volume() > 0 && !listener.Paused();
    for (const engine::AudioRequest& r : requests) {
        // Handled before the audible test: stops are listed even at volume 0 or while paused.
        if (r.kind == engine::AudioRequest::Kind::Stop) {
            engine::Log::Info(fmt::format("Sound: stop ({})", r.sourceName));
            continue;
        }
        if (!audible || !r.clip) continue;
        // Counts logged plays only, not stops or requests without a clip.
        ++played;
        engine::Log::Info(fmt::format("Sound: play {} ({}) volume {:.2f} pitch {:.2f}{}", r.clip->GetName(),
                                      r.sourceName, r.volume, r.pitch,
                                      r.loop ? " loop" : (r.oneShot ? " one-shot" : "")));
    }
}

}  // namespace frontend
