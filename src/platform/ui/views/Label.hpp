#pragma once
// A view that shows text: one font, one colour, aligned left, centre or right, on one or more
// lines, centred vertically in its bounds. Text is shaped by pango, so any script and colour
// emoji render.

#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/Font.hpp"
#include "platform/ui/views/View.hpp"

namespace ui {

enum class TextAlignment { Left, Center, Right, Natural };

class Label : public View {
public:
    Label();
    explicit Label(const foundation::Rect& frame);
    UI_OBJECT(Label)

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    foundation::Color textColor() const { return textColor_; }
    void setTextColor(const foundation::Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    // 0 means as many lines as the text needs.
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines);

    foundation::Size intrinsicContentSize() const override;
    foundation::Size sizeThatFits(foundation::Size size) const override;
    std::string accessibilityText() const override { return text_; }
    // Whether the text was cut short (ended with an ellipsis) when it was last drawn, at the
    // scale of the screen it was drawn for.
    bool isTruncated() const { return truncated_; }
    void drawRect(const foundation::Rect& rect) override;

private:
    void changed();
    // Device pixels per point of the screen the text is drawn on.
    double drawingScale() const;
    std::string text_;
    Font font_ = Font::systemFont(17);
    foundation::Color textColor_ = foundation::Color::black();
    TextAlignment alignment_ = TextAlignment::Natural;
    int lines_ = 1;
    bool truncated_ = false;
};

} // namespace ui
