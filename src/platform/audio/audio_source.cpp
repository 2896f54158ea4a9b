/*
 * Turns play and stop calls into requests to the AudioListener and keeps its own estimate of when
 * the sound ends. Play and PlayOneShot both go through Request, which moves the end times only
 * when the listener accepts. IsPlaying compares those times with game time, and OnDisable relies
 * on it to decide whether a stop is needed.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/audio/audio_listener.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/time.h"
#include "platform/storage/log.h"

namespace engine {

TG_REGISTER_COMPONENT(AudioSource);

void AudioSource::Reflect(FieldVisitor& f) {
    f.Field("clip", clip);
    f.Field("volume", volume);
    f.Field("pitch", pitch);
    f.Field("loop", loop);
    f.Field("playOnAwake", playOnAwake);
    f.Field("minInterval", minInterval);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    if (IsPlaying()) Stop();
}

float AudioSource::PlaybackPitch() const {
    // The lower bound also keeps Request's division by this value away from zero.
    return std::isfinite(pitch) ? std::clamp(pitch, 0.05f, 4.0f) : 1.0f;
}

bool AudioSource::Request(AudioClip* what, float gain, bool looped, bool oneShot) {
    AudioRequest r;
    r.source = GetInstanceID();
    r.sourceName = AudioListener::Get().KeepName(GetName());
    r.clip = what;
    r.volume = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
    r.pitch = PlaybackPitch();
    r.loop = looped;
    r.oneShot = oneShot;
    const float now = Time::Get().time;
    if (!AudioListener::Get().RequestPlay(std::move(r), minInterval, now)) return false;
    // Pitch stretches the play: a 2 second clip at pitch 0.5 begun at 10 ends at 14.
    const float end = now + what->Length() / PlaybackPitch();
    // One-shots overlap, so a short one must not pull in the end of a longer one still sounding.
    if (oneShot) oneShotEnd = std::max(oneShotEnd, end);
    else clipEnd = end;
    return true;
}

void AudioSource::Play() {
    AudioClip* c = clip.Get();
    if (c == nullptr) {
        if (!warnedNoClip) Log::Warning(fmt::format("AudioSource on '{}' has no clip: nothing to play", GetName()), this);
        warnedNoClip = true;
        return;
    }
    // The output replaces this source's clip voice with the new one, so a play under way restarts.
    if (Request(c, volume, loop, false)) looping = loop;
}

void AudioSource::Stop() {
    AudioRequest r;
    r.source = GetInstanceID();
    r.sourceName = AudioListener::Get().KeepName(GetName());
    AudioListener::Get().RequestStop(std::move(r));
    looping = false;
    clipEnd = oneShotEnd = -1;
}

void AudioSource::PlayOneShot(AudioClip* oneShotClip, float volumeScale) {
    if (oneShotClip == nullptr || oneShotClip->IsDestroyed()) {
        Log::Warning(fmt::format("AudioSource on '{}': PlayOneShot without a clip", GetName()), this);
        return;
    }
    // Request clamps the product: volume 0.8 at scale 2 plays at 1, not 1.6.
    Request(oneShotClip, volume * volumeScale, false, true);
}

void AudioSource::MakeReady() const {
    AudioListener::Get().Expect(GetName(), clip.Get());
}

bool AudioSource::IsPlaying() const {
    const float now = Time::Get().time;
    // A loop needs its own flag because clipEnd covers just one pass of the clip.
    return looping || now < clipEnd || now < oneShotEnd;
}

}  // namespace engine
