#include "lineart/PageCleaner.hpp"

#include <cmath>

namespace lineart {

CleanedPage PageCleaner::clean(const std::uint8_t* rgba, int width, int height, int scale, const PageRules& rules)
{
    CleanedPage page;
    const double area = double(scale) * double(scale);
    LineArt art = LineArt::extractInk(rgba, width, height);
    // Dots go before lines are measured, so a sprinkle of dust does not pass for thin lines.
    art.removeSpecks(int(std::lround(rules.speck * area)));
    const double target = rules.minimumLineWidth * scale;
    const int median = art.medianLineWidth();
    // Growing by r pixels adds r whole pixels on each side, so a fraction is rounded up.
    if (median > 0 && median < target)
        art.thicken(std::ceil((target - median) / 2.0));
    art.fillSmallRegions(int(std::lround(rules.floor * area)));
    art.dropFaintInk();

    page.regions = int(art.regionAreas().size());
    if (page.regions < rules.minimumRegions)
        page.refusal = "no lines that make regions to colour";
    else if (page.regions > rules.maximumRegions)
        page.refusal = std::to_string(page.regions) + " regions, more than a colouring page has";
    else
        page.art = std::move(art);
    return page;
}

} // namespace lineart
