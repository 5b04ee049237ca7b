#pragma once
// A scroll view of items placed by a layout. It asks its data source for counts (once per
// reloadData) and for cells as items come into view, reuses cells that left the view, keeps
// the selection, and lets the layout choose where a released scroll comes to rest.

#include "platform/ui/collection/CollectionViewDataSource.hpp"
#include "platform/ui/collection/CollectionViewDelegate.hpp"
#include "platform/ui/collection/CollectionViewLayout.hpp"
#include "platform/ui/scrolling/ScrollView.hpp"
#include "platform/ui/views/ClassName.hpp"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ui {

class CollectionViewCell;

// Where selectItemAtIndexPath scrolls the item to.
enum class CollectionViewScrollPosition { None, Top, CenteredVertically, Bottom, Left, CenteredHorizontally, Right };

class CollectionView : public ScrollView {
public:
    CollectionView();
    CollectionView(const foundation::Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;
    UI_OBJECT(CollectionView)

    CollectionViewLayout* collectionViewLayout() const { return layout_.get(); }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);

    // Never kept alive by the collection view.
    std::weak_ptr<CollectionViewDataSource> dataSource;
    std::weak_ptr<CollectionViewDelegate> collectionDelegate() const { return collectionDelegate_; }
    // Also the scroll view's delegate.
    void setCollectionDelegate(std::weak_ptr<CollectionViewDelegate> delegate);

    // ---- Cells.
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    template <typename T>
    void registerClass(const std::string& reuseIdentifier)
    {
        registerCell(reuseIdentifier, [] { return std::make_shared<T>(); });
    }
    // A reused or new cell; an identifier nobody registered is a programming error.
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& reuseIdentifier,
                                                                               const IndexPath& indexPath);

    // ---- Data.
    // Reads the counts again and replaces every cell on the next layout pass.
    void reloadData();
    int numberOfSections();
    int numberOfItemsInSection(int section);

    // ---- Items on screen.
    CollectionViewCell* cellForItemAtIndexPath(const IndexPath& indexPath) const;
    std::vector<CollectionViewCell*> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::optional<IndexPath> indexPathForItemAtPoint(foundation::Point point) const;

    // ---- Selection. Selecting in code tells no delegate.
    bool allowsSelection = true;
    bool allowsMultipleSelection = false;
    void selectItemAtIndexPath(const IndexPath& indexPath, bool animated, CollectionViewScrollPosition position);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);
    std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
    void scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated);

    void layoutSubviews() override;
    void setBounds(const foundation::Rect& bounds) override;
    void touchesBegan(const TouchList& touches) override;
    void touchesMoved(const TouchList& touches) override;
    void touchesEnded(const TouchList& touches) override;
    void touchesCancelled(const TouchList& touches) override;

protected:
    foundation::Point targetOffsetForRelease(foundation::Point proposed, foundation::Point velocity) override;
    void didChangeContentOffset() override;

private:
    void ensureCounts();
    void prepareLayoutIfNeeded();
    void recycle(const IndexPath& indexPath);
    std::shared_ptr<CollectionViewLayout> layout_;
    std::weak_ptr<CollectionViewDelegate> collectionDelegate_;
    std::map<std::string, CellFactory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> reusePool_;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
    std::set<IndexPath> selected_;
    std::vector<int> counts_;
    bool countsValid_ = false;
    std::optional<IndexPath> touchedItem_;
};

} // namespace ui
