// One canvas's UI tree laid out flat in the order a UI cast visits it, front to back, with each object's
// canvas, canvas group and graphic looked up once. A cast walks the list instead of asking every object for
// its components, and checks on the way that each object it enters still is the one listed, with the same
// component list and the same children; anything else makes the list again.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/object/math.h"
#include "platform/object/ref.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class RectTransform;
class SceneObject;
class Transform;

class RaycastTargets {
public:
    // The front-most active raycast-target graphic of `root`'s tree that the ray hits, or nullptr: later
    // siblings and children are in front, nested canvases that sort on their own are left out, and a graphic
    // counts only where the canvas groups above it (starting from `allowed`) let touches in.
    Graphic* Cast(Canvas& root, const Vector3& origin, const Vector3& direction, bool allowed);

    // Room for the list of `root`'s tree as it is now and half as much again, made once: a canvas is
    // switched on with its scene, while its first cast waits for the first touch, in the middle of play.
    void MakeRoom(const Transform& root);

    // How many times the list was made: a cast after changes elsewhere in the game should not need it.
    uint64_t Builds() const { return builds; }

private:
    struct Node {
        // Held so that the listed object is known to be the one at its address: an object destroyed since
        // reads as none, even when a new one has taken its memory and its place.
        Ref<SceneObject> object;
        const Transform* transform = nullptr;  // followed only once matched with a live child
        unsigned componentsVersion = 0;
        uint32_t end = 0;  // the index just past this object's subtree
        // The first live one of each on the object when the list was made (a graphic only on a UI rectangle).
        Canvas* canvas = nullptr;
        CanvasGroup* group = nullptr;
        Graphic* graphic = nullptr;
        const RectTransform* rect = nullptr;
    };
    struct Ray {
        Vector3 origin;
        Vector3 direction;
    };
    enum class Outcome { Miss, Hit, Stale };

    void Build(const Transform& root);
    void Add(const Transform& t);
    Outcome Visit(uint32_t i, const Canvas& root, const Ray& ray, bool allowed, Graphic*& hit) const;

    std::vector<Node> nodes;
    uint64_t builds = 0;
};

}  // namespace engine
