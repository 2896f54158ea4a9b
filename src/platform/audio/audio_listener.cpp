/*
 * Queues the sources' play and stop requests until the front-end takes them. A play must first
 * pass a per-clip interval check; a stop first removes its source's waiting plays. Both then enter
 * through Push, which bounds the list.
 */
#include "platform/audio/audio_listener.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace engine {

AudioListener::AudioListener() {
    requests.reserve(kMaxWaiting);
    handedOver.reserve(kRequestsKept);
    names.reserve(kNamesKept);
    lastStart.reserve(kNamesKept);
}

AudioListener& AudioListener::Get() {
    return Engine::Current().Audio();
}

void AudioListener::SetVolume(float v) {
    if (std::isnan(v)) return;
    volume = std::clamp(v, 0.0f, 1.0f);
}

bool AudioListener::RequestPlay(AudioRequest request, float minInterval, float now) {
    if (!request.clip) return false;
    const int clip = request.clip->GetInstanceID();
    // The interval runs from the last accepted play, since a refusal leaves lastStart alone: with
    // 0.1 and a start at 5.0, 5.05 is refused and 5.2 passes. A clock that went back passes too.
    if (auto it = lastStart.find(clip); it != lastStart.end() && it->second && minInterval > 0 &&
                                        now - *it->second < minInterval && now >= *it->second) {
        return false;
    }
    lastStart[clip] = now;
    request.kind = AudioRequest::Kind::Play;
    Push(std::move(request));
    return true;
}

void AudioListener::RequestStop(AudioRequest request) {
    // A play stopped before the front-end took it was never heard: a pool that makes its copies active and
    // switches them off in the same frame plays nothing.
    std::erase_if(requests, [&](const AudioRequest& r) {
        return r.kind == AudioRequest::Kind::Play && r.source == request.source;
    });
    request.kind = AudioRequest::Kind::Stop;
    request.clip.Reset();
    Push(std::move(request));
}

void AudioListener::Push(AudioRequest request) {
    // At 1024 waiting, the oldest 512 go together, so the remaining ones are not shifted on every
    // push.
    if (requests.size() >= kMaxWaiting) requests.erase(requests.begin(), requests.begin() + kMaxWaiting / 2);
    requests.push_back(std::move(request));
}

const std::vector<AudioRequest>& AudioListener::TakeRequests() {
    handedOver.clear();
    handedOver.swap(requests);
    return handedOver;
}

void AudioListener::Expect(std::string_view sourceName, const AudioClip* clip) {
    KeepName(sourceName);
    // An existing start time stays untouched; a new entry is empty, so it refuses nothing.
    if (clip != nullptr) lastStart.try_emplace(clip->GetInstanceID());
}

std::string_view AudioListener::KeepName(std::string_view name) {
    // Set elements keep their address through a rehash, so views handed out earlier stay valid.
    auto it = names.find(name);
    if (it == names.end()) it = names.emplace(name).first;
    return *it;
}

}  // namespace engine
