#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Movira/lists/GroupingListViewController.h"
#include "frameworks/MoviraDatabase/DatabaseHolders.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraUI/CombinedGroupingListViewModel.h"
#include "frameworks/MoviraUI/GroupingListOutlineDataSource.h"
#include "frameworks/MoviraUI/ProjectGroupingListViewModel.h"
#include "kit/testing/ManualClock.h"
#include "kit/ui/OutlineView.h"
#include "kit/ui/TableColumn.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace movira_testing {

// A project stored through a mutation; its identifier, or 0 and a test failure.
inline std::int64_t insertProject(PotentiallyMutableDatabase& db, std::string const& title, std::optional<std::int64_t> parent = std::nullopt)
{
    std::int64_t id = 0;
    auto status = db.mutate([&](DatabaseMutator& m) -> kit::Status {
        auto inserted = m.insertProject({ .title = title, .parentID = parent });
        if (!inserted)
            return inserted.error();
        id = inserted->id;
        return {};
    });
    EXPECT_TRUE(status.ok()) << (status.ok() ? "" : status.error().message);
    return id;
}

// The sidebar's project list as the main window builds it: a grouping-list controller over an
// outline in a window, fed by the private projects of `db`. Rows appear once fill() ran.
class ProjectList {
public:
    ProjectList(kit::testing::ManualClock& clock, std::shared_ptr<PotentiallyMutableDatabase> db) : m_clock(clock), m_db(std::move(db))
    {
        controller->setModel(model);
        controller->setOutlineView(outline);
        auto column = kit::TableColumn::make("Name");
        outline->addTableColumn(column);
        outline->setOutlineTableColumn(column);
        outline->setAllowsMultipleSelection(true);
        outline->setDataSource(dataSource);
        model->bindParts(m_parts.asObservable());
        window->contentView()->addSubview(outline);
        window->makeKeyAndOrderFront();
    }

    // Builds the rows from the projects stored now, with the private projects' header open.
    void fill()
    {
        m_clock.runUntilIdle();
        auto holders = m_db->holders().combinedProjectsHolder.value();
        m_parts.accept({ ProjectGroupingListViewModel::make(m_db, holders ? holders->holder(std::nullopt) : nullptr, std::nullopt, false,
            m_durations.asObservable(), m_entries.asObservable()) });
        m_clock.runUntilIdle();
        outline->reloadData();
        for (auto const& header : model->headerElements())
            outline->expandItem(header);
    }

    std::shared_ptr<GroupingListElement> element(std::string const& key) const { return model->item(kit::Value(key)); }
    static std::string projectKey(std::int64_t id) { return "project:" + std::to_string(id); }

    // The persistent keys of the selected rows, in row order.
    std::vector<std::string> selectedKeys() const
    {
        std::vector<std::string> keys;
        for (long row : outline->selectedRowIndexes())
            keys.push_back(GroupingListOutlineDataSource::elementFrom(outline->itemAtRow(row))->persistentKey());
        return keys;
    }
    long rowOf(std::string const& key) const { return outline->rowForItem(element(key)); }

    std::shared_ptr<GroupingListViewController> controller = GroupingListViewController::make();
    std::shared_ptr<CombinedGroupingListViewModel> model = CombinedGroupingListViewModel::make();
    std::shared_ptr<GroupingListOutlineDataSource> dataSource = std::make_shared<GroupingListOutlineDataSource>(model);
    std::shared_ptr<kit::OutlineView> outline = kit::OutlineView::make({ 0, 0, 240, 400 });
    std::shared_ptr<kit::Window> window = kit::Window::make({ 0, 0, 240, 400 });

private:
    kit::testing::ManualClock& m_clock;
    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    rx::BehaviorRelay<ItemDurations> m_durations { ItemDurations {} };
    rx::BehaviorRelay<TimelineHolder<TaskActivity>> m_entries { TimelineHolder<TaskActivity> {} };
    rx::BehaviorRelay<CombinedGroupingListViewModel::Parts> m_parts { {} };
};

}
