#include "engine/StrokeRasterizer.hpp"

#include <gtest/gtest.h>

#include <limits>

using engine::StrokePoint;
using engine::StrokeRasterizer;

// A segment reaching far outside the picture still covers the part inside it, and points that
// are not numbers cover nothing: coordinates are clamped before they become pixel indices.
TEST(StrokeRasterizer, FarAndNonFinitePointsAreClampedNotDropped)
{
    const double far = 1e12, nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        StrokePoint a, b;
        bool coversRowFive;
    };
    const Case cases[] = {
        {{5, 5}, {far, 5}, true},    {{-far, 5}, {5, 5}, true}, {{far, 5}, {-far, 5}, true},
        {{5, -far}, {5, far}, true}, {{nan, 5}, {5, 5}, false}, {{far, far}, {far, far}, false},
    };
    for (const Case& c : cases) {
        StrokeRasterizer raster;
        const StrokePoint points[] = {c.a, c.b};
        raster.rasterize(points, 2, 10, 10);
        const auto& box = raster.box();
        const bool covered = !box.isEmpty() && box.y0 <= 5 && box.y1 > 5 && raster.coverage(5, 5) == 255;
        EXPECT_EQ(covered, c.coversRowFive) << c.a.x << "," << c.a.y << " to " << c.b.x << "," << c.b.y;
    }
}
