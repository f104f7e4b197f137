#include "kit/ui/Toolbar.h"

#include "kit/foundation/Fatal.h"
#include "kit/ui/Application.h"
#include "kit/ui/SearchField.h"

namespace kit {

std::shared_ptr<ToolbarItem> ToolbarItem::make(std::string identifier)
{
    return std::make_shared<ToolbarItem>(std::move(identifier));
}

std::shared_ptr<TrackingSeparatorToolbarItem> TrackingSeparatorToolbarItem::make(std::string identifier,
    std::shared_ptr<SplitView> const& splitView, long dividerIndex)
{
    return std::make_shared<TrackingSeparatorToolbarItem>(std::move(identifier), splitView, dividerIndex);
}

TrackingSeparatorToolbarItem::TrackingSeparatorToolbarItem(std::string identifier, std::shared_ptr<SplitView> const& splitView,
    long dividerIndex)
    : ToolbarItem(std::move(identifier))
    , m_splitView(splitView)
    , m_dividerIndex(dividerIndex)
{
}

std::shared_ptr<SearchToolbarItem> SearchToolbarItem::make(std::string identifier)
{
    return std::make_shared<SearchToolbarItem>(std::move(identifier));
}

SearchToolbarItem::SearchToolbarItem(std::string identifier) : ToolbarItem(std::move(identifier))
{
    setSearchField(SearchField::make());
}

void SearchToolbarItem::setSearchField(std::shared_ptr<SearchField> field)
{
    m_searchField = std::move(field);
    setView(m_searchField);
}

std::shared_ptr<Toolbar> Toolbar::make(std::string identifier)
{
    return std::make_shared<Toolbar>(std::move(identifier));
}

std::shared_ptr<ToolbarItem> Toolbar::makeItem(std::string const& identifier)
{
    std::shared_ptr<ToolbarItem> item;
    if (identifier == kToolbarFlexibleSpaceItemIdentifier || identifier == kToolbarSpaceItemIdentifier
        || identifier == kToolbarToggleSidebarItemIdentifier) {
        item = ToolbarItem::make(identifier);
    } else if (auto delegate = this->delegate()) {
        item = delegate->itemForItemIdentifier(*this, identifier, true);
    }
    if (item)
        item->m_toolbar = weakAs<Toolbar>();
    return item;
}

void Toolbar::loadDefaultItems()
{
    m_items.clear();
    auto delegate = this->delegate();
    if (!delegate)
        return;
    for (auto const& identifier : delegate->defaultItemIdentifiers(*this))
        insertItemWithItemIdentifier(identifier, m_items.size());
}

void Toolbar::insertItemWithItemIdentifier(std::string const& identifier, std::size_t index)
{
    auto item = makeItem(identifier);
    if (!item)
        return;
    index = std::min(index, m_items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), item);
}

void Toolbar::insertItem(std::shared_ptr<ToolbarItem> const& item, std::size_t index)
{
    KIT_ASSERT(item != nullptr, "no toolbar item to insert");
    item->m_toolbar = weakAs<Toolbar>();
    index = std::min(index, m_items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), item);
}

void Toolbar::removeItemAtIndex(std::size_t index)
{
    KIT_ASSERT(index < m_items.size(), "no toolbar item at that index");
    m_items[index]->m_toolbar.reset();
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
}

void Toolbar::setSelectedItemIdentifier(std::optional<std::string> identifier)
{
    m_selectedItemIdentifier = std::move(identifier);
}

bool Toolbar::clickItem(std::shared_ptr<ToolbarItem> const& item)
{
    if (!item || !item->isEnabled() || item->action().isNull())
        return false;
    if (auto delegate = this->delegate()) {
        auto selectable = delegate->selectableItemIdentifiers(*this);
        if (std::find(selectable.begin(), selectable.end(), item->itemIdentifier()) != selectable.end())
            m_selectedItemIdentifier = item->itemIdentifier();
    }
    return Application::shared()->sendAction(item->action(), item->target(), item);
}

}
