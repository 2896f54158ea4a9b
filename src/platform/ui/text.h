// A UI text label: the string, its size in canvas units, colour and alignment in the rect transform. The
// front-end rasterises it; the game only sets and reads these.
#pragma once

#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
TG_ENUM_NAMES(FontStyle, "Normal", "Bold", "Italic", "BoldAndItalic")

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;

    const std::string& GetText() const { return text; }
    void SetText(std::string t) { text = std::move(t); }

    void Reflect(FieldVisitor& f) override;
};

}  // namespace engine
