#include "platform/audio/audio_listener.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace engine {

AudioListener& AudioListener::Get() {
    return Engine::Current().Audio();
}

void AudioListener::SetVolume(float v) {
    if (std::isnan(v)) return;
    volume = std::clamp(v, 0.0f, 1.0f);
}

}  // namespace engine
