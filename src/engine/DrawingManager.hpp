#pragma once
// The drawing state the canvas shares with the colouring screen: the selected colour and tool
// and the brush width. One instance for the whole process.
//
// The screen writes these on the main thread; a fill reads `selectedColor` on a background
// queue when it runs, so every field is read and written under one lock.

#include "engine/DrawingTools.hpp"
#include "platform/foundation/Color.hpp"

#include <mutex>

namespace engine {

// The colour of fills and strokes until the child picks one: the platform's brown.
inline const foundation::Color initialDrawingColor{0.6, 0.4, 0.2, 1.0};

class DrawingManager {
public:
    static DrawingManager& shared();

    foundation::Color selectedColor() const;
    void setSelectedColor(const foundation::Color& color);
    DrawingTools selectedTool() const;
    void setSelectedTool(DrawingTools tool);
    // The kinds of fill and brush the tool bar shows chosen.
    FillKind selectedFillKind() const;
    void setSelectedFillKind(FillKind kind);
    BrushKind selectedBrushKind() const;
    void setSelectedBrushKind(BrushKind kind);
    // Brush width in points.
    double lineWidth() const;

private:
    DrawingManager() = default;

    mutable std::mutex lock_;
    foundation::Color selectedColor_ = initialDrawingColor;
    DrawingTools selectedTool_ = DrawingTools::Fill;
    FillKind selectedFillKind_ = FillKind::Plain;
    BrushKind selectedBrushKind_ = BrushKind::Plain;
    double lineWidth_ = brushWidth;
};

} // namespace engine
