/*
 * Turns the metrics of each section into one frame per item, in two stages. readMetrics gathers
 * insets, spacings and sizes into a cache, and prepareLayout breaks the items into lines and
 * stores their frames and the content size. The const queries read only that stored result, so
 * they describe the last prepareLayout. An invalidation decides whether the next prepareLayout
 * asks for the metrics again or reuses the cache.
 */
#include "platform/ui/collection/CollectionViewFlowLayout.hpp"

#include "platform/ui/collection/CollectionView.hpp"

#include <algorithm>

namespace ui {

using foundation::Rect;
using foundation::Size;

// Needs a collection view; prepareLayout checks for one before calling. The layout's properties
// are the starting values and the delegate's answers replace them, except for line spacing, which
// is not asked for.
void CollectionViewFlowLayout::readMetrics()
{
    CollectionView* cv = collectionView();
    metrics_.clear();
    ++metricsReadings_;
    auto delegate = cv->collectionDelegate().lock();
    for (int s = 0; s < cv->numberOfSections(); ++s) {
        SectionMetrics m;
        m.inset = sectionInset;
        m.lineSpacing = minimumLineSpacing;
        m.interitemSpacing = minimumInteritemSpacing;
        if (delegate) {
            m.inset = delegate->collectionViewLayoutInsetForSectionAtIndex(*cv, *this, s).value_or(m.inset);
            m.interitemSpacing = delegate->collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(*cv, *this, s)
                                     .value_or(m.interitemSpacing);
        }
        int count = cv->numberOfItemsInSection(s);
        for (int i = 0; i < count; ++i) {
            Size size = itemSize;
            if (delegate)
                size = delegate->collectionViewLayoutSizeForItemAtIndexPath(*cv, *this, IndexPath{s, i}).value_or(size);
            m.sizes.push_back(size);
        }
        metrics_.push_back(std::move(m));
    }
    metricsValid_ = true;
}

void CollectionViewFlowLayout::prepareLayout()
{
    CollectionView* cv = collectionView();
    // Cleared before the check below, so a layout without a collection view reports no items and a
    // zero size.
    attributes_.clear();
    contentSize_ = {};
    if (!cv)
        return;
    // Comparing section counts catches a cache of the wrong length. A changed item count inside a
    // section is not noticed here; it takes an invalidation that clears metricsValid_.
    if (!metricsValid_ || metrics_.size() != static_cast<std::size_t>(cv->numberOfSections()))
        readMetrics();
    const bool vertical = scrollDirection == ScrollDirection::Vertical;
    const Size visible = cv->bounds().size;
    // "Across" is the direction lines fill; "along" the direction the content scrolls.
    const double acrossExtent = vertical ? visible.width : visible.height;
    auto across = [vertical](Size s) { return vertical ? s.width : s.height; };
    auto along = [vertical](Size s) { return vertical ? s.height : s.width; };
    // Swaps the axes back for horizontal scrolling, so the placement code below is written once
    // for both directions.
    auto makeRect = [vertical](double acrossPos, double alongPos, double acrossLen, double alongLen) {
        return vertical ? Rect(acrossPos, alongPos, acrossLen, alongLen)
                        : Rect(alongPos, acrossPos, alongLen, acrossLen);
    };
    double cursor = 0;
    for (std::size_t s = 0; s < metrics_.size(); ++s) {
        const SectionMetrics& m = metrics_[s];
        const int section = static_cast<int>(s);
        double leadIn = vertical ? m.inset.top : m.inset.left;
        double leadOut = vertical ? m.inset.bottom : m.inset.right;
        double acrossStart = vertical ? m.inset.left : m.inset.top;
        double available = acrossExtent - acrossStart - (vertical ? m.inset.right : m.inset.bottom);
        cursor += leadIn;

        // Break the items into lines.
        std::vector<std::pair<std::size_t, std::size_t>> lines; // [first, last)
        for (std::size_t i = 0; i < m.sizes.size();) {
            std::size_t j = i;
            double used = 0;
            while (j < m.sizes.size()) {
                double next = used + (j > i ? m.interitemSpacing : 0) + across(m.sizes[j]);
                // The first item of a line is accepted whatever its size, so an oversized item
                // gets its own line and the outer loop always advances. The tolerance keeps
                // rounding from pushing out an item that just fits. With 320 available, items of
                // 100 and spacing 10, the sums run 100, 210, 320, and a fourth item (430) starts a
                // new line.
                if (j > i && next > available + 1e-9)
                    break;
                used = next;
                ++j;
            }
            lines.push_back({i, j});
            i = j;
        }
        bool singleItemLines = std::all_of(lines.begin(), lines.end(), [](auto& l) { return l.second - l.first == 1; });
        for (std::size_t l = 0; l < lines.size(); ++l) {
            auto [first, last] = lines[l];
            std::size_t n = last - first;
            double sum = 0, lineAlong = 0;
            for (std::size_t i = first; i < last; ++i) {
                sum += across(m.sizes[i]);
                lineAlong = std::max(lineAlong, along(m.sizes[i]));
            }
            bool lastLine = l + 1 == lines.size();
            double gap = m.interitemSpacing;
            double position = acrossStart;
            // Centres items only if every line of the section holds one: with 320 available, an
            // item of 200 starts 60 in. A lone item left over after fuller lines stays at the
            // start, in line with the items before it.
            if (n == 1 && singleItemLines) {
                position = acrossStart + (available - sum) / 2;
            } else if (n > 1 && !lastLine) {
                // Shares the leftover space among the gaps: three items of 90 in 320 leave 50, so
                // each gap is 25. The maximum holds the spacing where a line fitted only through
                // the tolerance.
                gap = std::max(m.interitemSpacing, (available - sum) / static_cast<double>(n - 1));
            }
            for (std::size_t i = first; i < last; ++i) {
                CollectionViewLayoutAttributes a;
                a.indexPath = {section, static_cast<int>(i)};
                Size size = m.sizes[i];
                // An item of 40 in a line of 60 starts 10 past the line's edge.
                a.frame = makeRect(position, cursor + (lineAlong - along(size)) / 2, across(size), along(size));
                attributes_.push_back(a);
                position += across(size) + gap;
            }
            cursor += lineAlong;
            // No spacing follows the last line, so sections are separated by their insets alone.
            if (!lastLine)
                cursor += m.lineSpacing;
        }
        cursor += leadOut;
    }
    contentSize_ = vertical ? Size{acrossExtent, cursor} : Size{cursor, acrossExtent};
}

std::vector<CollectionViewLayoutAttributes>
CollectionViewFlowLayout::layoutAttributesForElementsInRect(const Rect& rect) const
{
    std::vector<CollectionViewLayoutAttributes> found;
    for (const auto& a : attributes_) {
        if (a.frame.intersects(rect))
            found.push_back(a);
    }
    return found;
}

std::optional<CollectionViewLayoutAttributes>
CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) const
{
    for (const auto& a : attributes_) {
        if (a.representedElementCategory == CollectionElementCategory::Cell && a.indexPath == indexPath)
            return a;
    }
    return std::nullopt;
}

bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const
{
    // Compares with the view's current bounds, so it has to be asked before the new bounds are
    // stored; afterwards the sizes would match.
    CollectionView* cv = collectionView();
    return !cv || cv->bounds().size != newBounds.size;
}

std::shared_ptr<CollectionViewLayoutInvalidationContext>
CollectionViewFlowLayout::invalidationContextForBoundsChange(const Rect&)
{
    // Item sizes often follow the visible size (so many across), so the delegate is asked again.
    return std::make_shared<CollectionViewFlowLayoutInvalidationContext>();
}

void CollectionViewFlowLayout::invalidateLayoutWithContext(const CollectionViewLayoutInvalidationContext& context)
{
    auto* flow = dynamic_cast<const CollectionViewFlowLayoutInvalidationContext*>(&context);
    // The cached metrics survive only a flow context with both flags off. A plain base context
    // cannot say that the metrics are unchanged, so it drops them too.
    if (context.invalidateEverything || !flow || flow->invalidateFlowLayoutDelegateMetrics)
        metricsValid_ = false;
    CollectionViewLayout::invalidateLayoutWithContext(context);
}

} // namespace ui
