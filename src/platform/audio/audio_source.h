// Plays clips from a scene object: its clip with Play/Stop (looping or not), and any clip as a one-shot
// over it. With playOnAwake it plays each time it is enabled, so a pooled effect plays on every reuse.
// Switching it off or destroying it stops its voices. Nothing sounds here: it hands requests to the
// engine's AudioListener, and the front-end plays them.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/object/component.h"
#include "platform/object/ref.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    Ref<AudioClip> clip;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback speed; 0.05..4 is used
    bool loop = false;
    bool playOnAwake = true;
    // Seconds of game time in which a second play of the same clip, from this source or any other, is
    // dropped: ten coins landing together make one clink, a volley of shots one bang. 0 allows every play.
    float minInterval = 0;

    // Starts the clip from its beginning (a play of it under way starts again; one-shots go on). Without a clip it plays nothing
    // and warns once.
    void Play();
    // Ends this source's clip and its one-shots.
    void Stop();
    // Plays `oneShotClip` once over whatever this source plays, at `volumeScale` times its volume.
    void PlayOneShot(AudioClip* oneShotClip, float volumeScale = 1);
    // Whether the clip or a one-shot is still sounding, by the clips' lengths and game time.
    bool IsPlaying() const;
    // Has the listener make room for this source's plays of its clip now (see AudioListener::Expect): pools
    // call it for the copies they make, whose first play comes in the middle of a level.
    void MakeReady() const;

    void OnEnable() override;
    void OnDisable() override;
    // A source loaded with its scene (a boss's hit sound) is made ready then, not at its first play.
    void OnValidate() override { MakeReady(); }
    void Reflect(FieldVisitor& f) override;

private:
    bool Request(AudioClip* what, float gain, bool looped, bool oneShot);
    float PlaybackPitch() const;

    bool looping = false;  // the clip is playing in a loop
    float clipEnd = -1;    // game time when the clip's play ends
    float oneShotEnd = -1; // game time when the last one-shot ends
    bool warnedNoClip = false;
};

}  // namespace engine
