#include "kit/ui/CollectionView.h"

#include <algorithm>

#include "kit/foundation/Fatal.h"
#include "kit/ui/ControlDrawing.h"
#include "kit/ui/GraphicsContext.h"

namespace kit {

// The layout.

void CollectionViewLayout::invalidateLayout()
{
    m_valid = false;
    if (auto view = collectionView())
        view->layoutDidInvalidate();
}

bool CollectionViewLayout::shouldInvalidateLayoutForBoundsChange(Rect newBounds)
{
    auto view = collectionView();
    return view && view->m_lastBounds.size != newBounds.size;
}

void CollectionViewFlowLayout::setItemSize(Size size)
{
    m_itemSize = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::setSectionInset(EdgeInsets inset)
{
    m_sectionInset = inset;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing)
{
    m_interitemSpacing = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing)
{
    m_lineSpacing = spacing;
    invalidateLayout();
}

void CollectionViewFlowLayout::setHeaderReferenceSize(Size size)
{
    m_headerReferenceSize = size;
    invalidateLayout();
}

void CollectionViewFlowLayout::prepareLayout()
{
    m_itemFrames.clear();
    m_headerFrames.clear();
    m_contentSize = {};
    auto view = collectionView();
    if (!view)
        return;
    auto delegate = view->delegate();
    double width = view->bounds().width();
    double y = 0;
    for (long section = 0; section < view->numberOfSections(); ++section) {
        Size header = m_headerReferenceSize;
        if (delegate)
            header = delegate->referenceSizeForHeaderInSection(*view, *this, section).value_or(header);
        if (header.height > 0) {
            m_headerFrames[section] = { 0, y, width, header.height };
            y += header.height;
        }
        EdgeInsets inset = delegate ? delegate->insetForSectionAtIndex(*view, *this, section).value_or(m_sectionInset) : m_sectionInset;
        double interitem = delegate ? delegate->minimumInteritemSpacingForSectionAtIndex(*view, *this, section).value_or(m_interitemSpacing)
                                    : m_interitemSpacing;
        double line = delegate ? delegate->minimumLineSpacingForSectionAtIndex(*view, *this, section).value_or(m_lineSpacing) : m_lineSpacing;
        long count = view->numberOfItemsInSection(section);
        y += inset.top;
        double x = inset.left;
        double rowHeight = 0;
        bool rowEmpty = true;
        for (long item = 0; item < count; ++item) {
            IndexPath path { section, item };
            Size size = delegate ? delegate->sizeForItemAtIndexPath(*view, *this, path).value_or(m_itemSize) : m_itemSize;
            size = { std::max(0.0, size.width), std::max(0.0, size.height) };
            if (!rowEmpty && x + interitem + size.width > width - inset.right) {
                y += rowHeight + line;
                x = inset.left;
                rowHeight = 0;
                rowEmpty = true;
            }
            if (!rowEmpty)
                x += interitem;
            m_itemFrames[path] = { x, y, size.width, size.height };
            x += size.width;
            rowHeight = std::max(rowHeight, size.height);
            rowEmpty = false;
        }
        y += rowHeight + inset.bottom;
    }
    m_contentSize = { width, y };
}

std::optional<Rect> CollectionViewFlowLayout::frameForItemAtIndexPath(IndexPath indexPath) const
{
    auto it = m_itemFrames.find(indexPath);
    if (it == m_itemFrames.end())
        return std::nullopt;
    return it->second;
}

std::optional<Rect> CollectionViewFlowLayout::frameForSupplementaryView(std::string const& kind, IndexPath indexPath) const
{
    if (kind != kCollectionElementKindSectionHeader)
        return std::nullopt;
    auto it = m_headerFrames.find(indexPath.section);
    if (it == m_headerFrames.end())
        return std::nullopt;
    return it->second;
}

// The view.

std::shared_ptr<CollectionView> CollectionView::make(Rect frame)
{
    return std::make_shared<CollectionView>(frame);
}

CollectionView::CollectionView(Rect frame) : View(frame), m_lastBounds(bounds()) { }

CollectionView::~CollectionView() = default;

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout)
{
    if (m_layout)
        m_layout->m_collectionView.reset();
    m_layout = std::move(layout);
    if (m_layout) {
        m_layout->m_collectionView = weakAs<CollectionView>();
        m_layout->invalidateLayout();
    }
}

void CollectionView::registerItem(std::string identifier, ItemFactory factory)
{
    m_itemFactories[std::move(identifier)] = std::move(factory);
}

void CollectionView::registerSupplementaryView(std::string kind, std::string identifier, ViewFactory factory)
{
    m_viewFactories[{ std::move(kind), std::move(identifier) }] = std::move(factory);
}

std::shared_ptr<CollectionViewItem> CollectionView::makeItem(std::string const& identifier, IndexPath)
{
    auto& pool = m_reusableItems[identifier];
    if (!pool.empty()) {
        auto item = pool.back();
        pool.pop_back();
        return item;
    }
    auto factory = m_itemFactories.find(identifier);
    KIT_ASSERT(factory != m_itemFactories.end(), "no collection view item registered under that identifier");
    auto item = factory->second();
    item->m_reuseIdentifier = identifier;
    return item;
}

std::shared_ptr<View> CollectionView::makeSupplementaryView(std::string const& kind, std::string const& identifier, IndexPath)
{
    auto key = std::make_pair(kind, identifier);
    auto& pool = m_reusableViews[key];
    if (!pool.empty()) {
        auto view = pool.back();
        pool.pop_back();
        return view;
    }
    auto factory = m_viewFactories.find(key);
    KIT_ASSERT(factory != m_viewFactories.end(), "no supplementary view registered under that kind and identifier");
    auto view = factory->second();
    view->setIdentifier(identifier);
    return view;
}

long CollectionView::numberOfItemsInSection(long section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return m_counts[static_cast<std::size_t>(section)];
}

std::shared_ptr<CollectionViewItem> CollectionView::itemAtIndexPath(IndexPath indexPath) const
{
    auto it = m_items.find(indexPath);
    return it == m_items.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CollectionViewItem>> CollectionView::visibleItems() const
{
    std::vector<std::shared_ptr<CollectionViewItem>> items;
    for (auto const& [path, item] : m_items)
        items.push_back(item);
    return items;
}

std::optional<IndexPath> CollectionView::indexPathForItem(CollectionViewItem const& item) const
{
    for (auto const& [path, shown] : m_items) {
        if (shown.get() == &item)
            return path;
    }
    return std::nullopt;
}

void CollectionView::takeAllAway()
{
    // Taking a view away lays the collection out again, which must not show the items anew.
    bool wasPlacing = std::exchange(m_placing, true);
    auto items = std::exchange(m_items, {});
    auto delegate = this->delegate();
    for (auto const& [path, item] : items) {
        if (item->isViewLoaded())
            item->view()->removeFromSuperview();
        if (delegate)
            delegate->didEndDisplayingItem(*this, *item, path);
        if (!item->m_reuseIdentifier.empty())
            m_reusableItems[item->m_reuseIdentifier].push_back(item);
    }
    for (auto& [section, header] : std::exchange(m_headers, {})) {
        header.view->removeFromSuperview();
        m_reusableViews[{ header.kind, header.identifier }].push_back(header.view);
    }
    m_placing = wasPlacing;
}

void CollectionView::reloadData()
{
    takeAllAway();
    m_counts.clear();
    auto source = dataSource();
    if (source) {
        long sections = std::max(0L, source->numberOfSections(*this));
        for (long section = 0; section < sections; ++section)
            m_counts.push_back(std::max(0L, source->numberOfItemsInSection(*this, section)));
    }
    if (m_layout)
        m_layout->m_valid = false;
    placeAll();
}

void CollectionView::layoutDidInvalidate()
{
    placeAll();
}

// Lays out when the layout is invalid, shows the items that are not shown yet and moves every
// shown view to its frame.
void CollectionView::placeAll()
{
    if (m_placing || !m_layout)
        return;
    m_placing = true;
    if (!m_layout->m_valid) {
        m_layout->prepareLayout();
        m_layout->m_valid = true;
    }
    auto source = dataSource();
    for (long section = 0; source && section < numberOfSections(); ++section) {
        if (auto frame = m_layout->frameForSupplementaryView(kCollectionElementKindSectionHeader, { section, 0 })) {
            if (!m_headers.count(section)) {
                if (auto view = source->viewForSupplementaryElementOfKind(*this, kCollectionElementKindSectionHeader, { section, 0 })) {
                    m_headers[section] = { kCollectionElementKindSectionHeader, view->identifier(), view };
                    addSubview(view);
                }
            }
            if (auto it = m_headers.find(section); it != m_headers.end())
                it->second.view->setFrame(*frame);
        }
        for (long index = 0; index < numberOfItemsInSection(section); ++index) {
            IndexPath path { section, index };
            auto frame = m_layout->frameForItemAtIndexPath(path);
            if (!frame)
                continue;
            auto& item = m_items[path];
            if (!item) {
                item = source->itemForRepresentedObjectAtIndexPath(*this, path);
                if (!item) {
                    m_items.erase(path);
                    continue;
                }
                addSubview(item->view());
            }
            item->view()->setFrame(*frame);
        }
    }
    m_lastBounds = bounds();
    m_placing = false;
}

void CollectionView::layout()
{
    if (m_layout && m_layout->shouldInvalidateLayoutForBoundsChange(bounds()))
        m_layout->m_valid = false;
    placeAll();
    View::layout();
}

void CollectionView::describeProperties(std::vector<std::string>& parts) const
{
    long total = 0;
    for (long count : m_counts)
        total += count;
    parts.push_back("sections=" + std::to_string(m_counts.size()));
    parts.push_back("items=" + std::to_string(total));
}


void CollectionView::draw(Rect dirtyRect)
{
    auto& context = drawing::currentContext();
    context.setFillColor(Color::controlBackgroundColor());
    context.fillRect(dirtyRect);
    for (auto const& item : visibleItems()) {
        if (!item->isSelected() || !item->isViewLoaded())
            continue;
        Rect frame = item->view()->frame().insetBy(-2, -2);
        drawing::drawBezel(context, frame, 6, Color::selectedContentBackgroundColor().withAlphaComponent(0.25), Color::selectedContentBackgroundColor());
    }
}
}
