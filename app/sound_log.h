// The --log-sounds trace: one game-log line per sound a player would hear ("Sound: play merge (Merge
// Effect) volume 0.80 pitch 1.12"), per stop, and per change of the global volume. Plays made while the
// volume is 0 or the game is paused are not heard and so not listed.
#pragma once

#include <vector>

#include "platform/audio/audio_request.h"

namespace engine {
class AudioListener;
}

namespace frontend {

class SoundLog {
public:
    void Write(const std::vector<engine::AudioRequest>& requests, const engine::AudioListener& listener);
    int Played() const { return played; }

private:
    float loggedVolume = -1;
    int played = 0;
};

}  // namespace frontend
