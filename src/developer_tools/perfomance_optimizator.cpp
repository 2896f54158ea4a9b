/*
 * Reacts to the game controller's level-loaded event by waiting, sampling the frame rate and
 * switching the scene's light, water, render scale and post-processing to one of two presets.
 * Control runs from the event handler into a chain of routines: a delay, then a sampling loop
 * whose average goes to the quality choice, which applies a preset. The sample list is shared: the
 * handler makes room in it and the loop refills it. Render scale alone is not set at once but
 * eased by a routine of its own.
 */
#include "developer_tools/perfomance_optimizator.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>

#include "core/game_c.h"
#include "developer_tools/fps_counter.h"
#include "platform/object/component_registry.h"
#include "platform/object/time.h"
#include "platform/storage/log.h"

namespace Quenfel::DeveloperUtilities {

TG_REGISTER_COMPONENT(PerfomanceOptimizator);

void PerfomanceOptimizator::Reflect(engine::FieldVisitor& f) {
    f.Field("directionalLight", directionalLight);
    f.Field("renderPipelineAsset", renderPipelineAsset);
    f.Field("postProcessingVolume", postProcessingVolume);
    f.Field("waterRenderer", waterRenderer);
    f.Field("calculaionDelay", calculaionDelay);
    f.Field("calculaionTime", calculaionTime);
    f.Field("requiredFPSHighQuality", requiredFPSHighQuality);
    f.Field("lowQualitySettings", lowQualitySettings);
    f.Field("highQualitySettings", highQualitySettings);
}

void PerfomanceOptimizator::Start() {
    if (GameC* game = GameC::Instance())
        game->OnLevelLoaded.Subscribe(this, &PerfomanceOptimizator::GameC_OnLevelLoaded);
}

void PerfomanceOptimizator::GameC_OnLevelLoaded(int sceneId) {
    // One measurement per run, whichever level came first.
    if (GameC* game = GameC::Instance()) {
        game->OnLevelLoaded.Unsubscribe(this, &PerfomanceOptimizator::GameC_OnLevelLoaded);
    }
    // The measurement runs in the middle of the level: its samples get their room now, at a level load, for
    // up to 240 frames a second (a faster device grows the list once).
    const float seconds = std::isfinite(calculaionTime) ? std::clamp(calculaionTime, 0.0f, kLongestMeasure) : 0;
    // The default 0.25 s gives 0.25 * 240 + 1 = 61 places. The clamp above bounds only this
    // reservation, not the measuring time, and keeps the cast to size_t in range for negative or
    // huge settings.
    samples.reserve(static_cast<size_t>(seconds * kMostFramesPerSecond) + 1);
    engine::StartRoutine(*this, CheckRoutine());
}

engine::Routine PerfomanceOptimizator::CheckRoutine() {
    co_await engine::WaitForSecondsRealtime(calculaionDelay);
    co_await CalculateRoutine();
}

engine::Routine PerfomanceOptimizator::CalculateRoutine() {
    // Clearing keeps the vector's capacity, so the room reserved at level load is still there.
    samples.clear();
    float left = calculaionTime;
    while (left > 0) {
        const engine::Time& time = engine::Time::Get();
        // Unscaled time keeps the loop ending even when game time is slowed or stopped. The frame
        // that uses up the rest is still sampled: 0.25 s at 0.02 s a frame takes 13 passes.
        left -= time.unscaledDeltaTime;
        // A frame without a smoothed time (the clock has not run yet) says nothing about the device.
        if (time.smoothDeltaTime > 0) samples.push_back(FPSCounter::FramerateOf(time.smoothDeltaTime));
        co_await engine::NextFrame();
    }
    // With no samples the average is 0, which avoids a division by zero.
    const float average = samples.empty() ? 0.0f
                                          : std::accumulate(samples.begin(), samples.end(), 0.0f) /
                                                static_cast<float>(samples.size());
    // Written into room of its own: the measurement ends in the middle of the level.
    char line[96];
    // format_to_n returns the full untruncated length and writes no terminator, hence the explicit
    // length capped at the buffer size.
    const auto end = fmt::format_to_n(line, sizeof line, "PerfomanceOptimizator - AverageFPS: {}", average);
    engine::Log::Info(std::string_view(line, std::min(end.size, sizeof line)));
    ChooseQuality(average);
}

void PerfomanceOptimizator::ChooseQuality(float averageFPS) {
    // A forced preset wins over the comparison. With the default threshold of 50, an average of
    // exactly 50 picks low.
    if (forcedHighQuality.value_or(averageFPS > requiredFPSHighQuality)) {
        ApplyPreset(highQualitySettings);
        engine::Log::Info("PerfomanceOptimizator - SetHighQuality");
    } else {
        ApplyPreset(lowQualitySettings);
        engine::Log::Info("PerfomanceOptimizator - SetLowQuality");
    }
}

void PerfomanceOptimizator::ApplyPreset(const QualitySettingsData& preset) {
    if (engine::Light* light = directionalLight.Get()) {
        light->shadows = preset.showShadows ? engine::LightShadows::Soft : engine::LightShadows::None;
    }
    if (engine::Renderer* water = waterRenderer.Get()) water->SetMaterial(preset.waterMaterial.Get());
    if (engine::RenderPipelineAsset* pipeline = renderPipelineAsset.Get()) {
        // Both scales are passed by value, so the routine does not depend on the preset reference
        // after this call returns.
        engine::StartRoutine(*this, RenderScaleRoutine(pipeline->RenderScale(), preset.renderScale));
    }
    if (engine::PostProcessVolume* volume = postProcessingVolume.Get())
        volume->SetEnabled(preset.enablePostProcessing);
}

engine::Routine PerfomanceOptimizator::RenderScaleRoutine(float from, float to) {
    float progress = 0;
    while (true) {
        // Looked up again each frame, since the reference may have become empty while the routine
        // was suspended.
        engine::RenderPipelineAsset* pipeline = renderPipelineAsset.Get();
        if (pipeline == nullptr) co_return;
        progress += engine::Time::Get().unscaledDeltaTime / 1.0f;
        // The last step sets the target itself, so no rounding remainder is left. Before that,
        // going from 1 to 0.5 at progress 0.25 gives 0.875.
        if (progress >= 1) {
            pipeline->SetRenderScale(to);
            co_return;
        }
        pipeline->SetRenderScale(from + std::clamp(progress, 0.0f, 1.0f) * (to - from));
        co_await engine::NextFrame();
    }
}

}  // namespace Quenfel::DeveloperUtilities
