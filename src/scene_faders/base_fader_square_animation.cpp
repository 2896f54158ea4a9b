#include "scene_faders/base_fader_square_animation.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/object/field_visitor.h"
#include "platform/object/scene_object.h"
#include "platform/render/screen.h"
#include "platform/scene/instantiate.h"
#include "platform/storage/log.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_ui.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"

namespace Quenfel::SceneFaders {

int RoundHalfToEven(float value) {
    // Far beyond any screen's square count; keeps the conversion defined for absurd coefficients.
    constexpr float kLimit = 1 << 20;
    if (!std::isfinite(value)) return 0;
    const float clamped = std::clamp(value, -kLimit, kLimit);
    const float floor = std::floor(clamped);
    const float rest = clamped - floor;
    int result = static_cast<int>(floor);
    if (rest > 0.5f || (rest == 0.5f && result % 2 != 0)) ++result;
    return result;
}

void BaseFaderSquareAnimation::Reflect(engine::FieldVisitor& f) {
    f.Field("horizontalPartTemplates", horizontalPartTemplates);
    f.Field("verticalPartTemplate", verticalPartTemplate);
    f.Field("partParrent", partParrent);
    f.Field("partsPerIterationCoef", partsPerIterationCoef);
    f.Field("partCountCoef", partCountCoef);
    f.Field("loadingText", loadingText);
}

void BaseFaderSquareAnimation::Awake() {
    Generate();
}

void BaseFaderSquareAnimation::Generate() {
    parts.clear();
    // Squares below a few pixels would mean hundreds of thousands of objects for nothing to see.
    constexpr float kSmallestEdge = 8;
    float edge = partCountCoef;
    if (edge > 0 && edge < kSmallestEdge) {
        engine::Log::Warning(fmt::format("{}: squares of {} pixels are drawn {} pixels wide",
                                         GetSceneObject().GetName(), edge, kSmallestEdge));
        edge = kSmallestEdge;
    }
    const int columns = edge > 0 ? RoundHalfToEven(static_cast<float>(engine::Screen::Width()) / edge) : 0;
    const int rows = edge > 0 ? RoundHalfToEven(static_cast<float>(engine::Screen::Height()) / edge) : 0;
    partsPerIteration = RoundHalfToEven(partsPerIterationCoef * static_cast<float>(rows));
    const auto templates = static_cast<int>(horizontalPartTemplates.size());
    if (!verticalPartTemplate || !partParrent || templates == 0) return;
    for (int r = 0; r < rows; ++r) {
        auto* row = engine::Instantiate(verticalPartTemplate.Get(), partParrent.Get());
        // Even rows begin with the second template: two templates give a checkerboard. A single template
        // (fewer than the two the look needs) is used throughout instead of indexing past the list.
        int index = (r % 2 == 0 ? 1 : 0) % templates;
        for (int c = 0; c < columns; ++c) {
            if (const engine::Image* source = horizontalPartTemplates[static_cast<size_t>(index)].Get())
                parts.emplace_back(engine::Instantiate(source, &row->GetTransform()));
            index = (index + 1) % templates;
        }
    }
}

void BaseFaderSquareAnimation::Show(Action callback) {
    engine::StopAllRoutines(*this);
    engine::StartRoutine(*this, FadeParts(1, std::move(callback)));
}

void BaseFaderSquareAnimation::Hide(Action callback) {
    engine::StopAllRoutines(*this);
    engine::StartRoutine(*this, FadeParts(0, std::move(callback)));
}

engine::Routine BaseFaderSquareAnimation::FadeParts(float target, Action callback) {
    OrderParts();
    if (loadingText) engine::TweenUI::Fade(*loadingText, target, 0.3f);
    // A batch below one square would never advance; one square a frame is the slowest pace.
    const size_t batch = static_cast<size_t>(std::max(1, partsPerIteration));
    for (size_t i = 0; i < parts.size(); ++i) {
        if (engine::Image* part = parts[i].Get()) engine::TweenUI::Fade(*part, target, 0.1f);
        if (i % batch == 0 && i + 1 < parts.size()) co_await engine::NextFrame();
    }
    if (callback) callback();
}

void BaseFaderSquareAnimation::SetAll(float alpha) {
    engine::StopAllRoutines(*this);
    // An immediate change must stick: the fades an interrupted show or hide started would otherwise run on
    // and undo it.
    if (loadingText) {
        engine::Tween::Kill(loadingText.Get());
        loadingText->SetAlpha(alpha);
    }
    for (const auto& part : parts) {
        engine::Image* image = part.Get();
        if (image == nullptr) continue;
        engine::Tween::Kill(image);
        engine::Color c = image->GetColor();
        c.a = alpha;
        image->SetColor(c);
    }
}

void BaseFaderSquareAnimation::ShowImmediately() {
    GetSceneObject().SetActive(true);
    SetAll(1);
}

void BaseFaderSquareAnimation::HideImmediately() {
    SetAll(0);
}

}  // namespace Quenfel::SceneFaders
