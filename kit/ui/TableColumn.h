#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Flags.h"
#include "kit/ui/Object.h"
#include "kit/ui/SortDescriptor.h"

namespace kit {

class TableView;

enum class TableColumnResizingOptions : unsigned long { None = 0, Autoresizing = 1, UserResizing = 2 };
template<>
struct IsFlagEnum<TableColumnResizingOptions> : std::true_type { };

// One column of a table or outline view: its identifier, header title, width within its
// bounds, whether it is shown, and the sort descriptor a click on its header starts from.
class TableColumn : public Object {
public:
    static std::shared_ptr<TableColumn> make(std::string identifier);
    explicit TableColumn(std::string identifier);

    std::string const& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }
    std::string const& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    double width() const { return m_width; }
    // Kept between the minimum and the maximum width.
    void setWidth(double width);
    double minWidth() const { return m_minWidth; }
    void setMinWidth(double width);
    double maxWidth() const { return m_maxWidth; }
    void setMaxWidth(double width);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    TableColumnResizingOptions resizingMask() const { return m_resizingMask; }
    void setResizingMask(TableColumnResizingOptions mask) { m_resizingMask = mask; }
    std::string const& headerToolTip() const { return m_headerToolTip; }
    void setHeaderToolTip(std::string toolTip) { m_headerToolTip = std::move(toolTip); }
    std::optional<SortDescriptor> const& sortDescriptorPrototype() const { return m_sortDescriptorPrototype; }
    void setSortDescriptorPrototype(std::optional<SortDescriptor> prototype) { m_sortDescriptorPrototype = std::move(prototype); }

    std::shared_ptr<TableView> tableView() const { return m_tableView.lock(); }

private:
    friend class TableView;
    void changed();

    std::string m_identifier;
    std::string m_title;
    double m_width = 100;
    double m_minWidth = 10;
    double m_maxWidth = 1e6;
    bool m_hidden = false;
    bool m_editable = true;
    TableColumnResizingOptions m_resizingMask = TableColumnResizingOptions::Autoresizing | TableColumnResizingOptions::UserResizing;
    std::string m_headerToolTip;
    std::optional<SortDescriptor> m_sortDescriptorPrototype;
    std::weak_ptr<TableView> m_tableView;
};

}
