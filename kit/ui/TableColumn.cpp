#include "kit/ui/TableColumn.h"

#include <algorithm>

#include "kit/ui/TableView.h"

namespace kit {

std::shared_ptr<TableColumn> TableColumn::make(std::string identifier)
{
    return std::make_shared<TableColumn>(std::move(identifier));
}

TableColumn::TableColumn(std::string identifier) : m_identifier(std::move(identifier)) { }

void TableColumn::setWidth(double width)
{
    m_width = std::clamp(width, m_minWidth, std::max(m_minWidth, m_maxWidth));
    changed();
}

void TableColumn::setMinWidth(double width)
{
    m_minWidth = std::max(0.0, width);
    if (m_width < m_minWidth)
        setWidth(m_minWidth);
}

void TableColumn::setMaxWidth(double width)
{
    m_maxWidth = std::max(0.0, width);
    if (m_width > m_maxWidth)
        setWidth(m_maxWidth);
}

void TableColumn::setHidden(bool hidden)
{
    m_hidden = hidden;
    changed();
}

void TableColumn::changed()
{
    if (auto table = m_tableView.lock())
        table->columnsDidChange();
}

}
