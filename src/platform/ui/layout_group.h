// Horizontal and vertical layout groups: they place their active children in a row or column inside the
// padding, with spacing and a child alignment, optionally sizing them. Rebuilt by the event system at the
// start of each frame and after the visibility pass, parents before children.
#pragma once

#include "platform/object/component.h"
#include "platform/object/field_visitor.h"
#include "platform/ui/rect_transform.h"

namespace engine {

class EventSystem;

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    void Reflect(FieldVisitor& f) {
        f.Field("left", left);
        f.Field("right", right);
        f.Field("top", top);
        f.Field("bottom", bottom);
    }
};

class LayoutGroup : public Behaviour {
public:
    ~LayoutGroup() override;

    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;  // on: the group sets the children's widths
    bool childControlHeight = false;
    bool childForceExpandWidth = true;  // on: the children share out all the room along that axis
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    // Places the children now.
    void Rebuild();
    void Reflect(FieldVisitor& f) override;

protected:
    explicit LayoutGroup(int axis);

private:
    friend class EventSystem;
    void PlaceAlong(std::vector<RectTransform*>& kids, const UiRect& inner);
    void PlaceAcross(RectTransform& kid, const UiRect& inner, float along, float alongSize);
    int axis = 0;  // 0 places in a row (x), 1 in a column (y)
    EventSystem* home = nullptr;
    // Room for a rebuild's lists, kept so that laying out allocates nothing.
    std::vector<RectTransform*> kidsRoom;
    std::vector<float> sizes, slots;
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(0) {}
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(1) {}
};

}  // namespace engine
