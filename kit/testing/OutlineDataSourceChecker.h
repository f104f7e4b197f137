#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/OutlineView.h"

namespace kit::testing {

// Asks an outline data source every question a real outline view asks while it shows the
// whole tree expanded (child counts, children, expandability, the persistent-object round
// trip), each twice, and lists the answers that do not fit together: a negative count, a
// missing child, answers that change between two asks, an item shown twice or under itself,
// an item that says it cannot expand although it has children, a persistent object that
// does not lead back to its item.
class OutlineDataSourceChecker {
public:
    explicit OutlineDataSourceChecker(std::shared_ptr<kit::OutlineViewDataSource> dataSource, long maximumDepth = 32)
        : m_dataSource(std::move(dataSource)), m_maximumDepth(maximumDepth)
    {
    }

    // The problems found, one sentence each; empty for a sound data source.
    std::vector<std::string> check()
    {
        m_problems.clear();
        m_seen.clear();
        m_outline = kit::OutlineView::make({ 0, 0, 400, 400 });
        m_outline->addTableColumn(kit::TableColumn::make("checked"));
        m_outline->setDataSource(m_dataSource);
        m_outline->reloadData();
        std::vector<kit::OutlineItem> ancestors;
        walk(nullptr, "the root", 0, ancestors);
        // The same tree through the view: every row it shows must be one the walk met.
        m_outline->expandItem(nullptr, true);
        for (long row = 0; row < m_outline->numberOfRows(); ++row) {
            auto item = m_outline->itemAtRow(row);
            if (item && std::find(m_seen.begin(), m_seen.end(), item) == m_seen.end())
                m_problems.push_back("the outline shows at row " + std::to_string(row) + " an item that the tree does not hold");
        }
        return m_problems;
    }

    std::shared_ptr<kit::OutlineView> const& outlineView() const { return m_outline; }

private:
    void walk(kit::OutlineItem const& item, std::string const& name, long depth, std::vector<kit::OutlineItem>& ancestors)
    {
        auto& outline = *m_outline;
        long count = m_dataSource->numberOfChildrenOfItem(outline, item);
        if (count < 0) {
            m_problems.push_back(name + " has a negative number of children (" + std::to_string(count) + ")");
            return;
        }
        if (m_dataSource->numberOfChildrenOfItem(outline, item) != count)
            m_problems.push_back(name + " answers two different numbers of children");
        if (depth >= m_maximumDepth) {
            m_problems.push_back(name + " lies deeper than " + std::to_string(m_maximumDepth) + " levels");
            return;
        }
        for (long i = 0; i < count; ++i) {
            std::string childName = "child " + std::to_string(i) + " of " + name;
            auto child = m_dataSource->child(outline, i, item);
            if (!child) {
                m_problems.push_back(childName + " is missing (" + name + " counts " + std::to_string(count) + ")");
                continue;
            }
            if (m_dataSource->child(outline, i, item) != child)
                m_problems.push_back(childName + " is another item when asked again");
            if (std::find(ancestors.begin(), ancestors.end(), child) != ancestors.end() || child == item) {
                m_problems.push_back(childName + " is one of its own ancestors");
                continue;
            }
            if (std::find(m_seen.begin(), m_seen.end(), child) != m_seen.end()) {
                m_problems.push_back(childName + " appears twice in the tree");
                continue;
            }
            m_seen.push_back(child);
            if (auto persistent = m_dataSource->persistentObjectForItem(outline, child)) {
                if (m_dataSource->itemForPersistentObject(outline, *persistent) != child)
                    m_problems.push_back("the persistent object of " + childName + " does not lead back to it");
            }
            if (m_dataSource->isItemExpandable(outline, child)) {
                ancestors.push_back(child);
                walk(child, childName, depth + 1, ancestors);
                ancestors.pop_back();
            } else if (m_dataSource->numberOfChildrenOfItem(outline, child) > 0) {
                m_problems.push_back(childName + " has children but cannot be expanded");
            }
        }
    }

    std::shared_ptr<kit::OutlineViewDataSource> m_dataSource;
    long m_maximumDepth;
    std::shared_ptr<kit::OutlineView> m_outline;
    std::vector<kit::OutlineItem> m_seen;
    std::vector<std::string> m_problems;
};

}
