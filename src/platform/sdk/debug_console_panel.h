// The debug console's panel: rows of log lines, newest at the bottom, each coloured and marked by its level.
// Dragging up or down (or the arrow buttons) scrolls through older lines; while scrolled back the view holds
// still as new lines arrive. Built in code by DebugConsole, on its own top-most canvas.
#pragma once

#include <string>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/storage/log.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/text.h"

namespace engine::sdk {

class DebugConsolePanel : public Behaviour, public IDragHandler {
public:
    static constexpr int kRows = 40;
    static constexpr float kRowHeight = 42;  // canvas units of the 1080 x 1920 reference
    static constexpr int kSortingOrder = 30000;
    static constexpr size_t kMaxLineLength = 72;

    // Creates the canvas, background, title, buttons and rows under this component's object.
    void Build();
    void Update() override;
    void OnDrag(PointerEventData& e) override;

    // Positive goes back to older lines; clamped to what the log ring holds.
    void ScrollBy(int lines);
    void ScrollToNewest() {
        scroll = 0;
        Refresh();
    }
    // Lines scrolled back from the newest (0: the newest line is the bottom row).
    int Scroll() const { return scroll; }
    // The rows as shown, top to bottom (empty rows included).
    std::vector<std::string> ShownRows() const;
    Button* CloseButton() const { return closeButton.Get(); }

    // How one log entry reads in a row: its level, then its text (and context), on one line.
    static std::string RowText(const LogEntry& entry);

private:
    void Refresh();
    Button* MakeButton(const std::string& label, Vector2 anchoredPosition, Vector2 size);

    std::vector<Ref<Text>> rows;
    Ref<Button> closeButton;
    int scroll = 0;
    unsigned long long seenLines = 0;
    float dragCarry = 0;
};

}  // namespace engine::sdk
