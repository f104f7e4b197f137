#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

namespace kit {

class CollectionView;
class CollectionViewLayout;

constexpr auto kCollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
constexpr auto kCollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

struct IndexPath {
    long section = 0;
    long item = 0;
    auto operator<=>(IndexPath const&) const = default;
};

// One cell of a collection view: a view controller whose represented object says what it shows.
class CollectionViewItem : public ViewController {
public:
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected) { m_selected = selected; }
    std::string const& reuseIdentifier() const { return m_reuseIdentifier; }

private:
    friend class CollectionView;
    bool m_selected = false;
    std::string m_reuseIdentifier;
};

// Where a collection view's sections and items come from.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual long numberOfSections(CollectionView&) { return 1; }
    virtual long numberOfItemsInSection(CollectionView&, long section) = 0;
    virtual std::shared_ptr<CollectionViewItem> itemForRepresentedObjectAtIndexPath(CollectionView&, IndexPath indexPath) = 0;
    virtual std::shared_ptr<View> viewForSupplementaryElementOfKind(CollectionView&, std::string const& /*kind*/, IndexPath) { return nullptr; }
};

// What a collection view tells its delegate, and what a flow layout asks it (all optional;
// none keeps the layout's own value).
class CollectionViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;
    virtual void didEndDisplayingItem(CollectionView&, CollectionViewItem&, IndexPath) { }
    virtual std::optional<Size> sizeForItemAtIndexPath(CollectionView&, CollectionViewLayout&, IndexPath) { return std::nullopt; }
    virtual std::optional<Size> referenceSizeForHeaderInSection(CollectionView&, CollectionViewLayout&, long) { return std::nullopt; }
    virtual std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView&, CollectionViewLayout&, long) { return std::nullopt; }
    virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(CollectionView&, CollectionViewLayout&, long) { return std::nullopt; }
    virtual std::optional<double> minimumLineSpacingForSectionAtIndex(CollectionView&, CollectionViewLayout&, long) { return std::nullopt; }
};

// Places a collection view's items. prepareLayout computes every frame once after each
// invalidation; a change of the collection view's bounds invalidates it when
// shouldInvalidateLayoutForBoundsChange says so.
class CollectionViewLayout : public Object {
public:
    std::shared_ptr<CollectionView> collectionView() const { return m_collectionView.lock(); }
    void invalidateLayout();
    bool isValid() const { return m_valid; }
    virtual bool shouldInvalidateLayoutForBoundsChange(Rect newBounds);
    virtual void prepareLayout() = 0;
    virtual Size collectionViewContentSize() const = 0;
    virtual std::optional<Rect> frameForItemAtIndexPath(IndexPath indexPath) const = 0;
    virtual std::optional<Rect> frameForSupplementaryView(std::string const& kind, IndexPath indexPath) const = 0;

private:
    friend class CollectionView;
    std::weak_ptr<CollectionView> m_collectionView;
    bool m_valid = false;
};

enum class CollectionViewScrollDirection : long { Vertical = 0, Horizontal = 1 };

// Rows of items that wrap at the collection view's width: each section starts below the one
// before with its header, then its inset; items sit side by side with at least the interitem
// spacing and rows lie the line spacing apart. Sizes come from the delegate, else itemSize.
class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    static std::shared_ptr<CollectionViewFlowLayout> make() { return std::make_shared<CollectionViewFlowLayout>(); }

    Size itemSize() const { return m_itemSize; }
    void setItemSize(Size size);
    Size estimatedItemSize() const { return m_estimatedItemSize; }
    void setEstimatedItemSize(Size size) { m_estimatedItemSize = size; }
    EdgeInsets sectionInset() const { return m_sectionInset; }
    void setSectionInset(EdgeInsets inset);
    double minimumInteritemSpacing() const { return m_interitemSpacing; }
    void setMinimumInteritemSpacing(double spacing);
    double minimumLineSpacing() const { return m_lineSpacing; }
    void setMinimumLineSpacing(double spacing);
    Size headerReferenceSize() const { return m_headerReferenceSize; }
    void setHeaderReferenceSize(Size size);
    CollectionViewScrollDirection scrollDirection() const { return m_scrollDirection; }
    void setScrollDirection(CollectionViewScrollDirection direction) { m_scrollDirection = direction; }

    void prepareLayout() override;
    Size collectionViewContentSize() const override { return m_contentSize; }
    std::optional<Rect> frameForItemAtIndexPath(IndexPath indexPath) const override;
    std::optional<Rect> frameForSupplementaryView(std::string const& kind, IndexPath indexPath) const override;

private:
    Size m_itemSize { 50, 50 };
    Size m_estimatedItemSize;
    EdgeInsets m_sectionInset;
    double m_interitemSpacing = 10;
    double m_lineSpacing = 10;
    Size m_headerReferenceSize;
    CollectionViewScrollDirection m_scrollDirection = CollectionViewScrollDirection::Vertical;
    std::map<IndexPath, Rect> m_itemFrames;
    std::map<long, Rect> m_headerFrames;
    Size m_contentSize;
};

// A grid of item view controllers from a data source, placed by a layout, flipped. reloadData
// takes every shown item away (the delegate hears didEndDisplayingItem for each) and shows the
// items anew; items and supplementary views come from makeItem and makeSupplementaryView,
// which reuse those of earlier loads before asking the registered factories.
class CollectionView : public View {
public:
    using ItemFactory = std::function<std::shared_ptr<CollectionViewItem>()>;
    using ViewFactory = std::function<std::shared_ptr<View>()>;

    static std::shared_ptr<CollectionView> make(Rect frame = {});
    explicit CollectionView(Rect frame = {});
    ~CollectionView() override;

    std::shared_ptr<CollectionViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    std::shared_ptr<CollectionViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<CollectionViewLayout> const& collectionViewLayout() const { return m_layout; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);

    void registerItem(std::string identifier, ItemFactory factory);
    void registerSupplementaryView(std::string kind, std::string identifier, ViewFactory factory);
    std::shared_ptr<CollectionViewItem> makeItem(std::string const& identifier, IndexPath indexPath);
    std::shared_ptr<View> makeSupplementaryView(std::string const& kind, std::string const& identifier, IndexPath indexPath);

    void reloadData();
    long numberOfSections() const { return static_cast<long>(m_counts.size()); }
    long numberOfItemsInSection(long section) const;
    std::shared_ptr<CollectionViewItem> itemAtIndexPath(IndexPath indexPath) const;
    std::vector<std::shared_ptr<CollectionViewItem>> visibleItems() const;
    std::optional<IndexPath> indexPathForItem(CollectionViewItem const& item) const;

    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }

    bool isFlipped() const override { return true; }
    void layout() override;
    // The background and, behind each selected item, a rounded selection.
    void draw(Rect dirtyRect) override;
    std::string kindName() const override { return "CollectionView"; }
    void describeProperties(std::vector<std::string>& parts) const override;

private:
    friend class CollectionViewLayout;
    void layoutDidInvalidate();
    void placeAll();
    void takeAllAway();

    struct Supplementary {
        std::string kind;
        std::string identifier;
        std::shared_ptr<View> view;
    };

    std::weak_ptr<CollectionViewDataSource> m_dataSource;
    std::weak_ptr<CollectionViewDelegate> m_delegate;
    std::shared_ptr<CollectionViewLayout> m_layout;
    std::map<std::string, ItemFactory> m_itemFactories;
    std::map<std::pair<std::string, std::string>, ViewFactory> m_viewFactories;
    std::map<std::string, std::vector<std::shared_ptr<CollectionViewItem>>> m_reusableItems;
    std::map<std::pair<std::string, std::string>, std::vector<std::shared_ptr<View>>> m_reusableViews;
    std::vector<long> m_counts;
    std::map<IndexPath, std::shared_ptr<CollectionViewItem>> m_items;
    std::map<long, Supplementary> m_headers;
    Rect m_lastBounds;
    bool m_selectable = false;
    bool m_allowsMultipleSelection = false;
    bool m_placing = false;
};

}
