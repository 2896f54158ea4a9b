// One thing a source asked the sound output to do this frame: start a voice or stop a source's voices.
// The engine collects them; the front-end's mixer (or the headless sound log) takes them after each frame.
#pragma once

#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/object/ref.h"

namespace engine {

struct AudioRequest {
    enum class Kind { Play, Stop };
    Kind kind = Kind::Play;
    // Instance id of the asking source; a stop ends every voice it started.
    int source = 0;
    // The source object's name, as the listener keeps it (valid as long as the listener).
    std::string_view sourceName;
    Ref<AudioClip> clip;  // Play only
    float volume = 1;     // the source's volume (times the one-shot's scale), 0..1
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
};

}  // namespace engine
