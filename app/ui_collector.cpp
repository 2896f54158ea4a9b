// The UI half of the scene collector: canvases to screen-pixel image and text draws.
#include <cmath>

#include "platform/object/scene_object.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scene_collector.h"

namespace frontend {

namespace {

// Lower-left, upper-left, upper-right, lower-right in screen pixels; false when a corner is behind the
// camera.
bool ScreenCorners(const engine::RectTransform& rt, const engine::Camera* camera, bool worldSpace,
                   Vector2 (&out)[4]) {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    for (int i = 0; i < 4; ++i) {
        // Off world space the corners are taken as screen pixels already, so no camera is needed
        // and z is dropped.
        if (!worldSpace) {
            out[i] = Vector2(c[i]);
            continue;
        }
        if (camera == nullptr) return false;
        Vector3 s = camera->WorldToScreenPoint(c[i]);
        // z is the depth in front of the camera. One corner at or before the near plane drops the
        // whole element, as its projection would be meaningless; `out` may then be partly filled,
        // so callers must not use it after false.
        if (s.z <= camera->nearClipPlane) return false;
        out[i] = Vector2(s);
    }
    return true;
}

// Maps the engine's enum to the renderer's by name, so the two may number their values
// differently. A value outside the cases ends as None.
FillMethod FillOf(engine::FillMethod m) {
    switch (m) {
        case engine::FillMethod::Horizontal:
            return FillMethod::Horizontal;
        case engine::FillMethod::Vertical:
            return FillMethod::Vertical;
        case engine::FillMethod::Radial90:
            return FillMethod::Radial90;
        case engine::FillMethod::Radial180:
            return FillMethod::Radial180;
        case engine::FillMethod::Radial360:
            return FillMethod::Radial360;
    }
    return FillMethod::None;
}

// Shrinks the element to the sprite's proportions, centred, as "preserve aspect" asks.
void PreserveAspect(UiDraw& d, Vector2 spriteSize) {
    float w = glm::length(d.axisX), h = glm::length(d.axisY);
    if (spriteSize.x <= 0 || spriteSize.y <= 0 || w <= 0 || h <= 0) return;
    float want = spriteSize.x / spriteSize.y;
    // Too wide for the sprite: shorten the x axis and move the origin by half of what was cut. A
    // 200x100 element with a square sprite has w / h = 2 > 1, keeps 200 * (100 * 1 / 200) = 100
    // and starts 50 further along. Working along the axes keeps this right for rotated elements.
    if (w / h > want) {
        Vector2 keep = d.axisX * (h * want / w);
        d.origin += (d.axisX - keep) * 0.5f;
        d.axisX = keep;
    } else {
        // Too tall: the same along y. A 100x200 element with a square sprite keeps half its height
        // and starts 50 higher.
        Vector2 keep = d.axisY * (w / want / h);
        d.origin += (d.axisY - keep) * 0.5f;
        d.axisY = keep;
    }
}

// `d` comes by value: the aspect shrink below must not reach the text of the same object, which
// starts from the full corners. Without a sprite the texture and UVs keep UiDraw's defaults.
void AddImage(const engine::Image& image, UiDraw d, RenderFrame& frame) {
    d.color = image.DrawnColor();
    if (const engine::Sprite* sprite = image.GetSprite()) {
        d.texture = sprite->GetTexture();
        engine::Vector4 uv = sprite->Uv();
        d.uvMin = {uv.x, uv.y};
        d.uvMax = {uv.z, uv.w};
        if (image.preserveAspect) PreserveAspect(d, sprite->Size());
    }
    if (image.type == engine::ImageType::Filled) {
        d.fill = FillOf(image.fillMethod);
        d.fillOrigin = image.fillOrigin;
        d.fillAmount = image.FillAmount();
        d.fillClockwise = image.fillClockwise;
    }
    frame.ui.push_back(d);
}

void AddText(const engine::Text& text, const engine::RectTransform& rt, UiDraw d, RenderFrame& frame) {
    d.text = StripRichText(text.text);
    // Tested after the tags are gone, so a label such as "<b></b>" adds no draw.
    if (d.text.empty()) return;
    d.color = text.DrawnColor();
    // Canvas units to pixels, whatever scaled the element: the canvas scaler, its parents, the camera.
    float localHeight = rt.Rect().height;
    // The drawn height of the element over its own height: 50 units drawn 100 pixels tall give 2,
    // and a font size of 24 becomes 48. An element without height uses 1 to avoid dividing by
    // zero.
    float pixelsPerUnit = localHeight > 0 ? glm::length(d.axisY) / localHeight : 1.0f;
    d.fontSize = static_cast<float>(text.fontSize) * pixelsPerUnit;
    Vector2 f = engine::AnchorFractions(text.alignment);
    d.alignX = f.x < 0.25f ? TextAlign::Start : (f.x > 0.75f ? TextAlign::End : TextAlign::Center);
    // The fractions run upward, so a high y means the top, which is Start for text: (0, 1) gives
    // Start on both axes.
    d.alignY = f.y > 0.75f ? TextAlign::Start : (f.y < 0.25f ? TextAlign::End : TextAlign::Center);
    d.bold = text.fontStyle == engine::FontStyle::Bold || text.fontStyle == engine::FontStyle::BoldAndItalic;
    frame.ui.push_back(d);
}

}  // namespace

// Only exact lower-case names from kTags are removed. "<color=#f00>Hi</color>" gives "Hi", while
// "a <c> d" and a '<' with no '>' after it stay as typed.
std::string StripRichText(const std::string& text) {
    static const char* const kTags[] = {"b", "i", "color", "size"};
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string::npos) {
                std::string inner = text.substr(i + 1, close - i - 1);
                // Dropping the slash lets an end tag match the same name as its start; cutting at
                // '=' then removes the value.
                if (!inner.empty() && inner[0] == '/') inner.erase(0, 1);
                std::string name = inner.substr(0, inner.find('='));
                bool known = false;
                for (const char* tag : kTags)
                    known = known || name == tag;
                if (known) {
                    // Lands on the '>', and the loop's own step moves past it.
                    i = close;
                    continue;
                }
            }
        }
        // An unknown tag loses nothing: only its '<' is copied here and the scan goes on inside
        // it, so "<<b>x" still has the inner tag removed and gives "<x".
        out += text[i];
    }
    return out;
}

// Walks depth first and appends as it goes: an object's image, then its text, then its children in
// order. That order in frame.ui is the hierarchy's, so a change here changes which element comes
// later.
void SceneCollector::CollectTree(engine::Transform& t, const engine::Camera* camera, bool worldSpace,
                                 RenderFrame& frame) {
    engine::SceneObject& object = t.GetSceneObject();
    // An inactive object hides its whole subtree, whereas a disabled image or text, or corners
    // that fail to project, skip only that element and the children are still visited.
    if (!object.ActiveInHierarchy()) return;
    if (auto* rt = dynamic_cast<engine::RectTransform*>(&t)) {
        auto* image = object.GetComponent<engine::Image>();
        auto* text = object.GetComponent<engine::Text>();
        Vector2 c[4];
        if ((image != nullptr && image->IsEnabled()) || (text != nullptr && text->IsEnabled())) {
            if (ScreenCorners(*rt, camera, worldSpace, c)) {
                UiDraw d;
                d.origin = c[0];
                // The corners run lower-left, upper-left, upper-right, lower-right, so 3 - 0 is
                // the bottom edge and 1 - 0 the left one. As vectors they carry rotation and scale
                // as well as size.
                d.axisX = c[3] - c[0];
                d.axisY = c[1] - c[0];
                if (image != nullptr && image->IsEnabled()) AddImage(*image, d, frame);
                if (text != nullptr && text->IsEnabled()) AddText(*text, *rt, d, frame);
            }
        }
    }
    for (engine::Transform* child : t.Children())
        CollectTree(*child, camera, worldSpace, frame);
}

void SceneCollector::CollectCanvas(engine::Canvas& canvas, const engine::Camera* camera, RenderFrame& frame) {
    // The canvas's own camera wins; the one passed in is the fallback and may be null, which
    // matters only for a world-space canvas.
    const engine::Camera* eye = canvas.worldCamera.Get() != nullptr ? canvas.worldCamera.Get() : camera;
    CollectTree(canvas.GetTransform(), eye, canvas.renderMode == engine::RenderMode::WorldSpace, frame);
}

}  // namespace frontend
