/*
 * Shows a window of the log in a fixed set of text rows. Build creates the canvas, buttons and
 * rows once; afterwards only the rows' text and colour change. `scroll` counts how many entries
 * newer than the bottom row are out of view. Buttons, drags and newly logged lines adjust it, and
 * Refresh clamps it and rewrites the rows.
 */
#include "platform/sdk/debug_console_panel.h"

#include <algorithm>
#include <cmath>

#include "platform/object/component_registry.h"
#include "platform/object/scene_object.h"
#include "platform/sdk/debug_console.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace engine::sdk {

TG_REGISTER_COMPONENT(DebugConsolePanel);

namespace {

constexpr float kTitleHeight = 120;
constexpr float kMargin = 20;

// `o` must have been created with a RectTransform, as the objects from Child are.
RectTransform* Place(SceneObject& o, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
                     Vector2 size) {
    auto* rt = dynamic_cast<RectTransform*>(&o.GetTransform());
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
}

SceneObject* Child(SceneObject& parent, const std::string& name) {
    return SceneObject::CreateWith<RectTransform>(name, &parent.GetTransform());
}

Text* AddLabel(SceneObject& o, const std::string& text, int size, TextAnchor alignment, Color color) {
    auto* label = o.AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->alignment = alignment;
    label->color = color;
    // Log text may contain markup characters, which should appear as written. Labels also ignore
    // touches, leaving them to the button or backdrop behind.
    label->richText = false;
    label->raycastTarget = false;
    return label;
}

Color LevelColor(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return {1.0f, 0.85f, 0.3f, 1};
        case LogLevel::Error:
            return {1.0f, 0.45f, 0.4f, 1};
        default:
            return {0.88f, 0.9f, 0.92f, 1};
    }
}

}  // namespace

std::string DebugConsolePanel::RowText(const LogEntry& entry) {
    const char* level = entry.level == LogLevel::Error     ? "[Error] "
                        : entry.level == LogLevel::Warning ? "[Warning] "
                                                           : "[Info] ";
    std::string line = level + entry.text;
    if (!entry.context.empty()) line += " (" + entry.context + ")";
    // Each entry has a single row, so line breaks become spaces.
    std::replace(line.begin(), line.end(), '\n', ' ');
    if (line.size() > kMaxLineLength) {
        // The limit counts bytes. If it falls on the last byte of a three-byte character, the cut
        // moves back two bytes to the character's first and drops it whole. The dots come on top
        // of the limit.
        size_t cut = kMaxLineLength;
        // Never split a multi-byte character.
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        line = line.substr(0, cut) + "...";
    }
    return line;
}

// Anchors and pivot sit in the top right corner, so a negative x moves the button left from the
// screen's right edge.
Button* DebugConsolePanel::MakeButton(const std::string& label, Vector2 anchoredPosition, Vector2 size) {
    SceneObject* o = Child(GetSceneObject(), label);
    Place(*o, {1, 1}, {1, 1}, {1, 1}, anchoredPosition, size);
    o->AddComponent<Image>()->color = {0.25f, 0.28f, 0.33f, 1};
    auto* button = o->AddComponent<Button>();
    SceneObject* caption = Child(*o, "Label");
    Place(*caption, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    AddLabel(*caption, label, 40, TextAnchor::MiddleCenter, Color::White());
    return button;
}

void DebugConsolePanel::Build() {
    SceneObject& root = GetSceneObject();
    auto* canvas = root.AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    root.AddComponent<CanvasScaler>();
    // The backdrop takes every touch, so nothing under the console reacts while it is open.
    root.AddComponent<Image>()->color = {0.04f, 0.05f, 0.07f, 0.92f};

    SceneObject* title = Child(root, "Title");
    Place(*title, {0, 1}, {1, 1}, {0, 1}, {kMargin, -kMargin}, {-2 * kMargin, kTitleHeight - kMargin});
    AddLabel(*title, "Debug console", 44, TextAnchor::MiddleLeft, Color::White());

    closeButton = MakeButton("Close", {-kMargin, -kMargin}, {220, 90});
    // Close covers -240 to -20 from the right edge, this button -370 to -260 and the next -500 to
    // -390, which leaves gaps of 20. Moving or widening one means shifting the others.
    MakeButton("\xE2\x96\xB2", {-kMargin - 240, -kMargin}, {110, 90})
        ->onClick.Subscribe([this] { ScrollBy(kRows / 2); }, this);
    MakeButton("\xE2\x96\xBC", {-kMargin - 370, -kMargin}, {110, 90})
        ->onClick.Subscribe([this] { ScrollBy(-kRows / 2); }, this);
    closeButton->onClick.Subscribe([] { DebugConsole::Get().HidePanel(); }, this);

    for (int i = 0; i < kRows; ++i) {
        SceneObject* row = Child(root, "Row " + std::to_string(i + 1));
        // The first row starts at -140, which is -120 - 20, and each further row lies one row
        // height lower.
        const float top = -kTitleHeight - kMargin - kRowHeight * static_cast<float>(i);
        Place(*row, {0, 1}, {1, 1}, {0, 1}, {kMargin, top}, {-2 * kMargin, kRowHeight});
        rows.emplace_back(AddLabel(*row, "", 28, TextAnchor::MiddleLeft, Color::White()));
    }
    // Update redraws only when the line count changes, so the rows need filling here.
    Refresh();
}

// With `scroll` at 3 and two new lines, it becomes 5 and the bottom row keeps its entry. At 0 the
// view follows the newest line. The step is capped at the ring size, since a longer jump passes
// the oldest entry anyway.
void DebugConsolePanel::Update() {
    const unsigned long long lines = Log::LineCount();
    if (lines == seenLines) return;
    // Scrolled back, the view stays on the lines it shows while new ones arrive below.
    if (scroll > 0)
        scroll += static_cast<int>(std::min<unsigned long long>(lines - seenLines, Log::kRingSize));
    Refresh();
}

void DebugConsolePanel::OnDrag(PointerEventData& e) {
    const Canvas* canvas = GetSceneObject().GetComponent<Canvas>();
    const float rowPixels = kRowHeight * (canvas != nullptr ? canvas->ScaleFactor() : 1.0f);
    // Pulling the lines down brings older ones into view, as on a phone.
    dragCarry -= e.delta.y / rowPixels;
    // Only whole rows scroll and the fraction is kept for the next event: 0.6 carried plus 0.7
    // dragged makes 1.3, so one row moves and 0.3 stays. Truncating toward zero treats both
    // directions alike.
    const float whole = std::trunc(dragCarry);
    if (whole == 0) return;
    dragCarry -= whole;
    ScrollBy(static_cast<int>(whole));
}

// Positive values go back to older entries. Overshooting either end is fine, because Refresh
// clamps.
void DebugConsolePanel::ScrollBy(int lines) {
    scroll += lines;
    Refresh();
}

void DebugConsolePanel::Refresh() {
    seenLines = Log::LineCount();
    const std::vector<LogEntry> recent = Log::Recent();
    const int count = static_cast<int>(recent.size());
    // With five entries more than rows, `scroll` ranges from 0 to 5; with fewer entries than rows
    // it is held at 0.
    scroll = std::clamp(scroll, 0, std::max(0, count - kRows));
    // The bottom row shows entry `last`; rows above go back in time.
    const int last = count - 1 - scroll;
    const int first = last - kRows + 1;
    for (int i = 0; i < kRows; ++i) {
        Text* row = rows[static_cast<size_t>(i)].Get();
        if (row == nullptr) continue;
        const int index = first + i;
        // A short log fills the rows from the bottom: with three entries `last` is 2, and the rows
        // above those three get negative indices and are blanked. An empty log blanks them all.
        if (index < 0 || index > last) {
            row->text.clear();
            continue;
        }
        const LogEntry& entry = recent[static_cast<size_t>(index)];
        row->text = RowText(entry);
        row->color = LevelColor(entry.level);
    }
}

// Lists the rows from top to bottom. A row whose label is gone still gives an empty string, so
// positions in the result match the rows.
std::vector<std::string> DebugConsolePanel::ShownRows() const {
    std::vector<std::string> out;
    for (const Ref<Text>& row : rows)
        out.push_back(row ? row->text : std::string());
    return out;
}

}  // namespace engine::sdk
