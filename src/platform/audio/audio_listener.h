// The global audio state: master volume and pause. One per engine, owned by the Engine; the settings
// screens switch it, the front-end's mixer reads it.
#pragma once

namespace engine {

class AudioListener {
public:
    static AudioListener& Get();
    // 0..1; values outside are clamped.
    float Volume() const { return volume; }
    void SetVolume(float v);
    bool Paused() const { return paused; }
    void SetPaused(bool p) { paused = p; }

private:
    float volume = 1;
    bool paused = false;
};

}  // namespace engine
