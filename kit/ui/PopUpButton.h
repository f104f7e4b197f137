#pragma once

#include <string>
#include <vector>

#include "kit/ui/Control.h"

namespace kit {

class Menu;
class MenuItem;

// A button that shows one choice of its menu (or, pulling down, a fixed title). The user's
// choice (chooseItem) selects the item and sends the item's action when it has one, else the
// button's. Its menu enables every item unless autoenablesItems is turned on.
class PopUpButton : public Control {
public:
    static std::shared_ptr<PopUpButton> make(std::vector<std::string> const& titles = {}, bool pullsDown = false);
    explicit PopUpButton(bool pullsDown = false);

    std::shared_ptr<Menu> const& menu() const { return m_menu; }
    void setMenu(std::shared_ptr<Menu> menu);
    bool pullsDown() const { return m_pullsDown; }
    void setPullsDown(bool pulls) { m_pullsDown = pulls; }
    bool autoenablesItems() const;
    void setAutoenablesItems(bool autoenables);

    std::shared_ptr<MenuItem> addItem(std::string title);
    void addItems(std::vector<std::string> const& titles);
    std::shared_ptr<MenuItem> insertItem(std::string title, std::size_t index);
    void removeItemAt(std::size_t index);
    void removeAllItems();
    std::size_t numberOfItems() const;
    std::shared_ptr<MenuItem> itemAt(std::size_t index) const;
    std::shared_ptr<MenuItem> itemWithTitle(std::string const& title) const;
    std::vector<std::string> itemTitles() const;
    long indexOfItemWithTag(long tag) const;

    void selectItemAt(long index);
    bool selectItemWithTitle(std::string const& title);
    bool selectItemWithTag(long tag);
    void selectItem(std::shared_ptr<MenuItem> const& item);
    // -1 when nothing is selected.
    long indexOfSelectedItem() const;
    std::shared_ptr<MenuItem> selectedItem() const;
    std::string titleOfSelectedItem() const;

    // The user opens the menu and picks the item at `index`; false when it cannot be picked.
    // A choice is an element of controlEvent() too, whichever action it sent.
    bool chooseItem(std::size_t index);

    // The index of the selected item (-1 for none) as a property that announces each choice.
    rx::ControlProperty<long> selectedIndexProperty();

    std::string stringValue() const override { return titleOfSelectedItem(); }
    Size intrinsicContentSize() const override;

    // A rounded face with the selected item's title and the arrows: up and down for a pop-up,
    // one down for a pull-down.
    void draw(Rect dirtyRect) override;
    std::string kindName() const override { return "PopUpButton"; }
    void describeProperties(std::vector<std::string>& parts) const override;

protected:
    std::string displayedText() const override;
    double textWidth() const override;

private:
    std::shared_ptr<Menu> m_menu;
    std::weak_ptr<MenuItem> m_selected;
    bool m_pullsDown = false;
};

}
