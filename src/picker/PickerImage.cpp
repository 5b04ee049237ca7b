#include "picker/PickerImage.hpp"

#include "picker/PickerPaint.hpp"
#include "platform/foundation/Log.hpp"

#include <string>

namespace picker {

PickerImage::PickerImage(int pixelWidth, int pixelHeight) : width(pixelWidth), height(pixelHeight)
{
    makeContext();
}

void PickerImage::makeContext()
{
    if (width < 1 || height < 1)
        foundation::fatal("picker bitmap of " + std::to_string(width) + "x" + std::to_string(height)
                          + " pixels cannot be created");
    imageContext = std::make_unique<graphics::BitmapContext>(width, height);
    image = imageContext->makeImage();
    imageData = imageContext->data();
    if (!image || !imageData)
        foundation::fatal("picker bitmap has no snapshot or no pixels");
}

void PickerImage::paintSaturationBrightness(double hue, double /*alpha*/)
{
    if (width <= 0 || height <= 0 || !imageContext)
        return;
    // The pixel memory belongs to the context, so the paint follows the context's own size.
    // The fields may already hold a new size that makeContext has not been asked to apply yet,
    // and painting by them would write past the end of the old memory.
    paintSaturationBrightnessPixels(imageData, imageContext->width(), imageContext->height(), hue);
    image = imageContext->makeImage();
}

} // namespace picker
