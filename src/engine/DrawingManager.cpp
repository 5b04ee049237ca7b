/*
 * Holds the current drawing choices in one process-wide object, with a single mutex taken for each
 * read or write, so threads can share them without seeing a half-written value.
 */
#include "engine/DrawingManager.hpp"

namespace engine {

// Threads racing to make the first call still get one instance, because the language runs a local
// static's initialiser once.
DrawingManager& DrawingManager::shared()
{
    // Created on first use and never destroyed, so blocks still queued at exit can read it.
    static DrawingManager* instance = new DrawingManager();
    return *instance;
}

foundation::Color DrawingManager::selectedColor() const
{
    // The returned copy is made before the guard unlocks, so a later set cannot alter it.
    std::lock_guard guard(lock_);
    return selectedColor_;
}

void DrawingManager::setSelectedColor(const foundation::Color& color)
{
    std::lock_guard guard(lock_);
    selectedColor_ = color;
}

DrawingTools DrawingManager::selectedTool() const
{
    std::lock_guard guard(lock_);
    return selectedTool_;
}

void DrawingManager::setSelectedTool(DrawingTools tool)
{
    std::lock_guard guard(lock_);
    selectedTool_ = tool;
}

// Locked separately from the tool: a caller reading both may get values from either side of a
// change.
FillKind DrawingManager::selectedFillKind() const
{
    std::lock_guard guard(lock_);
    return selectedFillKind_;
}

void DrawingManager::setSelectedFillKind(FillKind kind)
{
    std::lock_guard guard(lock_);
    selectedFillKind_ = kind;
}

BrushKind DrawingManager::selectedBrushKind() const
{
    std::lock_guard guard(lock_);
    return selectedBrushKind_;
}

void DrawingManager::setSelectedBrushKind(BrushKind kind)
{
    std::lock_guard guard(lock_);
    selectedBrushKind_ = kind;
}

double DrawingManager::lineWidth() const
{
    std::lock_guard guard(lock_);
    return lineWidth_;
}

} // namespace engine
