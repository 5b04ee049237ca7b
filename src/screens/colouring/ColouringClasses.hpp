#pragma once

namespace colouring {
// The colouring screen's classes in the class registry, with the properties its interface
// descriptions set. Call once before the main storyboard is loaded.

void registerColouringClasses();

} // namespace colouring
