// Base of every developer tool: a toggle button on the tool's own canvas (shown once access is granted) that
// opens and closes the tool's panel. Subclasses wire their controls in InitInternal on their first frame.
#pragma once

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/object/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"

namespace Quenfel::DeveloperUtilities {

class BaseDeveloperTool : public engine::Behaviour {
public:
    // Enables the tool's canvas (its toggle button and panel become visible); none: nothing happens.
    virtual void Show();
    virtual void Hide();
    // Flips the panel: `content`'s object follows `isOpened`.
    virtual void TogglePanel();

    // Binds the toggle button to TogglePanel (the most derived one), then InitInternal.
    void Start() override;
    void Reflect(engine::FieldVisitor& f) override;
    bool IsOpened() const { return isOpened; }

    engine::Ref<engine::Transform> content;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Button> toggleConsole;

protected:
    virtual void InitInternal() = 0;

    bool isOpened = false;
};

}  // namespace Quenfel::DeveloperUtilities
