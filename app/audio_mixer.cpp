/*
 * Turns batches of sound requests into OpenAL calls on a fixed pool of sources. Apply hands stops
 * to Stop and the rest to Play, which gets a buffer from BufferFor and a source from FreeVoice;
 * afterwards it copies the listener's gain and pause. Whether a voice is busy is asked of OpenAL
 * and not stored, so a sound that ends by itself frees its voice without any bookkeeping. Open has
 * to succeed first; until then Apply returns at once.
 */
#include "audio_mixer.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>

#include <fmt/format.h>

#include "platform/audio/audio_listener.h"
#include "platform/storage/log.h"

namespace frontend {

AudioMixer::~AudioMixer() { Close(); }

bool AudioMixer::Open(const char* deviceName) {
    if (IsOpen()) return true;
    // OpenAL's own complaints about a missing device would repeat ours.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // The 0 passed to setenv above means "do not overwrite", so a log level already set in the
    // environment wins.
    auto* dev = alcOpenDevice(deviceName);
    ALCcontext* ctx = dev != nullptr ? alcCreateContext(dev, nullptr) : nullptr;
    // A failure can leave a device without a context, or a context that will not become current,
    // so each is released only if it exists, the context before its device.
    if (ctx == nullptr || alcMakeContextCurrent(ctx) == ALC_FALSE) {
        if (ctx != nullptr) alcDestroyContext(ctx);
        if (dev != nullptr) alcCloseDevice(dev);
        engine::Log::Warning("Audio: no sound output device could be opened; the game runs silent");
        return false;
    }
    // IsOpen and Close both test context, so it is set before the voices are made: the Close call
    // below needs it to clean up after a failure.
    device = dev;
    context = ctx;
    voices.resize(kVoices);
    for (Voice& v : voices) {
        alGenSources(1, &v.id);
    }
    if (alGetError() != AL_NO_ERROR) {
        engine::Log::Warning("Audio: the sound output refused its voices; the game runs silent");
        Close();
        return false;
    }
    return true;
}

// The order matters: a buffer still attached to a source cannot be deleted, so sources go first,
// and the context must stop being current before it is destroyed. A second call finds context null
// and does nothing.
void AudioMixer::Close() {
    if (context == nullptr) return;
    for (Voice& v : voices) {
        alSourceStop(v.id);
        alDeleteSources(1, &v.id);
    }
    voices.clear();
    for (auto& [clip, buffer] : buffers)
        alDeleteBuffers(1, &buffer);
    buffers.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context));
    alcCloseDevice(static_cast<ALCdevice*>(device));
    context = nullptr;
    device = nullptr;
}

void AudioMixer::Apply(const std::vector<engine::AudioRequest>& requests, const engine::AudioListener& listener) {
    if (!IsOpen()) return;
    for (const engine::AudioRequest& r : requests) {
        if (r.kind == engine::AudioRequest::Kind::Stop) Stop(r.source, false);
        else Play(r);
    }
    alListenerf(AL_GAIN, listener.Volume());
    // Play above still used the old flag. A voice started in the batch that pauses is playing and
    // gets paused here; one started in the batch that resumes was paused by Play and gets resumed
    // here.
    if (listener.Paused() != paused) {
        paused = listener.Paused();
        for (Voice& v : voices) {
            const int state = State(v);
            if (paused && state == AL_PLAYING) alSourcePause(v.id);
            if (!paused && state == AL_PAUSED) alSourcePlay(v.id);
        }
    }
}

int AudioMixer::State(const Voice& v) const {
    ALint state = 0;
    alGetSourcei(v.id, AL_SOURCE_STATE, &state);
    return state;
}

bool AudioMixer::Sounding(const Voice& v) const {
    const int state = State(v);
    return state == AL_PLAYING || state == AL_PAUSED;
}

// Gives the first voice that is neither playing nor paused, else stops and gives the oldest sound
// that does not loop. Null when all voices hold loops; Play then drops the request.
AudioMixer::Voice* AudioMixer::FreeVoice() {
    Voice* oldest = nullptr;
    for (Voice& v : voices) {
        if (!Sounding(v)) return &v;
        ALint looping = AL_FALSE;
        alGetSourcei(v.id, AL_LOOPING, &looping);
        // A loop is the one sound a player would miss for good; short sounds are stolen first.
        if (looping == AL_FALSE && (oldest == nullptr || v.started < oldest->started)) oldest = &v;
    }
    if (oldest != nullptr) alSourceStop(oldest->id);
    return oldest;
}

unsigned AudioMixer::BufferFor(const engine::AudioClip& clip) {
    auto it = buffers.find(clip.GetInstanceID());
    if (it != buffers.end()) return it->second;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const auto& samples = clip.Samples();
    alBufferData(buffer, clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip.Frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        engine::Log::Warning(fmt::format("Audio: the clip '{}' could not be uploaded", clip.GetName()));
        // The 0 is cached as well, so a clip that fails is neither uploaded nor logged again, and
        // Play skips it.
        buffer = 0;
    }
    buffers[clip.GetInstanceID()] = buffer;
    return buffer;
}

void AudioMixer::Play(const engine::AudioRequest& r) {
    const engine::AudioClip* clip = r.clip.Get();
    if (clip == nullptr || clip->Frames() == 0) return;
    // The source's clip has one voice: playing it again restarts it.
    if (!r.oneShot) Stop(r.source, true);
    const unsigned buffer = BufferFor(*clip);
    Voice* v = buffer != 0 ? FreeVoice() : nullptr;
    if (v == nullptr) return;
    alSourcei(v->id, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(v->id, AL_GAIN, r.volume);
    alSourcef(v->id, AL_PITCH, r.pitch);
    alSourcei(v->id, AL_LOOPING, r.loop ? AL_TRUE : AL_FALSE);
    // Interface sounds: no position, no distance fall-off.
    alSourcei(v->id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(v->id, AL_POSITION, 0, 0, 0);
    alSourcePlay(v->id);
    if (paused) alSourcePause(v->id);
    v->source = r.source;
    v->oneShot = r.oneShot;
    // Counts up from 1, so the smallest number among the busy voices marks the oldest sound for
    // FreeVoice.
    v->started = ++playCount;
}

// With clipVoiceOnly the source's one-shot sounds play on; without it they stop too.
void AudioMixer::Stop(int source, bool clipVoiceOnly) {
    for (Voice& v : voices) {
        if (v.source != source || (clipVoiceOnly && v.oneShot)) continue;
        alSourceStop(v.id);
        v.source = 0;
    }
}

// Paused voices are counted too, since Sounding accepts both states.
int AudioMixer::PlayingVoices() const {
    int n = 0;
    for (const Voice& v : voices)
        n += Sounding(v) ? 1 : 0;
    return n;
}

int AudioMixer::PausedVoices() const {
    int n = 0;
    for (const Voice& v : voices)
        n += State(v) == AL_PAUSED ? 1 : 0;
    return n;
}

// A voice keeps its source after its sound has run out, hence the extra Sounding test.
int AudioMixer::VoicesOf(int source) const {
    int n = 0;
    for (const Voice& v : voices)
        n += v.source == source && Sounding(v) ? 1 : 0;
    return n;
}

float AudioMixer::ListenerGain() const {
    if (!IsOpen()) return 0;
    ALfloat gain = 0;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

}  // namespace frontend
