#pragma once

#include <memory>
#include <string>

#include "kit/ui/Label.h"
#include "kit/ui/Nib.h"
#include "kit/ui/TableCellView.h"
#include "kit/ui/TableView.h"

// The base of the activity lists' cells: a table cell whose one label fills it. Each cell class
// has a nib of its own name, registered on first use, from which tables make their cells.
class LabelCell : public kit::TableCellView {
public:
    explicit LabelCell(kit::Rect frame = {});

    std::shared_ptr<kit::Label> const& label() const { return m_label; }
    std::string text() const { return m_label->stringValue(); }

    // Registers `nibName` once, as a nib that makes one T, and gives the table factory that
    // loads it.
    template<typename T>
    static kit::TableView::ViewFactory nibFactory(std::string const& nibName);

protected:
    // Makes the label and places it; called by each subclass's factory once it is owned.
    void setUpLabel();

private:
    static void registerNibOnce(std::string const& nibName, kit::Nib::Factory factory);
    static kit::TableView::ViewFactory loadingFactory(std::string nibName);

    std::shared_ptr<kit::Label> m_label;
};

template<typename T>
kit::TableView::ViewFactory LabelCell::nibFactory(std::string const& nibName)
{
    registerNibOnce(nibName, [](std::shared_ptr<kit::Object> const&) -> std::vector<std::shared_ptr<kit::Object>> {
        auto cell = std::make_shared<T>();
        cell->setUpLabel();
        return { cell };
    });
    return loadingFactory(nibName);
}
