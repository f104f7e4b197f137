#pragma once

#include "kit/ui/View.h"

namespace kit {

class TableView;

// The row of column titles above a table, placed by its scroll view above the clip view.
class TableHeaderView : public View {
public:
    static constexpr double kDefaultHeight = 28;

    static std::shared_ptr<TableHeaderView> make();
    TableHeaderView();

    std::shared_ptr<TableView> tableView() const { return m_tableView.lock(); }

    // The column titles with the sort indicator of the first sort key's column, lines between
    // the columns and a line below.
    void draw(Rect dirtyRect) override;
    bool isFlipped() const override { return true; }

    std::string kindName() const override { return "TableHeaderView"; }

private:
    friend class TableView;
    std::weak_ptr<TableView> m_tableView;
};

}
