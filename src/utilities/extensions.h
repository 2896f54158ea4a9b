// Small stateless helpers used all over the game: switching objects on and off, colours, random choices,
// waiting for several routines, text and time formatting, vector rounding, layout insets, image copies.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/math.h"
#include "platform/object/random.h"
#include "platform/object/scene_object.h"
#include "platform/object/transform.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/routine/routine.h"
#include "platform/ui/rect_transform.h"

class Extensions {
public:
    using DateTime = std::chrono::system_clock::time_point;
    // A length of time; whole seconds and below are what the formatting reads.
    using TimeSpan = std::chrono::milliseconds;

    // Switching an object off hides it with its children and ends the routines on its components for good.
    static void SetActive(engine::Component* component) { component->GetSceneObject().SetActive(true); }
    static void SetInactive(engine::Component* component) { component->GetSceneObject().SetActive(false); }
    static void SetActive(engine::SceneObject* sceneObject) { sceneObject->SetActive(true); }
    static void SetInactive(engine::SceneObject* sceneObject) { sceneObject->SetActive(false); }

    // The layout rectangle of the component's object; nullptr when the object has a plain transform.
    static engine::RectTransform* GetRectTransform(const engine::Component* component) {
        return dynamic_cast<engine::RectTransform*>(&component->GetTransform());
    }

    static engine::Color WithAlpha(engine::Color color, float alpha) {
        color.a = alpha;
        return color;
    }
    // Uniform between range.x and range.y, both included.
    static float GetRandom(engine::Vector2 range) { return engine::Random::Get().Range(range.x, range.y); }

    // Fisher-Yates from the back, in place, on the engine's seeded source (so a seed repeats the order).
    template <typename T>
    static std::vector<T>& Shuffle(std::vector<T>& list) {
        size_t n = list.size();
        while (n > 1) {
            const auto k = static_cast<size_t>(engine::Random::Get().Range(0, static_cast<int>(n)));
            --n;
            std::swap(list[k], list[n]);
        }
        return list;
    }

    // Starts every routine on `host` now, in order; the returned step object, run inside another routine,
    // goes on once all of them have ended.
    static engine::Routine WaitAll(engine::Behaviour* host, std::vector<engine::SharedRoutine> routines);

    // Whole seconds since 0001-01-01 00:00:00.
    static long long InSeconds(DateTime dateTime);
    // "d:h:mm:ss", "h:mm:ss" or "m:ss", whichever is the largest unit present.
    static std::string FormatedDateTime(TimeSpan span, const std::string& spliter = ":");
    static DateTime ConvertFromTimestamp(int seconds);
    // Whole seconds since 1970, truncated toward zero; dates beyond the int range give its nearest end.
    static int ConvertToTimestamp(DateTime dateTime);

    // value mapped from [oldMin, oldMax] to [newMin, newMax], clamped to that range; a zero old range maps to
    // newMin.
    static float Remap(float value, float oldMin, float oldMax, float newMin, float newMax);
    static int Remap(int value, int oldMin, int oldMax, int newMin, int newMax);

    static std::string Remove(const std::string& source, const std::string& part);
    // Upper-cases each lower-case letter at the start or after a space (Latin and Cyrillic letters).
    static std::string UppercaseWords(const std::string& text);
    // Russian plural choice: "1 монета", "2 монеты", "5 монет". Negative numbers choose by their size.
    static std::string DeclOfNum(int number, const std::string& title1, const std::string& title2,
                                 const std::string& title5, const std::string& format = "{0} {1}");
    // Without digits and hyphens.
    static std::string RemoveNumbers(const std::string& text);

    static engine::Color RandomColor();
    // True with `probability` (clamped to 0..1).
    static bool RandomBool(float probability = 0.5f);
    static int RandomSign(float probability = 0.5f);
    // A whole number in min .. max - 1 other than `exclusion`, all equally likely. When that range holds no
    // other value it returns min (the exclusion itself, or the low end of an empty range).
    static int RandomRangeWithout(int min, int max, int exclusion);

    // Moves the transform under `parent` and puts it on the parent's origin, unrotated.
    static void SetToParent(engine::Transform* transform, engine::Transform* parent);
    static void DestroyAllChild(engine::Transform* transform);
    static int GetParentsCount(const engine::Transform* transform);
    // Layers outside 0..31 are in no mask.
    static bool Includes(int layerMask, int layer) {
        return layer >= 0 && layer < 32 && (layerMask >> layer & 1) != 0;
    }
    static bool Excludes(int layerMask, int layer) { return !Includes(layerMask, layer); }

    // Edge insets of a layout rectangle: left and bottom are the lower corner's offset, right and top the
    // upper corner's, negated. The other component stays. Return the same rectangle.
    static engine::RectTransform* SetLeft(engine::RectTransform* rect, float value);
    static engine::RectTransform* SetRight(engine::RectTransform* rect, float value);
    static engine::RectTransform* SetTop(engine::RectTransform* rect, float value);
    static engine::RectTransform* SetBottom(engine::RectTransform* rect, float value);

    static engine::Vector2 Abs(engine::Vector2 v) { return glm::abs(v); }
    static engine::Vector3 Abs(engine::Vector3 v) { return glm::abs(v); }
    static glm::ivec2 FloorToInt(engine::Vector2 v);
    static glm::ivec3 FloorToInt(engine::Vector3 v);
    static glm::ivec2 CeilToInt(engine::Vector2 v);
    static glm::ivec3 CeilToInt(engine::Vector3 v);
    // Halves go to the even neighbour.
    static glm::ivec2 RoundToInt(engine::Vector2 v);
    static glm::ivec3 RoundToInt(engine::Vector3 v);

    static engine::Vector3 WithX(engine::Vector3 v, float x) { return {x, v.y, v.z}; }
    static engine::Vector3 WithY(engine::Vector3 v, float y) { return {v.x, y, v.z}; }
    static engine::Vector3 WithZ(engine::Vector3 v, float z) { return {v.x, v.y, z}; }
    static engine::Vector2 WithX(engine::Vector2 v, float x) { return {x, v.y}; }
    static engine::Vector2 WithY(engine::Vector2 v, float y) { return {v.x, y}; }
    static engine::Vector3 AddX(engine::Vector3 v, float x) { return {v.x + x, v.y, v.z}; }
    static engine::Vector3 AddY(engine::Vector3 v, float y) { return {v.x, v.y + y, v.z}; }
    static engine::Vector3 AddZ(engine::Vector3 v, float z) { return {v.x, v.y, v.z + z}; }
    static engine::Vector2 AddX(engine::Vector2 v, float x) { return {v.x + x, v.y}; }
    static engine::Vector2 AddY(engine::Vector2 v, float y) { return {v.x, v.y + y}; }
    static engine::Vector3 YtoZ(engine::Vector2 v) { return {v.x, 0, v.y}; }

    // A copy of the sprite's pixel rectangle of its texture (clipped to it); the caller owns it. A sprite
    // whose texture is gone gives nullptr.
    static std::unique_ptr<engine::Texture> CreateReadableTexture(const engine::Sprite& sprite);
    // The same for any pixel rectangle of a texture.
    static std::unique_ptr<engine::Texture> CreateReadableTexture(const engine::Texture& texture, int x,
                                                                  int y, int width, int height);
    // A copy resampled to the new size (bilinear); sizes below 1 keep the source's size.
    static std::unique_ptr<engine::Texture> MyResize(const engine::Texture& texture, int width, int height);
    // A line drawn for this frame as a visual aid; `width` in screen pixels.
    static void DrawLine(engine::Vector3 from, engine::Vector3 to, float width = 0);
};
