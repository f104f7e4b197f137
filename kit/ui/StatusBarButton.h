#pragma once

#include "kit/ui/Button.h"

namespace kit {

class StatusItem;

// The button of a status item. A click opens the item's menu when it has one (the button stays
// highlighted until the menu closes), else it sends the button's action. Its effective
// appearance is the status bar's.
class StatusBarButton : public Button {
public:
    explicit StatusBarButton(std::weak_ptr<StatusItem> item);

    std::shared_ptr<StatusItem> statusItem() const { return m_item.lock(); }
    bool appearsDisabled() const { return m_appearsDisabled; }
    void setAppearsDisabled(bool disabled) { m_appearsDisabled = disabled; }

    void performClick() override;
    Size intrinsicContentSize() const override;
    // Image and title in the menu bar's colours, on a pressed background while highlighted;
    // faded when it appears disabled.
    void draw(Rect dirtyRect) override;
    std::string kindName() const override { return "StatusBarButton"; }
    void describeProperties(std::vector<std::string>& parts) const override;

protected:
    Appearance inheritedAppearance() const override;
    void invalidateLayoutOfContainer() override;
    double textWidth() const override;

private:
    std::weak_ptr<StatusItem> m_item;
    bool m_appearsDisabled = false;
};

}
