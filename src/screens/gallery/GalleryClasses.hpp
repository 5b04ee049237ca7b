#pragma once
// The gallery's views, controllers and layout in the class registry, so that the main
// storyboard and the "CategoryItem" description can name them. Call once before the main
// storyboard is loaded; later calls change nothing.

namespace gallery {

void registerGalleryClasses();

} // namespace gallery
