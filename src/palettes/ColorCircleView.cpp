/*
 * Assembles the layers of a colour slot in one pass at construction, whichever constructor runs.
 * The white disc and then the shadow image are attached to the view's own layer, while the
 * selection mark and the plus are only kept in their fields, ready to be attached.
 */
#include "palettes/ColorCircleView.hpp"

#include "platform/graphics/Image.hpp"

#include <algorithm>

namespace palettes {

ColorCircleView::ColorCircleView()
{
    setup();
}

ColorCircleView::ColorCircleView(const foundation::Rect& frame) : View(frame)
{
    setup();
}

void ColorCircleView::setup()
{
    circleLayer = ui::ShapeLayer::create();
    selectionLayer = ui::ShapeLayer::create();
    plusLayer = ui::ShapeLayer::create();
    const foundation::Rect b = bounds();
    const double midX = b.midX(), midY = b.midY();

    graphics::Path disc;
    // The disc keeps its 36 points whatever the frame: in 50 x 50 bounds at the origin it spans 7
    // to 43 both ways.
    disc.addRoundedRect({midX - 18, midY - 18, 36, 36}, 18);
    circleLayer->setPath(disc);
    circleLayer->setFillColor(foundation::Color::whiteColor());
    layer().addSublayer(circleLayer);

    auto shadow = ui::Layer::create();
    shadow->setContents(graphics::Image::named("colorCircleShadow"));
    shadow->setFrame(b);
    layer().addSublayer(shadow);

    auto outer = ui::ShapeLayer::create();
    graphics::Path outerPath;
    outerPath.addRoundedRect({midX - 7, midY - 7, 14, 14}, 7);
    outer->setPath(outerPath);
    outer->setFillColor(foundation::Color::whiteColor());
    auto inner = ui::ShapeLayer::create();
    graphics::Path innerPath;
    innerPath.addRoundedRect({midX - 3.5, midY - 3.5, 7, 7}, 7);
    inner->setPath(innerPath);
    inner->setFillColor(foundation::Color{238.0 / 255.0, 238.0 / 255.0, 238.0 / 255.0, 1});
    selectionLayer->addSublayer(outer);
    selectionLayer->addSublayer(inner);

    const double w = b.width(), h = b.height();
    // Unlike the disc, the plus grows with the shorter side: for 50 x 50 an arm is 12.5, so the
    // horizontal bar runs from 13 to 38, half-point shift included.
    const double arm = std::min(w, h) * 0.25;
    graphics::Path plus;
    plus.moveTo({w / 2 - arm + 0.5, h / 2 + 0.5});
    plus.lineTo({w / 2 + arm + 0.5, h / 2 + 0.5});
    plus.moveTo({w / 2 + 0.5, h / 2 - arm + 0.5});
    plus.lineTo({w / 2 + 0.5, h / 2 + arm + 0.5});
    plusLayer->setPath(plus);
    plusLayer->setLineWidth(4);
    plusLayer->setStrokeColor(foundation::Color::whiteColor());
    plusLayer->setFillColor(foundation::Color{1, 0, 0, 1});
}

} // namespace palettes
