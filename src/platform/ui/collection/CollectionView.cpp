/*
 * Shows a data source's items as cells, holding only those the layout places within the current
 * bounds. A layout pass reads the cached counts, prepares the layout if needed, asks it for the
 * attributes in view and compares these with visible_. Cells no longer wanted go to reusePool_,
 * where dequeueReusableCellWithReuseIdentifier finds them again. Selection is kept in selected_ by
 * index path, apart from the cells, so it outlasts their recycling. A cell factory must be
 * registered before its identifier is first dequeued, and changed data needs reloadData.
 */
#include "platform/ui/collection/CollectionView.hpp"

#include "platform/foundation/Log.hpp"
#include "platform/ui/collection/CollectionViewCell.hpp"
#include "platform/ui/collection/CollectionViewFlowLayout.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

using foundation::Point;
using foundation::Rect;

CollectionView::CollectionView() : CollectionView(Rect(), nullptr)
{
}

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout) : ScrollView(frame)
{
    setCollectionViewLayout(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>());
}

// The layout is shared and may outlive the view, so its plain back pointer is cleared here.
CollectionView::~CollectionView()
{
    if (layout_)
        layout_->collectionView_ = nullptr;
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout)
{
    // Detaching comes before attaching, so passing the layout already in use still ends with it
    // pointing at this view.
    if (layout_)
        layout_->collectionView_ = nullptr;
    layout_ = std::move(layout);
    if (layout_) {
        layout_->collectionView_ = this;
        layout_->invalidateLayout();
    }
    setNeedsLayout();
}

void CollectionView::setCollectionDelegate(std::weak_ptr<CollectionViewDelegate> delegate)
{
    collectionDelegate_ = delegate;
    std::weak_ptr<ScrollViewDelegate> scrollDelegate = delegate.lock();
    setDelegate(scrollDelegate);
    if (layout_)
        layout_->invalidateLayout();
}

// ---- Cells

void CollectionView::registerCell(const std::string& reuseIdentifier, CellFactory factory)
{
    factories_[reuseIdentifier] = std::move(factory);
}

std::shared_ptr<CollectionViewCell>
CollectionView::dequeueReusableCellWithReuseIdentifier(const std::string& reuseIdentifier, const IndexPath&)
{
    auto& pool = reusePool_[reuseIdentifier];
    if (!pool.empty()) {
        auto cell = pool.back();
        pool.pop_back();
        // A pooled cell still carries the state of the item it last showed. layoutSubviews selects
        // it again if its new item is in selected_.
        cell->setSelected(false);
        cell->setHighlighted(false);
        return cell;
    }
    auto factory = factories_.find(reuseIdentifier);
    if (factory == factories_.end())
        foundation::fatal("No cell registered for the reuse identifier '" + reuseIdentifier + "'");
    auto cell = factory->second();
    if (!cell)
        foundation::fatal("The cell factory for '" + reuseIdentifier + "' made nothing");
    // recycle files the cell under this name, so it is set before the cell is handed out.
    cell->reuseIdentifier_ = reuseIdentifier;
    return cell;
}

void CollectionView::recycle(const IndexPath& indexPath)
{
    auto it = visible_.find(indexPath);
    if (it == visible_.end())
        return;
    auto cell = it->second;
    visible_.erase(it);
    cell->removeFromSuperview();
    reusePool_[cell->reuseIdentifier_].push_back(cell);
}

// ---- Data

void CollectionView::reloadData()
{
    countsValid_ = false;
    // recycle erases from visible_, so the loop runs over a copied list. The selection is dropped
    // as well, since the same index path may name another item after the data has changed.
    for (auto& ip : indexPathsForVisibleItems())
        recycle(ip);
    selected_.clear();
    if (layout_)
        layout_->invalidateLayout();
    setNeedsLayout();
}

void CollectionView::ensureCounts()
{
    if (countsValid_)
        return;
    // Set before the source is asked, so a source that asks this view for its counts meanwhile
    // does not start the counting again; it sees what has been gathered so far. Negative answers
    // count as 0.
    countsValid_ = true;
    counts_.clear();
    auto source = dataSource.lock();
    if (!source)
        return;
    int sections = std::max(0, source->numberOfSectionsInCollectionView(*this));
    for (int s = 0; s < sections; ++s)
        counts_.push_back(std::max(0, source->collectionViewNumberOfItemsInSection(*this, s)));
}

int CollectionView::numberOfSections()
{
    ensureCounts();
    return static_cast<int>(counts_.size());
}

int CollectionView::numberOfItemsInSection(int section)
{
    ensureCounts();
    return section >= 0 && section < static_cast<int>(counts_.size()) ? counts_[section] : 0;
}

// ---- Layout

void CollectionView::prepareLayoutIfNeeded()
{
    if (!layout_)
        return;
    ensureCounts();
    // Scrolling to an item also comes through here, so the layout and the content size are brought
    // up to date even when no layout pass has run yet.
    if (layout_->needsPrepare()) {
        layout_->didPrepare();
        layout_->prepareLayout();
        setContentSize(layout_->collectionViewContentSize());
    }
}

void CollectionView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    if (!layout_)
        return;
    prepareLayoutIfNeeded();
    std::map<IndexPath, CollectionViewLayoutAttributes> wanted;
    for (auto& a : layout_->layoutAttributesForElementsInRect(bounds())) {
        if (a.representedElementCategory == CollectionElementCategory::Cell)
            wanted[a.indexPath] = a;
    }
    // Collected first because recycling erases from visible_. It also comes before new cells are
    // requested: when rows 1 to 5 replace rows 0 to 4, the cell of row 0 is already in the pool
    // for row 5.
    std::vector<IndexPath> gone;
    for (auto& [ip, cell] : visible_) {
        if (!wanted.count(ip))
            gone.push_back(ip);
    }
    for (auto& ip : gone)
        recycle(ip);
    auto source = dataSource.lock();
    for (auto& [ip, attributes] : wanted) {
        auto it = visible_.find(ip);
        std::shared_ptr<CollectionViewCell> cell;
        if (it != visible_.end()) {
            cell = it->second;
        } else {
            // Without a source, cells already shown stay and are still placed; only new ones are
            // skipped. A null cell leaves its place empty until a later pass asks again.
            if (!source)
                continue;
            // The cell takes its place before the data source sees it, so a source that selects
            // or scrolls to it finds it where it will be.
            cell = source->collectionViewCellForItemAtIndexPath(*this, ip);
            if (!cell)
                continue;
            cell->applyLayoutAttributes(attributes);
            visible_[ip] = cell;
            if (selected_.count(ip) && !cell->isSelected())
                cell->setSelected(true);
        }
        cell->applyLayoutAttributes(attributes);
        if (cell->superview() != this)
            addSubview(cell);
    }
}

void CollectionView::setBounds(const Rect& newBounds)
{
    if (layout_ && newBounds != bounds() && layout_->shouldInvalidateLayoutForBoundsChange(newBounds)) {
        auto context = layout_->invalidationContextForBoundsChange(newBounds);
        layout_->invalidateLayoutWithContext(*context);
    }
    ScrollView::setBounds(newBounds);
}

void CollectionView::didChangeContentOffset()
{
    setNeedsLayout();
}

Point CollectionView::targetOffsetForRelease(Point proposed, Point velocity)
{
    // The layout may move the proposed resting place; the scroll view then has the last word on
    // the result.
    Point target = layout_ ? layout_->targetContentOffsetForProposedContentOffset(proposed, velocity) : proposed;
    return ScrollView::targetOffsetForRelease(target, velocity);
}

// ---- Items on screen

CollectionViewCell* CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) const
{
    auto it = visible_.find(indexPath);
    return it == visible_.end() ? nullptr : it->second.get();
}

std::vector<CollectionViewCell*> CollectionView::visibleCells() const
{
    std::vector<CollectionViewCell*> cells;
    for (auto& [ip, cell] : visible_)
        cells.push_back(cell.get());
    return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    std::vector<IndexPath> list;
    for (auto& [ip, cell] : visible_)
        list.push_back(ip);
    return list;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) const
{
    if (!layout_)
        return std::nullopt;
    // The layout is asked for a 1 by 1 square around the point: (10, 20) gives 9.5 to 10.5 across
    // and 19.5 to 20.5 down. That square may touch a neighbour, so the exact frame test decides.
    for (auto& a : layout_->layoutAttributesForElementsInRect(Rect(point.x - 0.5, point.y - 0.5, 1, 1))) {
        if (a.representedElementCategory == CollectionElementCategory::Cell && a.frame.contains(point))
            return a.indexPath;
    }
    return std::nullopt;
}

// ---- Selection

void CollectionView::selectItemAtIndexPath(const IndexPath& indexPath, bool animated,
                                           CollectionViewScrollPosition position)
{
    if (!allowsMultipleSelection) {
        // Works on a copy because deselecting erases from selected_, and the reference passed
        // along must still be valid after that erase.
        for (auto& other : std::vector<IndexPath>(selected_.begin(), selected_.end())) {
            if (other != indexPath)
                deselectItemAtIndexPath(other, false);
        }
    }
    // Unlike a tap, selecting from code does not tell the delegate. An item that is off screen is
    // just recorded here and gets its selected look when its cell appears.
    selected_.insert(indexPath);
    if (auto* cell = cellForItemAtIndexPath(indexPath); cell && !cell->isSelected())
        cell->setSelected(true);
    if (position != CollectionViewScrollPosition::None)
        scrollToItemAtIndexPath(indexPath, position, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool)
{
    selected_.erase(indexPath);
    if (auto* cell = cellForItemAtIndexPath(indexPath))
        cell->setSelected(false);
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition position,
                                             bool animated)
{
    prepareLayoutIfNeeded();
    auto a = layout_ ? layout_->layoutAttributesForItemAtIndexPath(indexPath) : std::nullopt;
    if (!a)
        return;
    Point o = contentOffset();
    Rect f = a->frame;
    foundation::Size b = bounds().size;
    switch (position) {
    case CollectionViewScrollPosition::Top:
        o.y = f.minY();
        break;
    case CollectionViewScrollPosition::CenteredVertically:
        o.y = f.midY() - b.height / 2;
        break;
    case CollectionViewScrollPosition::Bottom:
        o.y = f.maxY() - b.height;
        break;
    case CollectionViewScrollPosition::Left:
        o.x = f.minX();
        break;
    case CollectionViewScrollPosition::CenteredHorizontally:
        o.x = f.midX() - b.width / 2;
        break;
    case CollectionViewScrollPosition::Right:
        o.x = f.maxX() - b.width;
        break;
    // None here scrolls to make the item visible, whereas selectItemAtIndexPath takes None to mean
    // no scrolling at all.
    case CollectionViewScrollPosition::None:
        scrollRectToVisible(f, animated);
        return;
    }
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    // An item from 500 to 600 in a view 400 high centres at 550 - 200 = 350; if the largest offset
    // is 300, 300 is used. std::clamp requires lo to be no greater than hi on both axes.
    o = {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
    setContentOffset(o, animated);
}

// ---- Touches: a tap on an item selects it, unless a drag took the touch away.

void CollectionView::touchesBegan(const TouchList& touches)
{
    // While one item is being touched, further touches are ignored until that one ends or is
    // cancelled.
    if (touchedItem_ || touches.empty() || !allowsSelection)
        return;
    touchedItem_ = indexPathForItemAtPoint(touches.front()->locationInView(this));
    if (touchedItem_) {
        if (auto* cell = cellForItemAtIndexPath(*touchedItem_))
            cell->setHighlighted(true);
    }
}

// Movement alone changes nothing here; touchesEnded judges the tap by where the finger lifts.
void CollectionView::touchesMoved(const TouchList&)
{
}

void CollectionView::touchesEnded(const TouchList& touches)
{
    if (!touchedItem_ || touches.empty())
        return;
    IndexPath ip = *touchedItem_;
    touchedItem_.reset();
    auto* cell = cellForItemAtIndexPath(ip);
    if (cell)
        cell->setHighlighted(false);
    // Lifting over another item or over a gap selects nothing; an empty optional compares unequal
    // to ip.
    if (indexPathForItemAtPoint(touches.front()->locationInView(this)) != ip)
        return;
    auto delegate = collectionDelegate_.lock();
    if (!allowsMultipleSelection) {
        for (auto& other : std::vector<IndexPath>(selected_.begin(), selected_.end())) {
            if (other == ip)
                continue;
            deselectItemAtIndexPath(other, false);
        }
    }
    selected_.insert(ip);
    if (cell)
        cell->setSelected(true);
    // Called last, so the delegate finds selected_ and the cell up to date. Tapping an item that
    // is already selected tells it again.
    if (delegate)
        delegate->collectionViewDidSelectItemAtIndexPath(*this, ip);
}

void CollectionView::touchesCancelled(const TouchList&)
{
    if (touchedItem_) {
        if (auto* cell = cellForItemAtIndexPath(*touchedItem_))
            cell->setHighlighted(false);
    }
    touchedItem_.reset();
}

} // namespace ui
