#include "Movira/lists/GroupingListViewController.h"

#include <vector>

#include "frameworks/MoviraUI/CombinedGroupingListViewModel.h"
#include "frameworks/MoviraUI/GroupingListOutlineDataSource.h"
#include "frameworks/MoviraUI/ReapplyRulesBehavior.h"
#include "kit/ui/OutlineView.h"

namespace {

bool isProjectOrFilter(GroupingListElement const& element)
{
    return element.projectWrapper().has_value() || element.filterWrapper().has_value();
}

std::shared_ptr<GroupingListElement> elementAtRow(kit::OutlineView const& outline, long row)
{
    return std::static_pointer_cast<GroupingListElement>(outline.itemAtRow(row));
}

}

std::shared_ptr<GroupingListViewController> GroupingListViewController::make()
{
    return std::make_shared<GroupingListViewController>();
}

GroupingListViewController::GroupingListViewController() = default;
GroupingListViewController::~GroupingListViewController() = default;

void GroupingListViewController::bindGroupingList(std::shared_ptr<PotentiallyMutableDatabase> db,
    std::shared_ptr<CombinedGroupingListViewModel> model, kit::rx::Observable<bool> hasFinishedLoadingActivities, ContentType contentType,
    std::shared_ptr<ReapplyRulesBehavior> reapplyRulesBehavior, std::string identifierName, bool inPopover)
{
    m_db = std::move(db);
    m_model = std::move(model);
    m_contentType = contentType;
    m_reapplyRulesBehavior = std::move(reapplyRulesBehavior);
    m_identifierName = std::move(identifierName);
    m_inPopover = inPopover;

    auto weak = weakAs<GroupingListViewController>();
    hasFinishedLoadingActivities
        .subscribe([weak](bool finished) {
            if (auto self = weak.lock())
                self->m_hasFinishedLoadingActivities = finished;
        })
        .disposedBy(m_disposeBag);
    if (!m_model)
        return;
    m_dataSource = std::make_shared<GroupingListOutlineDataSource>(m_model);
    if (m_outlineView) {
        m_outlineView->setDataSource(m_dataSource);
        m_outlineView->reloadData();
    }
    m_model->reloadSignal()
        .subscribe([weak](kit::rx::Unit) {
            auto self = weak.lock();
            if (self && self->m_outlineView)
                self->m_outlineView->reloadData();
        })
        .disposedBy(m_disposeBag);
}

void GroupingListViewController::viewDidAppear()
{
    kit::ViewController::viewDidAppear();
    m_visible.accept(true);
}

void GroupingListViewController::viewDidDisappear()
{
    kit::ViewController::viewDidDisappear();
    m_visible.accept(false);
}

std::shared_ptr<GroupingListElement> GroupingListViewController::currentElement(std::shared_ptr<GroupingListElement> const& element) const
{
    // Elements are rebuilt with every change of the database: the model knows today's one.
    if (!m_model || !element)
        return element;
    auto key = m_model->persistentObject(*element);
    auto current = key ? m_model->item(*key) : nullptr;
    return current ? current : element;
}

void GroupingListViewController::expandAncestors(GroupingListElement const& element)
{
    std::vector<std::shared_ptr<GroupingListElement>> ancestors;
    for (auto parent = element.parent(); parent && isProjectOrFilter(*parent); parent = parent->parent())
        ancestors.push_back(parent);
    // Outermost first, so that each one's row exists when it is expanded.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        m_outlineView->expandItem(*it);
}

void GroupingListViewController::selectGroupingListItems(Elements const& items, bool expandParents)
{
    if (!m_outlineView)
        return;
    if (expandParents) {
        for (auto const& item : items) {
            if (!item || !isProjectOrFilter(*item))
                continue;
            if (auto current = currentElement(item))
                expandAncestors(*current);
        }
    }
    kit::IndexSet rows;
    if (m_model) {
        for (auto const& element : m_model->selectedItems(items, false)) {
            long row = m_outlineView->rowForItem(element);
            if (row >= 0 && row < m_outlineView->numberOfRows())
                rows.insert(row);
        }
    }
    if (rows != m_outlineView->selectedRowIndexes())
        m_outlineView->selectRowIndexes(std::move(rows), false);
}

GroupingListViewController::Elements GroupingListViewController::clickedItems() const
{
    if (!m_outlineView)
        return {};
    long clicked = m_outlineView->clickedRow();
    if (clicked >= 0 && clicked < m_outlineView->numberOfRows() && !m_outlineView->isRowSelected(clicked)) {
        auto element = elementAtRow(*m_outlineView, clicked);
        return element ? Elements { element } : Elements {};
    }
    Elements elements;
    for (long row : m_outlineView->selectedRowIndexes()) {
        if (auto element = elementAtRow(*m_outlineView, row))
            elements.push_back(element);
    }
    return elements;
}
