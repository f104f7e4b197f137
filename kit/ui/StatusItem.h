#pragma once

#include <memory>
#include <string>

#include "kit/ui/Object.h"

namespace kit {

class Menu;
class StatusBar;
class StatusBarButton;

// One item of the status bar: a button (title, image, appearance) and optionally a menu that
// a click on the button opens. A variable-length item is as wide as its button's content,
// within the width constraints put on the button; a square one is as wide as the bar is thick.
class StatusItem : public Object {
public:
    StatusItem(std::weak_ptr<StatusBar> statusBar, double length);
    ~StatusItem() override;

    double length() const { return m_length; }
    void setLength(double length);
    std::shared_ptr<StatusBarButton> const& button();
    std::shared_ptr<Menu> const& menu() const { return m_menu; }
    void setMenu(std::shared_ptr<Menu> menu) { m_menu = std::move(menu); }
    std::string const& autosaveName() const { return m_autosaveName; }
    void setAutosaveName(std::string name) { m_autosaveName = std::move(name); }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // The bar that holds the item; none once it has been removed.
    std::shared_ptr<StatusBar> statusBar() const { return m_statusBar.lock(); }

    // Sizes the button for the bar (called when its content or constraints change).
    void layout();

private:
    friend class StatusBar;

    std::weak_ptr<StatusBar> m_statusBar;
    double m_length;
    std::shared_ptr<StatusBarButton> m_button;
    std::shared_ptr<Menu> m_menu;
    std::string m_autosaveName;
    bool m_visible = true;
};

}
