// Rendering of layer features, checked pixel by pixel on small layers at scale 1.

#include "platform/graphics/Image.hpp"
#include "platform/ui/layers/Compositor.hpp"
#include "platform/ui/layers/Layer.hpp"
#include "platform/ui/layers/LayerRenderer.hpp"
#include "platform/ui/layers/ShapeLayer.hpp"
#include "platform/ui/layers/SurfacePool.hpp"

#include <gtest/gtest.h>

#include <functional>

using foundation::Color;
using foundation::Rect;
using namespace ui;

namespace {

constexpr std::uint32_t red = 0xFFFF0000, blue = 0xFF0000FF, white = 0xFFFFFFFF, black = 0xFF000000, clear = 0;

std::shared_ptr<Layer> solid(const Rect& frame, Color color)
{
    auto l = Layer::create();
    l->setFrame(frame);
    l->setBackgroundColor(color);
    return l;
}

// The rows of an image as text, one character per pixel, for readable failures.
std::string picture(const graphics::Image& image, const std::map<std::uint32_t, char>& legend)
{
    std::string out;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            auto it = legend.find(image.pixel(x, y));
            out += it == legend.end() ? '?' : it->second;
        }
        out += '\n';
    }
    return out;
}

const std::map<std::uint32_t, char> legend = {{red, 'r'}, {blue, 'b'}, {white, 'w'}, {black, 'k'}, {clear, '.'}};

// A live brush stroke as the canvas draws it: a red line 4 points wide, round ends and joins.
std::shared_ptr<ShapeLayer> brushStroke(const Rect& frame)
{
    auto stroke = ShapeLayer::create();
    stroke->setFrame(frame);
    stroke->setFillColor(std::nullopt);
    stroke->setStrokeColor(Color(1, 0, 0));
    stroke->setLineWidth(4);
    stroke->setLineCap(LineCap::Round);
    stroke->setLineJoin(LineJoin::Round);
    return stroke;
}

} // namespace

TEST(LayerRendering, CornerRadiusClipsContentsAndSublayersOnlyWhenMasking)
{
    auto layer = solid({0, 0, 16, 16}, Color(1, 0, 0));
    layer->setCornerRadius(4);
    auto inner = solid({0, 0, 16, 2}, Color(0, 0, 1));
    layer->addSublayer(inner);

    auto open = renderLayerToImage(*layer, {16, 16}, 1, false);
    EXPECT_EQ(open->pixel(0, 0), blue) << "without masking the sublayer is not clipped";
    EXPECT_EQ(open->pixel(0, 15), clear) << "the background itself is rounded";

    layer->setMasksToBounds(true);
    auto clipped = renderLayerToImage(*layer, {16, 16}, 1, false);
    EXPECT_EQ(clipped->pixel(0, 0), clear);
    EXPECT_EQ(clipped->pixel(8, 0), blue);
    EXPECT_EQ(clipped->pixel(8, 8), red);
    EXPECT_EQ(clipped->pixel(15, 15), clear);
}

TEST(LayerRendering, OpaqueImagesShowClippedCornersBlack)
{
    auto layer = solid({0, 0, 8, 8}, Color(1, 1, 1));
    layer->setCornerRadius(4);
    layer->setMasksToBounds(true);
    auto image = renderLayerToImage(*layer, {8, 8}, 2, true);
    ASSERT_EQ(image->pixelWidth(), 16);
    EXPECT_EQ(image->pixel(0, 0), black);
    EXPECT_EQ(image->pixel(8, 8), white);

    // Memory handed in to draw into is drawn over from the start, whatever it held or its size.
    for (bool opaque : {true, false}) {
        auto fresh = renderLayerToImage(*layer, {8, 8}, 2, opaque);
        for (std::size_t words : {std::size_t(16 * 16), std::size_t(400), std::size_t(10)}) {
            auto reused = renderLayerToImage(*layer, {8, 8}, 2, opaque, std::vector<std::uint32_t>(words, 0x80402010u));
            EXPECT_EQ(reused->pixels(), fresh->pixels()) << "opaque " << opaque << ", " << words << " words";
        }
    }
    EXPECT_EQ(renderedPixelCount({8, 8}, 2), 256u);
    EXPECT_EQ(renderedPixelCount({7.5, 0.2}, 2), 15u);
    EXPECT_EQ(renderedPixelCount({8, 0}, 2), 0u);
}

TEST(LayerRendering, MaskKeepsOnlyWhereTheMaskIsOpaque)
{
    auto layer = solid({0, 0, 4, 4}, Color(0, 0, 1));
    auto mask = solid({0, 0, 2, 4}, Color(0, 0, 0));
    layer->setMask(mask);
    auto image = renderLayerToImage(*layer, {4, 4}, 1, false);
    EXPECT_EQ(picture(*image, legend), "bb..\nbb..\nbb..\nbb..\n");

    mask->setHidden(true);
    image = renderLayerToImage(*layer, {4, 4}, 1, false);
    EXPECT_EQ(picture(*image, legend), "....\n....\n....\n....\n") << "a hidden mask lets nothing through";
}

TEST(LayerRendering, BorderLiesInsideTheBoundsOverTheSublayers)
{
    auto layer = solid({0, 0, 5, 5}, Color(1, 1, 1));
    layer->addSublayer(solid({0, 0, 5, 5}, Color(1, 0, 0)));
    layer->setBorderWidth(1);
    layer->setBorderColor(Color(0, 0, 0));
    auto image = renderLayerToImage(*layer, {5, 5}, 1, false);
    EXPECT_EQ(picture(*image, legend), "kkkkk\nkrrrk\nkrrrk\nkrrrk\nkkkkk\n");
}

TEST(LayerRendering, ShadowFallsOutsideAtTheOffsetAndFadesAway)
{
    auto root = Layer::create();
    root->setFrame({0, 0, 40, 40});
    auto card = solid({10, 10, 10, 10}, Color(1, 1, 1));
    card->setShadowOpacity(1);
    card->setShadowRadius(2);
    card->setShadowOffset({4, 4});
    root->addSublayer(card);
    auto image = renderLayerToImage(*root, {40, 40}, 1, false);
    auto alpha = [&](int x, int y) { return image->pixel(x, y) >> 24; };
    EXPECT_EQ(image->pixel(15, 15), white) << "the layer covers its own shadow";
    EXPECT_GT(alpha(22, 22), 100u) << "under the offset corner";
    EXPECT_EQ(alpha(8, 8), 0u) << "nothing on the far side of the offset";
    EXPECT_EQ(alpha(35, 35), 0u) << "the blur dies out";
    EXPECT_LT(alpha(25, 16), alpha(22, 16)) << "the blur fades outwards";
}

TEST(LayerRendering, ShapeLayerStrokesWithRoundCaps)
{
    auto shape = ShapeLayer::create();
    shape->setFrame({0, 0, 9, 5});
    graphics::Path path;
    path.moveTo({2.5, 2.5});
    path.lineTo({6.5, 2.5});
    shape->setPath(path);
    shape->setFillColor(std::nullopt);
    shape->setStrokeColor(Color(1, 0, 0));
    shape->setLineWidth(3);
    shape->setLineCap(LineCap::Round);
    auto image = renderLayerToImage(*shape, {9, 5}, 1, false);
    EXPECT_EQ(image->pixel(4, 2), red);
    EXPECT_GT(image->pixel(1, 2) >> 24, 0x80u) << "the round cap reaches past the end";
    EXPECT_EQ(image->pixel(0, 2), clear);
    EXPECT_EQ(image->pixel(4, 0), clear);
}

TEST(LayerRendering, ContentsFollowTheGravity)
{
    auto image = graphics::Image::make(4, 1, {red, red, blue, blue});
    auto layer = Layer::create();
    layer->setFrame({0, 0, 4, 3});
    layer->setContents(image);
    layer->setContentsGravity(ContentsGravity::Resize);
    auto out = renderLayerToImage(*layer, {4, 3}, 1, false);
    EXPECT_EQ(picture(*out, legend), "rrbb\nrrbb\nrrbb\n");
    layer->setContentsGravity(ContentsGravity::Center);
    out = renderLayerToImage(*layer, {4, 3}, 1, false);
    EXPECT_EQ(picture(*out, legend), "....\nrrbb\n....\n");
    layer->setContentsGravity(ContentsGravity::Bottom);
    out = renderLayerToImage(*layer, {4, 3}, 1, false);
    EXPECT_EQ(picture(*out, legend), "....\n....\nrrbb\n");
}

TEST(Compositor, PaintsOnlyWhenSomethingChangedAndOnlyThere)
{
    auto root = solid({0, 0, 100, 100}, Color(1, 1, 1));
    auto dot = solid({10, 10, 4, 4}, Color(1, 0, 0));
    root->addSublayer(dot);
    Compositor compositor(200, 200, 2);
    EXPECT_TRUE(compositor.compose(*root));
    EXPECT_EQ(compositor.pixels()[25 * 200 + 25], red);
    EXPECT_FALSE(compositor.compose(*root)) << "nothing changed";

    dot->setPosition({50, 50});
    ASSERT_TRUE(compositor.compose(*root));
    Rect box;
    for (const Rect& r : compositor.lastDirtyRects())
        box = box.united(r);
    EXPECT_TRUE(box.contains({24, 24}) && box.contains({100, 100}));
    EXPECT_LT(box.width() * box.height(), 200.0 * 200 / 4) << "only the old and new places are painted";
    EXPECT_EQ(compositor.pixels()[25 * 200 + 25], white);
    EXPECT_EQ(compositor.pixels()[100 * 200 + 100], red);

    dot->removeFromSuperlayer();
    ASSERT_TRUE(compositor.compose(*root));
    EXPECT_EQ(compositor.pixels()[100 * 200 + 100], white) << "a removed layer's pixels are painted over";
}

TEST(Compositor, AGrowingStrokeRepaintsOnlyItsNewSegment)
{
    auto root = solid({0, 0, 100, 100}, Color(1, 1, 1));
    auto stroke = brushStroke({0, 0, 100, 100});
    root->addSublayer(stroke);
    graphics::Path path;
    path.moveTo({10, 10});
    path.lineTo({80, 10});
    stroke->setPath(path);
    Compositor compositor(100, 100, 1);
    compositor.compose(*root);

    path.lineTo({80, 80});
    stroke->setPath(path);
    ASSERT_TRUE(compositor.compose(*root));
    Rect box;
    for (const Rect& r : compositor.lastDirtyRects())
        box = box.united(r);
    EXPECT_FALSE(box.contains({20, 10})) << "the old part of the stroke is left alone";
    EXPECT_EQ(compositor.pixels()[50 * 100 + 80], red);
    EXPECT_EQ(compositor.pixels()[10 * 100 + 20], red);

    // A new stroke replaces the old one everywhere, and only there: the rest of the layer is
    // not painted again.
    graphics::Path fresh;
    fresh.moveTo({50, 50});
    fresh.lineTo({60, 50});
    stroke->setPath(fresh);
    ASSERT_TRUE(compositor.compose(*root));
    EXPECT_EQ(compositor.pixels()[10 * 100 + 20], white);
    EXPECT_EQ(compositor.pixels()[50 * 100 + 55], red);
    auto repainted = [&] {
        Rect dirty;
        for (const Rect& r : compositor.lastDirtyRects())
            dirty = dirty.united(r);
        return dirty;
    };
    EXPECT_FALSE(repainted().contains({5, 95})) << "far from both strokes";

    // Taken away, it is painted over where it was; a first dot of the next one, only there.
    stroke->setPath(graphics::Path());
    ASSERT_TRUE(compositor.compose(*root));
    EXPECT_EQ(compositor.pixels()[50 * 100 + 55], white);
    EXPECT_LT(repainted().width() * repainted().height(), 40.0 * 40);
    graphics::Path dot;
    dot.moveTo({20, 80});
    dot.lineTo({20, 80});
    stroke->setPath(dot);
    ASSERT_TRUE(compositor.compose(*root));
    EXPECT_TRUE(repainted().contains({20, 80}));
    EXPECT_LT(repainted().width() * repainted().height(), 40.0 * 40) << "a dot repaints only its own place";
}

// A brush stroke is a shape layer masked by its region. A new mask shows only where the shape
// paints: nowhere before the stroke has a path, along the path once it has one.
TEST(Compositor, ANewMaskRepaintsOnlyWhereTheMaskedShapePaints)
{
    auto root = solid({0, 0, 100, 100}, Color(1, 1, 1));
    auto stroke = brushStroke({0, 0, 100, 100});
    auto mask = solid({0, 0, 100, 100}, Color(0, 0, 0));
    stroke->setMask(mask);
    root->addSublayer(stroke);
    Compositor compositor(100, 100, 1);
    compositor.compose(*root);

    auto halfMask = [](double width) {
        std::vector<std::uint32_t> px(100 * 100, 0);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < int(width); ++x)
                px[std::size_t(y) * 100 + std::size_t(x)] = 0xFF000000u;
        return graphics::Image::make(100, 100, std::move(px));
    };
    mask->setBackgroundColor(std::nullopt);
    mask->setContents(halfMask(50));
    EXPECT_FALSE(compositor.compose(*root)) << "the shape paints nothing yet";

    graphics::Path path;
    path.moveTo({10, 20});
    path.lineTo({90, 20});
    stroke->setPath(path);
    ASSERT_TRUE(compositor.compose(*root));
    EXPECT_EQ(compositor.pixels()[20 * 100 + 30], red);
    EXPECT_EQ(compositor.pixels()[20 * 100 + 70], white) << "masked out";

    mask->setContents(halfMask(80));
    ASSERT_TRUE(compositor.compose(*root));
    Rect box;
    for (const Rect& r : compositor.lastDirtyRects())
        box = box.united(r);
    EXPECT_LT(box.height(), 20) << "only along the stroke";
    EXPECT_EQ(compositor.pixels()[20 * 100 + 70], red) << "the wider mask lets more of the stroke through";
}

namespace {

// A copy of a 1024-pixel square picture with the rectangle `r` set to `word`.
graphics::ImagePtr changedIn(const graphics::ImagePtr& image, const Rect& r, std::uint32_t word)
{
    std::vector<std::uint32_t> px = image->pixels();
    for (int y = int(r.minY()); y < int(r.maxY()); ++y)
        for (int x = int(r.minX()); x < int(r.maxX()); ++x)
            px[std::size_t(y) * 1024 + std::size_t(x)] = word;
    return graphics::Image::make(1024, 1024, std::move(px));
}

// A big opaque picture with detail at every pixel, so any difference in resampling shows.
graphics::ImagePtr detailedPicture(int side, std::uint32_t seed)
{
    std::vector<std::uint32_t> px(static_cast<std::size_t>(side) * side);
    for (std::size_t i = 0; i < px.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        px[i] = 0xFF000000u | (seed >> 8);
    }
    return graphics::Image::make(side, side, std::move(px));
}

// A rounded, clipped picture layer scaled by `scale` at `origin` in a white root.
std::shared_ptr<Layer> scaledPictureScene(const graphics::ImagePtr& image, double scale, foundation::Point origin,
                                          std::shared_ptr<Layer>* picture)
{
    auto root = solid({0, 0, 400, 400}, Color(1, 1, 1));
    auto layer = Layer::create();
    layer->setBounds({0, 0, 1024, 1024});
    // Layers scale about their centre, so the centre is placed for the corner to land at `origin`.
    layer->setPosition({origin.x + 512 * scale, origin.y + 512 * scale});
    layer->setTransform(foundation::AffineTransform::scale(scale, scale));
    layer->setCornerRadius(90);
    layer->setMasksToBounds(true);
    layer->setContents(image);
    root->addSublayer(layer);
    *picture = layer;
    return root;
}

int largestChannelDifference(const std::uint32_t* a, const std::uint32_t* b, std::size_t count)
{
    int worst = 0;
    for (std::size_t i = 0; i < count; ++i) {
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
    }
    return worst;
}

} // namespace

// A shrunk picture is painted from a copy resampled to device pixels once its placement repeats.
// Every frame must look as if the picture were painted straight from its own pixels, also after
// moves by whole and by part pixels and a change of scale.
TEST(Compositor, AShrunkPictureLooksTheSameFromItsResampledCopy)
{
    auto image = detailedPicture(1024, 7);
    std::shared_ptr<Layer> picture;
    auto root = scaledPictureScene(image, 0.3, {10.25, 7.5}, &picture);
    Compositor live(400, 400, 1);
    struct Step {
        double scale;
        foundation::Point origin;
    };
    const Step steps[] = {{0.3, {10.25, 7.5}}, {0.3, {10.25, 7.5}}, {0.3, {10.25, 7.5}},  {0.3, {13.25, 5.5}},
                          {0.3, {13.75, 5.5}}, {0.3, {13.75, 5.5}}, {0.35, {13.75, 5.5}}, {0.35, {13.75, 5.5}}};
    // An empty layer over everything, shown and hidden in turn, makes every frame a full repaint.
    auto cover = solid({0, 0, 400, 400}, Color(0, 0, 0, 0));
    root->addSublayer(cover);
    for (const Step& step : steps) {
        picture->setPosition({step.origin.x + 512 * step.scale, step.origin.y + 512 * step.scale});
        picture->setTransform(foundation::AffineTransform::scale(step.scale, step.scale));
        cover->setHidden(!cover->isHidden());
        ASSERT_TRUE(live.compose(*root));

        std::shared_ptr<Layer> freshPicture;
        auto fresh = scaledPictureScene(image, step.scale, step.origin, &freshPicture);
        Compositor straight(400, 400, 1);
        straight.compose(*fresh);
        EXPECT_LE(largestChannelDifference(live.pixels(), straight.pixels(), 400 * 400), 2)
            << "at scale " << step.scale << ", origin " << step.origin.x << "," << step.origin.y;
    }
}

// A picture changed in one part (a brush stroke merged, a region filled and faded in) repaints
// only that part, and its kept resampled copy is brought up to date there: every frame looks as
// if the picture were painted afresh.
TEST(Compositor, APictureChangedInPartRepaintsOnlyThatPartAndLooksFresh)
{
    const foundation::Point origin{10, 7};
    const double scale = 0.25;
    auto first = detailedPicture(1024, 7);
    std::shared_ptr<Layer> picture;
    auto root = scaledPictureScene(first, scale, origin, &picture);
    // Square corners on whole pixels: a cross-fade paints a partly covered edge pixel twice, so
    // such pixels differ slightly from a plain paint wherever they are repainted.
    picture->setCornerRadius(0);
    Compositor live(400, 400, 1);
    live.compose(*root);
    live.compose(*root); // the placement repeats: the resampled copy is made

    auto expectFreshAndInside = [&](const char* step, const graphics::ImagePtr& shown,
                                    std::optional<Layer::ContentsFade> fade, const Rect& changed) {
        ASSERT_TRUE(live.compose(*root)) << step;
        const Rect allowed = Rect(origin.x + changed.minX() * scale, origin.y + changed.minY() * scale,
                                  changed.width() * scale, changed.height() * scale)
                                 .insetBy(-5, -5);
        for (const Rect& dirty : live.lastDirtyRects())
            EXPECT_TRUE(allowed.intersection(dirty) == dirty) << step << ": repainted " << dirty.x() << "," << dirty.y()
                                                              << " " << dirty.width() << "x" << dirty.height();
        std::shared_ptr<Layer> freshPicture;
        auto fresh = scaledPictureScene(shown, scale, origin, &freshPicture);
        freshPicture->setCornerRadius(0);
        if (fade) {
            fade->area.reset();
            freshPicture->setContentsFade(fade);
        }
        Compositor straight(400, 400, 1);
        straight.compose(*fresh);
        EXPECT_LE(largestChannelDifference(live.pixels(), straight.pixels(), 400 * 400), 2) << step;
    };

    const Rect stroke(300, 200, 120, 60);
    auto stroked = changedIn(first, stroke, red);
    picture->setContents(stroked, stroke);
    expectFreshAndInside("merged stroke", stroked, std::nullopt, stroke);

    const Rect region(600, 500, 200, 150);
    auto filled = changedIn(stroked, region, blue);
    picture->setContents(filled, region, true);
    Layer::ContentsFade fade{stroked, filled, 0.5, region};
    picture->setContentsFade(fade);
    expectFreshAndInside("fill half faded in", filled, fade, region);
    picture->setContentsFade(std::nullopt);
    expectFreshAndInside("fill faded in", filled, std::nullopt, region);
}

// A picture enlarged or shrunk to the screen is painted from a kept copy at device size. Through
// changes in part (a stroke, a fill fading in), zooms to another scale and back, and moves, every
// frame must show the picture as it is now, never a copy made for an older picture or scale.
TEST(Compositor, AResampledPictureStaysFreshThroughChangesAndZooms)
{
    enum class Change { None, Stroke, Fill };
    struct Step {
        const char* name;
        double scale;
        foundation::Point origin;
        Change change;
        Rect where; // image pixels; inside the 400 x 400 window at the step's placement
    };
    const Step steps[] = {
        {"enlarged", 1.5, {-300, -250}, Change::None, {}},
        {"enlarged again: the copy is made", 1.5, {-300, -250}, Change::None, {}},
        {"stroke merged", 1.5, {-300, -250}, Change::Stroke, {260, 240, 90, 40}},
        {"region filled", 1.5, {-300, -250}, Change::Fill, {300, 300, 120, 100}},
        {"fill faded in", 1.5, {-300, -250}, Change::None, {}},
        {"zoomed in", 1.75, {-400, -350}, Change::None, {}},
        {"zoom settles", 1.75, {-400, -350}, Change::None, {}},
        {"filled while zoomed in", 1.75, {-400, -350}, Change::Fill, {320, 260, 60, 60}},
        {"fill faded in", 1.75, {-400, -350}, Change::None, {}},
        {"zoomed back out", 1.5, {-300.5, -250.25}, Change::None, {}},
        {"zoom settles", 1.5, {-300.5, -250.25}, Change::None, {}},
        {"panned", 1.5, {-280.75, -230}, Change::None, {}},
        {"shrunk to fit", 0.375, {8, 8}, Change::None, {}},
        {"shrunk, settled", 0.375, {8, 8}, Change::None, {}},
        {"filled while shrunk", 0.375, {8, 8}, Change::Fill, {100, 700, 300, 200}},
        {"fill faded in", 0.375, {8, 8}, Change::None, {}},
        {"enlarged once more", 1.5, {-300, -250}, Change::None, {}},
        {"enlarged, settled", 1.5, {-300, -250}, Change::None, {}},
    };
    graphics::ImagePtr shown = detailedPicture(1024, 11);
    std::shared_ptr<Layer> picture;
    auto root = scaledPictureScene(shown, steps[0].scale, steps[0].origin, &picture);
    picture->setCornerRadius(0);
    // An empty layer over everything, shown and hidden in turn, makes every frame a full repaint.
    auto cover = solid({0, 0, 400, 400}, Color(0, 0, 0, 0));
    root->addSublayer(cover);
    Compositor live(400, 400, 1);
    std::uint32_t word = 0xFF10A040;
    for (const Step& step : steps) {
        picture->setContentsFade(std::nullopt);
        picture->setPosition({step.origin.x + 512 * step.scale, step.origin.y + 512 * step.scale});
        picture->setTransform(foundation::AffineTransform::scale(step.scale, step.scale));
        std::optional<Layer::ContentsFade> fade;
        if (step.change != Change::None) {
            word += 0x00203010;
            auto next = changedIn(shown, step.where, word);
            picture->setContents(next, step.where, step.change == Change::Fill);
            if (step.change == Change::Fill) {
                fade = Layer::ContentsFade{shown, next, 0.5, step.where};
                picture->setContentsFade(fade);
            }
            shown = next;
        }
        cover->setHidden(!cover->isHidden());
        ASSERT_TRUE(live.compose(*root)) << step.name;

        std::shared_ptr<Layer> freshPicture;
        auto fresh = scaledPictureScene(shown, step.scale, step.origin, &freshPicture);
        freshPicture->setCornerRadius(0);
        if (fade) {
            fade->area.reset();
            freshPicture->setContentsFade(fade);
        }
        Compositor straight(400, 400, 1);
        straight.compose(*fresh);
        // Pixman rounds bilinear weights a little differently for a clipped repaint of the copy,
        // a copy and a straight paint: up to 3 levels. A stale part differs by far more.
        EXPECT_LE(largestChannelDifference(live.pixels(), straight.pixels(), 400 * 400), 3) << step.name;
    }
}

// The cross-fade of a fill mixes the two pictures by its progress, whether both are opaque or
// the new one lets the background through.
TEST(Compositor, ACrossFadeOfShrunkPicturesMixesThemByItsProgress)
{
    auto solidPicture = [](std::uint32_t word) {
        return graphics::Image::make(800, 800, std::vector<std::uint32_t>(800 * 800, word));
    };
    struct Case {
        const char* name;
        std::uint32_t from, to;
        std::uint32_t expected; // at progress 0.5, over white
    };
    const Case cases[] = {
        {"opaque to opaque", red, blue, 0xFF800080},
        {"opaque to half-clear blue", red, 0x80000080, 0xFFBF3F80},
    };
    for (const Case& c : cases) {
        auto root = solid({0, 0, 200, 200}, Color(1, 1, 1));
        auto layer = Layer::create();
        layer->setFrame({0, 0, 200, 200});
        layer->setContents(solidPicture(c.to));
        layer->setContentsFade(Layer::ContentsFade{solidPicture(c.from), layer->contents(), 0.5, std::nullopt});
        root->addSublayer(layer);
        Compositor compositor(200, 200, 1);
        for (int frame = 0; frame < 2; ++frame) {
            ASSERT_TRUE(compositor.compose(*root) || frame > 0);
            const std::uint32_t got = compositor.pixels()[100 * 200 + 100];
            EXPECT_LE(largestChannelDifference(&got, &c.expected, 1), 2)
                << c.name << " frame " << frame << ": " << std::hex << got;
            layer->setContentsFade(
                Layer::ContentsFade{layer->contentsFade()->from, layer->contents(), 0.5, std::nullopt});
        }
    }
}

// A fill's cross-fade between two opaque pictures on whole device pixels is mixed straight from
// their pixels. Shown at 1:1, shrunk and enlarged, with only the filled part repainted and with
// the whole picture repainted, every frame must show the two mixed by the fade's progress, and
// the last one the filled picture itself.
TEST(Compositor, ACrossFadeOnWholePixelsShowsBothPicturesMixedByItsProgress)
{
    struct Case {
        const char* name;
        double scale;
        foundation::Point origin;
        double corner = 0;
    };
    const Case cases[] = {{"shown 1:1", 1, {-100, -50}},
                          {"shrunk", 0.25, {10, 7}},
                          {"enlarged", 1.5, {-300, -250}},
                          {"shrunk with round corners", 0.25, {10, 7}, 90}};
    const Rect region(400, 300, 300, 250);
    auto from = detailedPicture(1024, 5);
    std::vector<std::uint32_t> px = from->pixels();
    for (int y = int(region.minY()); y < int(region.maxY()); ++y)
        for (int x = int(region.minX()); x < int(region.maxX()); ++x)
            px[std::size_t(y) * 1024 + std::size_t(x)] = 0xFF2040C0;
    auto to = graphics::Image::make(1024, 1024, std::move(px));
    auto frameOf = [](const graphics::ImagePtr& image, const Case& c) {
        std::shared_ptr<Layer> picture;
        auto root = scaledPictureScene(image, c.scale, c.origin, &picture);
        picture->setCornerRadius(c.corner);
        auto compositor = std::make_unique<Compositor>(400, 400, 1);
        compositor->compose(*root);
        return std::vector<std::uint32_t>(compositor->pixels(), compositor->pixels() + 400 * 400);
    };
    for (const Case& c : cases) {
        const auto before = frameOf(from, c), after = frameOf(to, c);
        for (const std::optional<Rect>& area : {std::optional<Rect>(region), std::optional<Rect>()}) {
            const std::string name = std::string(c.name) + (area ? ", filled part repainted" : ", all repainted");
            std::shared_ptr<Layer> picture;
            auto root = scaledPictureScene(from, c.scale, c.origin, &picture);
            picture->setCornerRadius(c.corner);
            Compositor live(400, 400, 1);
            live.compose(*root);
            live.compose(*root); // the placement repeats: a resampled copy is made
            picture->setContents(to, region, true);
            for (double progress : {0.0, 0.3, 0.75, 1.0}) {
                if (progress < 1)
                    picture->setContentsFade(Layer::ContentsFade{from, to, progress, area});
                else
                    picture->setContentsFade(std::nullopt);
                ASSERT_TRUE(live.compose(*root)) << name;
                std::vector<std::uint32_t> expected(400 * 400);
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    for (int shift = 0; shift < 32; shift += 8) {
                        const double mixed
                            = ((before[i] >> shift) & 0xFF) * (1 - progress) + ((after[i] >> shift) & 0xFF) * progress;
                        expected[i] |= std::uint32_t(std::lround(mixed)) << shift;
                    }
                }
                // A copy brought up to date in part rounds its bilinear weights a little
                // differently from one made whole: up to 3 levels. A misplaced or unmixed
                // picture differs by far more.
                EXPECT_LE(largestChannelDifference(live.pixels(), expected.data(), expected.size()), 3)
                    << name << " at " << progress;
            }
        }
    }
}

// A shadow path's blur is kept between frames. A card that slides by whole and by part pixels,
// and then changes its path and its blur, must look as if its shadow were drawn afresh.
TEST(Compositor, AKeptShadowLooksTheSameAfterMovesAndChanges)
{
    auto scene = [](foundation::Point origin, double radius, double corner, std::shared_ptr<Layer>* cardOut) {
        auto root = solid({0, 0, 120, 120}, Color(1, 1, 1));
        auto card = solid({origin.x, origin.y, 40, 30}, Color(0.2, 0.6, 0.9));
        card->setShadowOpacity(0.5);
        card->setShadowRadius(radius);
        card->setShadowOffset({3, 5});
        graphics::Path path;
        path.addRoundedRect({0, 0, 40, 30}, corner);
        card->setShadowPath(path);
        root->addSublayer(card);
        *cardOut = card;
        return root;
    };
    struct Step {
        foundation::Point origin;
        double radius, corner;
    };
    // A small blur keeps the shadow's edge sharp enough for a part-pixel shift to show.
    const Step steps[] = {{{20, 20}, 1, 6},      {{20, 20}, 1, 6},     {{33, 27}, 1, 6},     {{33.3, 27.15}, 1, 6},
                          {{33.3, 27.15}, 1, 6}, {{33.2, 27.1}, 1, 6}, {{33.2, 27.1}, 8, 6}, {{33.2, 27.1}, 8, 15}};
    std::shared_ptr<Layer> card;
    auto root = scene(steps[0].origin, steps[0].radius, steps[0].corner, &card);
    Compositor live(240, 240, 2);
    for (const Step& step : steps) {
        card->setFrame({step.origin.x, step.origin.y, 40, 30});
        card->setShadowRadius(step.radius);
        graphics::Path path;
        path.addRoundedRect({0, 0, 40, 30}, step.corner);
        card->setShadowPath(path);
        root->setBackgroundColor(Color(1, 1, 1, root->backgroundColor()->alpha == 1 ? 0.999 : 1));
        ASSERT_TRUE(live.compose(*root));

        std::shared_ptr<Layer> freshCard;
        auto fresh = scene(step.origin, step.radius, step.corner, &freshCard);
        fresh->setBackgroundColor(root->backgroundColor());
        Compositor straight(240, 240, 2);
        straight.compose(*fresh);
        EXPECT_LE(largestChannelDifference(live.pixels(), straight.pixels(), 240 * 240), 1)
            << "card at " << step.origin.x << "," << step.origin.y << " radius " << step.radius << " corner "
            << step.corner;
    }
}

// Cards of one shape and blur share one kept shadow mask. Beside a first card, a second one
// that is alike, blurred more, rounded more, wider, or placed at a part pixel must each look as
// if drawn alone, never with the first card's shadow.
TEST(Compositor, ShadowsSharedBetweenCardsLookAsIfEachCardWereDrawnAlone)
{
    struct Card {
        foundation::Point origin;
        double width, radius, corner;
    };
    auto scene = [](const std::vector<Card>& cards) {
        auto root = solid({0, 0, 160, 160}, Color(1, 1, 1));
        for (const Card& c : cards) {
            auto card = solid({c.origin.x, c.origin.y, c.width, 30}, Color(0.2, 0.6, 0.9));
            card->setShadowOpacity(0.5);
            card->setShadowRadius(c.radius);
            card->setShadowOffset({3, 5});
            graphics::Path path;
            path.addRoundedRect({0, 0, c.width, 30}, c.corner);
            card->setShadowPath(path);
            root->addSublayer(card);
        }
        return root;
    };
    auto frameOf = [&](const std::vector<Card>& cards) {
        auto root = scene(cards);
        Compositor compositor(320, 320, 2);
        compositor.compose(*root);
        return std::vector<std::uint32_t>(compositor.pixels(), compositor.pixels() + 320 * 320);
    };
    const Card first{{10, 10}, 40, 1, 6};
    struct Case {
        const char* name;
        Card second;
    };
    const Case cases[] = {
        {"alike", {{90, 90}, 40, 1, 6}},
        {"blurred more", {{90, 90}, 40, 6, 6}},
        {"rounded more", {{90, 90}, 40, 1, 14}},
        {"wider", {{90, 90}, 44, 1, 6}},
        {"at a part pixel", {{90.3, 90.15}, 40, 1, 6}},
    };
    for (const Case& c : cases) {
        // Each card drawn alone first, its scene gone before the two are drawn together.
        const auto alone = frameOf({first}), secondAlone = frameOf({c.second});
        auto both = scene({first, c.second});
        Compositor live(320, 320, 2);
        live.compose(*both);
        int worst = 0;
        for (int y = 0; y < 320; ++y) {
            for (int x = 0; x < 320; ++x) {
                const std::size_t i = std::size_t(y) * 320 + std::size_t(x);
                const std::uint32_t expected = x < 160 && y < 160 ? alone[i] : secondAlone[i];
                worst = std::max(worst, largestChannelDifference(&live.pixels()[i], &expected, 1));
            }
        }
        EXPECT_LE(worst, 1) << c.name;
    }
}

// A kept shadow paints its fully opaque middle as a plain rectangle and the mask only around
// it; it must look like the shadow drawn through its whole mask, which a layer without a shadow
// path gets (its shadow follows its body, here the same rounded rectangle). The shadow falls
// beside the opaque card, so all of it shows.
TEST(Compositor, AShadowPaintedInPartsLooksAsThroughItsWholeMask)
{
    struct Case {
        const char* name;
        Rect card;
        double radius, corner;
    };
    const Case cases[] = {
        {"square card", {10, 30, 50, 40}, 3, 0},
        {"rounded card", {10, 30, 50, 40}, 4, 12},
        {"blur wider than the middle", {10, 40, 30, 30}, 16, 6},
    };
    for (const Case& c : cases) {
        auto frame = [&](bool withPath) {
            auto root = solid({0, 0, 150, 150}, Color(1, 1, 1));
            auto card = solid(c.card, Color(0.2, 0.6, 0.9));
            card->setCornerRadius(c.corner);
            card->setShadowOpacity(0.8);
            card->setShadowRadius(c.radius);
            card->setShadowOffset({70, 3});
            if (withPath) {
                graphics::Path path;
                path.addRoundedRect({0, 0, c.card.width(), c.card.height()}, c.corner);
                card->setShadowPath(path);
            }
            root->addSublayer(card);
            Compositor compositor(300, 300, 2);
            compositor.compose(*root);
            return compositor.snapshot();
        };
        auto parts = frame(true), whole = frame(false);
        EXPECT_LE(largestChannelDifference(parts->data(), whole->data(), 300 * 300), 1) << c.name;
    }
}

// Under an opaque square layer nothing shows, so what lies under it is drawn only beside it.
// Frame after frame, as a screen slides over another by whole and part pixels and other layers
// change, the window must look as when everything is drawn (a corner radius too small to see
// makes a layer no cover).
TEST(Compositor, WhatAnOpaqueLayerCoversLooksAsIfDrawnUnderIt)
{
    // A screen all but opaque paints as opaque, and covers as much.
    double opacity = 1;
    auto scene = [&opacity](double slide, foundation::Point badge, bool covers, std::shared_ptr<Layer>* screenOut,
                            std::shared_ptr<Layer>* badgeOut) {
        auto root = solid({0, 0, 200, 120}, Color(0, 0, 0));
        auto below = solid({0, 0, 200, 120}, Color(0.8, 0.9, 1));
        below->setContents(detailedPicture(512, 3));
        below->setContentsGravity(ContentsGravity::Resize);
        auto card = solid({20, 20, 80, 60}, Color(1, 1, 1));
        card->setShadowOpacity(0.5);
        card->setShadowRadius(6);
        graphics::Path path;
        path.addRect({0, 0, 80, 60});
        card->setShadowPath(path);
        below->addSublayer(card);
        auto screen = solid({slide, 0, 200, 120}, Color(1, 0.97, 0.9));
        screen->setOpacity(opacity);
        screen->addSublayer(solid({10, 10, 30, 30}, Color(1, 0, 0)));
        auto top = solid({badge.x, badge.y, 40, 20}, Color(0, 0.5, 0));
        for (const auto& l : {root, below, screen, top})
            l->setCornerRadius(covers ? 0 : 1e-9);
        root->addSublayer(below);
        root->addSublayer(screen);
        root->addSublayer(top);
        *screenOut = screen;
        *badgeOut = top;
        return root;
    };
    struct Step {
        double slide;
        foundation::Point badge;
    };
    const Step steps[]
        = {{200, {5, 5}},     {150.5, {5, 5}}, {100.25, {5, 5}}, {100.25, {150, 60}}, {40, {150, 60}},
           {0.75, {150, 60}}, {0, {150, 60}},  {0, {10.5, 90}},  {-60.5, {10.5, 90}}, {-200, {10.5, 90}}};
    for (double screenOpacity : {1.0, 0.9999}) {
        opacity = screenOpacity;
        std::shared_ptr<Layer> screen, badge;
        auto root = scene(steps[0].slide, steps[0].badge, true, &screen, &badge);
        Compositor live(400, 240, 2);
        for (const Step& step : steps) {
            screen->setFrame({step.slide, 0, 200, 120});
            badge->setFrame({step.badge.x, step.badge.y, 40, 20});
            live.compose(*root);
            std::shared_ptr<Layer> s2, b2;
            auto reference = scene(step.slide, step.badge, false, &s2, &b2);
            Compositor drawn(400, 240, 2);
            drawn.compose(*reference);
            EXPECT_LE(largestChannelDifference(live.pixels(), drawn.pixels(), 400 * 240), 1)
                << "screen at " << step.slide << ", badge at " << step.badge.x << "," << step.badge.y << ", opacity "
                << opacity;
        }
    }
}

// A translucent layer that shows only an image paints it with the opacity as its alpha instead of
// through a group; it must look the same as a layer that needs the group, during a fade too.
TEST(LayerRendering, ATranslucentImageLayerLooksTheSameWithoutAGroup)
{
    auto image = graphics::Image::make(2, 1, {red, 0x80000080});
    auto older = graphics::Image::make(2, 1, {blue, white});
    for (bool fading : {false, true}) {
        std::vector<std::uint32_t> results;
        for (bool withEmptySublayer : {false, true}) {
            auto root = solid({0, 0, 2, 1}, Color(0, 1, 0));
            auto layer = Layer::create();
            layer->setFrame({0, 0, 2, 1});
            layer->setContents(image);
            layer->setOpacity(0.5);
            if (fading)
                layer->setContentsFade(Layer::ContentsFade{older, image, 0.25, std::nullopt});
            if (withEmptySublayer)
                layer->addSublayer(Layer::create());
            root->addSublayer(layer);
            auto out = renderLayerToImage(*root, {2, 1}, 1, true);
            results.push_back(out->pixel(0, 0));
            results.push_back(out->pixel(1, 0));
        }
        for (int i = 0; i < 2; ++i)
            EXPECT_LE(largestChannelDifference(&results[i], &results[i + 2], 1), 1)
                << "fading " << fading << " pixel " << i;
    }
}

TEST(Compositor, ATranslucentLayerDrawnApartLooksAsInAGroup)
{
    // A half-transparent layer holding a sublayer: each pixel is half the layer's own picture
    // (red, blue where the sublayer is) over half the green below, whether it is drawn in the
    // window (apart, in a pooled image, inside the dirty rectangles) or alone (in cairo's group).
    // The pool's block has been used before and holds leftover pixels.
    SurfacePool::shared().reserve(64 * 64 * 4, 1);
    {
        auto used = SurfacePool::shared().take(64, 64);
        CairoPtr cr(cairo_create(used.get()));
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
    }
    for (bool masked : {false, true}) {
        auto root = solid({0, 0, 32, 32}, Color(0, 1, 0));
        auto layer = solid({4, 4, 16, 16}, Color(1, 0, 0));
        layer->addSublayer(solid({8, 0, 8, 16}, Color(0, 0, 1)));
        layer->setOpacity(0.5);
        if (masked)
            layer->setMask(solid({0, 0, 12, 16}, Color(0, 0, 0)));
        root->addSublayer(layer);
        Compositor compositor(64, 64, 2);
        ASSERT_TRUE(compositor.compose(*root));
        auto alone = renderLayerToImage(*root, {32, 32}, 2, true);
        const std::uint32_t halfRed = 0xFF808000, halfBlue = 0xFF008080, green = 0xFF00FF00;
        struct Probe {
            int x, y;
            std::uint32_t expected;
        } probes[] = {
            {10, 20, halfRed}, {26, 20, halfBlue}, {36, 20, masked ? green : halfBlue}, {2, 2, green}, {50, 50, green}};
        for (const Probe& p : probes) {
            const std::uint32_t inWindow = compositor.pixels()[p.y * 64 + p.x];
            EXPECT_LE(largestChannelDifference(&inWindow, &p.expected, 1), 1)
                << "masked " << masked << " at " << p.x << "," << p.y;
            EXPECT_LE(largestChannelDifference(&inWindow, &alone->data()[p.y * 64 + p.x], 1), 1) << "masked " << masked;
        }
        // A change inside part of the window repaints that part the same way.
        layer->sublayers()[0]->setBackgroundColor(Color(1, 1, 0));
        ASSERT_TRUE(compositor.compose(*root));
        const std::uint32_t halfYellow = 0xFF80FF00, inWindow = compositor.pixels()[20 * 64 + 26];
        EXPECT_LE(largestChannelDifference(&inWindow, &halfYellow, 1), 1);
    }
    SurfacePool::shared().clear();
}

// A fading layer of an opaque colour with an image on it (the loading screen) is painted
// without a group; it must look as it does in one (which an empty sublayer forces): half the
// colour around the image, half the image over the colour inside it, over half the green below.
TEST(LayerRendering, AFadingImageOverAColourLooksTheSameWithoutAGroup)
{
    auto image = graphics::Image::make(2, 1, {red, 0x80800000}); // opaque red, half-transparent red
    const std::uint32_t halfBlue = 0xFF008080, halfRed = 0xFF808000, halfRedOverBlue = 0xFF408040;
    std::vector<std::uint32_t> results;
    for (bool withEmptySublayer : {false, true}) {
        auto root = solid({0, 0, 4, 2}, Color(0, 1, 0));
        auto layer = solid({0, 0, 4, 2}, Color(0, 0, 1));
        layer->setContents(image);
        layer->setContentsGravity(ContentsGravity::Center);
        layer->setOpacity(0.5);
        if (withEmptySublayer)
            layer->addSublayer(Layer::create());
        root->addSublayer(layer);
        auto out = renderLayerToImage(*root, {4, 2}, 2, true);
        for (auto [x, y] : {std::pair{0, 0}, {7, 3}, {2, 1}, {5, 2}})
            results.push_back(out->pixel(x, y));
    }
    const std::uint32_t expected[] = {halfBlue, halfBlue, halfRed, halfRedOverBlue};
    for (int i = 0; i < 4; ++i) {
        EXPECT_LE(largestChannelDifference(&results[i], &expected[i], 1), 1) << "pixel " << i;
        EXPECT_LE(largestChannelDifference(&results[i], &results[i + 4], 1), 1) << "pixel " << i;
    }
}

// Its kept copy holds neither the opacity nor the place: the next frames of a fade that also
// moves, and a new colour, show through it as they should.
TEST(LayerRendering, AFadingImageOverAColourKeepsUpWithItsChanges)
{
    auto root = solid({0, 0, 8, 2}, Color(0, 1, 0));
    auto layer = solid({0, 0, 4, 2}, Color(0, 0, 1));
    layer->setContents(graphics::Image::make(2, 1, {red, red}));
    layer->setContentsGravity(ContentsGravity::Center);
    root->addSublayer(layer);
    struct Step {
        double opacity, x;
        Color color;
        std::uint32_t around, image; // at the layer's top left pixel and at its centre
    } steps[] = {{0.5, 0, Color(0, 0, 1), 0xFF008080, 0xFF808000},
                 {0.25, 2, Color(0, 0, 1), 0xFF00BF40, 0xFF40BF00},
                 {0.25, 2, Color(1, 1, 1), 0xFF40FF40, 0xFF40BF00}};
    for (const Step& step : steps) {
        layer->setOpacity(step.opacity);
        layer->setPosition({step.x + 2, 1});
        layer->setBackgroundColor(step.color);
        auto out = renderLayerToImage(*root, {8, 2}, 2, true);
        const int left = static_cast<int>(step.x * 2);
        const std::uint32_t around = out->pixel(left, 0), image = out->pixel(left + 4, 2);
        EXPECT_LE(largestChannelDifference(&around, &step.around, 1), 1)
            << "opacity " << step.opacity << " at " << step.x;
        EXPECT_LE(largestChannelDifference(&image, &step.image, 1), 1)
            << "opacity " << step.opacity << " at " << step.x;
    }
}

// A big fading image over a colour (its kept copy enlarges the image) is blended into the window
// in bands of rows on several threads. Over a busy picture, through the dirty rectangles of small
// changes below it and after a move, every frame must equal the fade drawn through a group (which
// an empty sublayer forces): a band painting the wrong rows, or painting outside the dirty
// rectangles (blending twice there), shows.
TEST(Compositor, ABigFadeBlendedInBandsLooksAsInAGroup)
{
    constexpr int width = 640, height = 480;
    auto noise = [](int w, int h, std::uint32_t seed) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
        std::uint32_t v = seed;
        for (std::uint32_t& p : pixels) {
            v = v * 1664525u + 1013904223u;
            const std::uint32_t a = (v >> 30) == 0 ? 0x80 : 0xFF; // premultiplied: no channel above alpha
            p = a << 24 | ((v >> 8) & 0xFF) * a / 255 << 16 | ((v >> 16) & 0xFF) * a / 255 << 8
                | ((v >> 24) & 0xFF) * a / 255;
        }
        return graphics::Image::make(w, h, std::move(pixels));
    };
    // The image on the fading layer is enlarged 2.5 times into its kept copy.
    const auto below = noise(width, height, 7), above = noise(256, 160, 11);
    struct Scene {
        std::shared_ptr<Layer> root, fading, left, right;
    };
    auto scene = [&](bool grouped) {
        Scene sc;
        sc.root = solid({0, 0, width, height}, Color(0, 1, 0));
        auto picture = Layer::create();
        picture->setFrame({0, 0, width, height});
        picture->setContents(below);
        sc.root->addSublayer(picture);
        sc.left = solid({30, 20, 50, 300}, Color(1, 0, 0));
        sc.right = solid({400, 200, 90, 40}, Color(1, 0, 0));
        sc.root->addSublayer(sc.left);
        sc.root->addSublayer(sc.right);
        sc.fading = solid({0, 0, width, height}, Color(0, 0, 1));
        sc.fading->setContents(above);
        sc.fading->setContentsGravity(ContentsGravity::ResizeAspect);
        if (grouped)
            sc.fading->addSublayer(Layer::create());
        sc.root->addSublayer(sc.fading);
        return sc;
    };
    struct Step {
        const char* what;
        double opacity;
        foundation::Point origin;
        Color marks;
    } steps[] = {{"first frame", 0.4, {0, 0}, Color(1, 0, 0)},
                 {"marks below change", 0.4, {0, 0}, Color(1, 1, 0)},
                 {"moved and less faded", 0.7, {3, -5}, Color(1, 1, 0)},
                 {"marks change again", 0.7, {3, -5}, Color(0, 1, 1)}};
    Scene live = scene(false);
    Compositor window(width, height, 1);
    for (const Step& step : steps) {
        Scene reference = scene(true);
        for (Scene* sc : {&live, &reference}) {
            sc->fading->setOpacity(step.opacity);
            sc->fading->setFrame({step.origin.x, step.origin.y, width, height});
            sc->left->setBackgroundColor(step.marks);
            sc->right->setBackgroundColor(step.marks);
        }
        window.compose(*live.root);
        Compositor fresh(width, height, 1);
        fresh.compose(*reference.root);
        EXPECT_LE(largestChannelDifference(window.pixels(), fresh.pixels(), width * height), 1) << step.what;
    }
}

TEST(SurfacePool, HandsOutAFreeBlockBigEnoughAndTakesItBackWithTheSurface)
{
    SurfacePool& pool = SurfacePool::shared();
    pool.reserve(100 * 100 * 4, 1);
    pool.reserve(40 * 40 * 4, 1);
    auto small = pool.take(30, 30);
    auto big = pool.take(90, 100);
    auto third = pool.take(10, 10);
    ASSERT_EQ(cairo_surface_status(small.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(big.get()), 90);
    EXPECT_EQ(cairo_image_surface_get_stride(big.get()), 90 * 4);
    unsigned char* smallBlock = cairo_image_surface_get_data(small.get());
    unsigned char* bigBlock = cairo_image_surface_get_data(big.get());
    EXPECT_NE(smallBlock, bigBlock) << "the smallest block that fits, then the other";
    EXPECT_NE(cairo_image_surface_get_data(third.get()), smallBlock);
    EXPECT_NE(cairo_image_surface_get_data(third.get()), bigBlock) << "both blocks are held: a new image";
    EXPECT_EQ(cairo_surface_status(pool.take(200, 200).get()), CAIRO_STATUS_SUCCESS)
        << "too big for any block: a new image";

    small.reset();
    auto again = pool.take(40, 40);
    EXPECT_EQ(cairo_image_surface_get_data(again.get()), smallBlock) << "a destroyed surface frees its block";
    pool.clear();
    EXPECT_EQ(cairo_image_surface_get_data(again.get()), smallBlock) << "a block in use outlives a clear";
    again.reset();
    big.reset();
    pool.clear();
}

namespace {

// Custom drawing of a layer taller than any image can be: red in its last ten points, blue
// above. It notes the tallest backing it was asked to fill.
struct TallDrawing : LayerDelegate {
    double height = 0;
    int tallest = 0;
    void drawLayer(Layer&, std::uint32_t* pixels, int width, int rows, double scale, const Rect& area) override
    {
        tallest = std::max(tallest, rows);
        for (int y = 0; y < rows; ++y) {
            double at = area.minY() + (y + 0.5) / scale;
            std::fill(pixels + y * width, pixels + (y + 1) * width, at >= height - 10 ? red : blue);
        }
    }
};

} // namespace

TEST(Compositor, ALayerTallerThanAnImageCanBeIsDrawnWhereItShows)
{
    // 50,000 points at scale 2 is three times what cairo can make one image of.
    TallDrawing drawing;
    drawing.height = 50000;
    auto root = solid({0, 0, 10, 10}, Color(1, 1, 1));
    auto tall = Layer::create();
    tall->setFrame({0, 0, 10, drawing.height});
    tall->setDelegate(&drawing);
    root->addSublayer(tall);
    Compositor compositor(20, 20, 2);
    compositor.compose(*root);
    EXPECT_EQ(compositor.pixels()[10 * 20 + 10], blue) << "the top shows";

    // Scrolled to its end, the part now on screen is drawn.
    tall->setPosition({5, 10 - drawing.height / 2});
    compositor.compose(*root);
    EXPECT_EQ(compositor.pixels()[19 * 20 + 10], red);
    EXPECT_EQ(compositor.pixels()[0 * 20 + 10], red);
    EXPECT_LE(drawing.tallest, 4096);
    tall->setDelegate(nullptr);
}

namespace {

// A layer that counts how often it is drawn.
class CountingLayer : public Layer {
public:
    void drawContent(cairo_t*) const override { ++draws; }
    bool drawsContent() const override { return true; }
    mutable int draws = 0;
};

} // namespace

// Two screens slide past each other as kept images. Every frame must look as the same layers
// drawn afresh, also when what the screens hold changes mid-slide: a picture arrives, a part
// scrolls, fades and stops fading, a part goes away, a view fades over a screen and is removed. While nothing in a
// screen changes, its layers are not drawn again as it moves.
TEST(Compositor, SlidingScreensLookAsIfDrawnAfreshEveryFrame)
{
    auto root = solid({0, 0, 200, 120}, Color(0, 0, 0));
    auto container = solid({0, 0, 200, 120}, Color(0.2, 0.2, 0.2));
    container->setMasksToBounds(true);
    auto below = solid({0, 0, 200, 120}, Color(0.8, 0.9, 1));
    auto card = solid({20, 20, 80, 60}, Color(1, 1, 1));
    card->setShadowOpacity(0.5);
    card->setShadowRadius(6);
    graphics::Path cardPath;
    cardPath.addRect({0, 0, 80, 60});
    card->setShadowPath(cardPath);
    auto counted = std::make_shared<CountingLayer>();
    counted->setFrame({120, 10, 30, 30});
    counted->setBackgroundColor(Color(0, 0.6, 0.3));
    auto scroller = solid({110, 60, 80, 50}, Color(1, 1, 0.8));
    scroller->setMasksToBounds(true);
    auto scrolled = Layer::create();
    scrolled->setFrame({0, 0, 160, 50});
    scrolled->setContents(detailedPicture(320, 5));
    scroller->addSublayer(scrolled);
    for (const auto& l : {card, std::static_pointer_cast<Layer>(counted), scroller})
        below->addSublayer(l);
    auto above = solid({0, 0, 200, 120}, Color(1, 0.97, 0.9));
    auto picture = Layer::create();
    picture->setFrame({40, 20, 120, 80});
    auto badge = solid({10, 10, 30, 30}, Color(1, 0, 0));
    above->addSublayer(picture);
    above->addSublayer(badge);
    container->addSublayer(below);
    container->addSublayer(above);
    root->addSublayer(container);
    auto fading = solid({0, 0, 200, 120}, Color(1, 1, 1));

    struct Step {
        double above; // where each screen is, in points: whole device pixels at 2x
        double below;
        std::function<void()> change;
        const char* what;
        bool belowStill = false; // nothing in the screen below changes
    };
    const Step steps[] = {
        {200, 0, {}, "start"},
        {150.5, -15, {}, "moving", true},
        {120, -24, [&] { picture->setContents(detailedPicture(240, 7)); }, "a picture arrives", true},
        {90, -33,
         [&] {
             scroller->setBounds({30, 0, 80, 50});
         },
         "a part scrolls"},
        {75, -37, [&] { scroller->mutablePresentation().opacity = 0.5; }, "the part starts to fade"},
        {60.5, -42, [&] { card->removeFromSuperlayer(); }, "a part goes away"},
        {40, -48,
         [&] {
             below->addSublayer(fading);
             fading->mutablePresentation().opacity = 0.5;
         },
         "a view fades over the screen below"},
        {20, -54, [&] { fading->mutablePresentation().opacity = 0.25; }, "the view fades on"},
        {10, -57,
         [&] {
             fading->removeFromSuperlayer();
             scroller->clearPresentation();
             badge->setBackgroundColor(Color(0, 0, 1));
         },
         "the view is removed, the part stops fading, a part changes colour"},
        {0, -60, {}, "end", true},
    };
    below->setShouldRasterize(true);
    above->setShouldRasterize(true);
    Compositor live(400, 240, 2);
    for (const Step& step : steps) {
        if (step.change)
            step.change();
        above->setTransform(foundation::AffineTransform::translation(step.above, 0));
        below->setTransform(foundation::AffineTransform::translation(step.below, 0));
        const int before = counted->draws;
        live.compose(*root);
        if (step.belowStill) {
            EXPECT_EQ(counted->draws, before) << step.what << ": a layer that did not change was drawn again";
        }
        auto fresh = renderLayerToImage(*root, {200, 120}, 2, true);
        EXPECT_LE(largestChannelDifference(live.pixels(), fresh->data(), 400 * 240), 1) << step.what;
    }
    // The slide over, both are drawn as usual again.
    below->setShouldRasterize(false);
    above->setShouldRasterize(false);
    below->setTransform({});
    live.compose(*root);
    auto fresh = renderLayerToImage(*root, {200, 120}, 2, true);
    EXPECT_LE(largestChannelDifference(live.pixels(), fresh->data(), 400 * 240), 1) << "after the slide";
}
