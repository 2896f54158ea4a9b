/*
 * Sends haptic requests to the library through one gate: the switch must be on and the game must
 * run outside the editor. The switch itself lives in the library, with no copy kept here.
 */
#include "services/taptic.h"

#include "platform/engine.h"
#include "platform/sdk/haptics.h"

using engine::sdk::HapticPreset;
using engine::sdk::Haptics;

namespace {

bool Allowed() { return Taptic::TapticOn() && !engine::Engine::Current().IsEditor(); }

void Play(HapticPreset preset) {
    // The gate is checked at each request, so a changed switch counts from the next one.
    if (Allowed()) Haptics::Get().Play(preset);
}

}  // namespace

bool Taptic::TapticOn() { return Haptics::Get().HapticsEnabled(); }
void Taptic::SetTapticOn(bool on) { Haptics::Get().SetHapticsEnabled(on); }

void Taptic::Selection() { Play(HapticPreset::Selection); }
void Taptic::Success() { Play(HapticPreset::Success); }
void Taptic::Warning() { Play(HapticPreset::Warning); }
void Taptic::Failure() { Play(HapticPreset::Failure); }
void Taptic::Light() { Play(HapticPreset::LightImpact); }
void Taptic::Medium() { Play(HapticPreset::MediumImpact); }
void Taptic::Heavy() { Play(HapticPreset::HeavyImpact); }
void Taptic::RigidImpact() { Play(HapticPreset::RigidImpact); }
void Taptic::SoftImpact() { Play(HapticPreset::SoftImpact); }

void Taptic::Default() {
    // Needs its own check because it plays no preset and so bypasses Play.
    if (Allowed()) Haptics::Get().Vibrate();
}
