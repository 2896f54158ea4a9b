/*
 * Builds tweens that animate one property of a UI or render object. Each function passes Tween::To
 * the object as target, a getter for the start value, a setter for every later write, and the end
 * value and duration. The callables hold a raw pointer to the object, so they depend on the tween
 * stopping when its target is destroyed.
 */
#include "platform/tween/tween_ui.h"

#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace engine::TweenUI {

Tween Fade(Graphic& graphic, float endAlpha, float duration) {
    Graphic* g = &graphic;
    return Tween::To(
        g, [g] { return g->GetColor().a; },
        [g](float a) {
            // The colour is read afresh on every write, so changes made to red, green and blue
            // during the fade survive. The type is written in full because the function Color in
            // this namespace hides its name.
            engine::Color c = g->GetColor();
            c.a = a;
            g->SetColor(c);
        },
        endAlpha, duration);
}

Tween Color(Graphic& graphic, const engine::Color& end, float duration) {
    Graphic* g = &graphic;
    return Tween::To(
        g, [g] { return g->GetColor(); }, [g](const engine::Color& c) { g->SetColor(c); }, end, duration);
}

Tween Fade(CanvasGroup& group, float endAlpha, float duration) {
    CanvasGroup* cg = &group;
    return Tween::To(
        cg, [cg] { return cg->GetAlpha(); }, [cg](float a) { cg->SetAlpha(a); }, endAlpha, duration);
}

Tween FillAmount(Image& image, float end, float duration) {
    Image* img = &image;
    return Tween::To(
        img, [img] { return img->FillAmount(); }, [img](float v) { img->SetFillAmount(v); }, end, duration);
}

// Both callables look the material up on each call, so a material swapped in midway gets the later
// values. Without a material the start value is 0 and writes are skipped.
Tween MaterialFloat(Renderer& renderer, const std::string& property, float end, float duration) {
    Renderer* r = &renderer;
    // Captured as plain strings (a copy of the const reference would be a const string, whose "move" is a
    // copy that may throw): both callables then live inside the tween instead of on the heap.
    return Tween::To(
        r, [r, name = property] { return r->GetMaterial() ? r->GetMaterial()->GetFloat(name) : 0.0f; },
        [r, name = property](float v) {
            if (Material* m = r->GetMaterial()) m->SetFloat(name, v);
        },
        end, duration);
}

// Only x is replaced and y is read back at each write, so this can run together with AnchorPosY on
// the same rect without either undoing the other.
Tween AnchorPosX(RectTransform& rect, float endX, float duration) {
    RectTransform* rt = &rect;
    return Tween::To(
        rt, [rt] { return rt->AnchoredPosition().x; },
        [rt](float x) { rt->SetAnchoredPosition({x, rt->AnchoredPosition().y}); }, endX, duration);
}

Tween AnchorPosY(RectTransform& rect, float endY, float duration) {
    RectTransform* rt = &rect;
    return Tween::To(
        rt, [rt] { return rt->AnchoredPosition().y; },
        [rt](float y) { rt->SetAnchoredPosition({rt->AnchoredPosition().x, y}); }, endY, duration);
}

Tween AnchorPos(RectTransform& rect, const Vector2& end, float duration) {
    RectTransform* rt = &rect;
    return Tween::To(
        rt, [rt] { return rt->AnchoredPosition(); }, [rt](const Vector2& v) { rt->SetAnchoredPosition(v); }, end,
        duration);
}

}  // namespace engine::TweenUI
