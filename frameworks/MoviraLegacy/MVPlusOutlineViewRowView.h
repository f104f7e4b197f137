#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kit/ui/TableRowView.h"

// The header row of a project list (a team's projects, the filters) with a plus button at its
// right end that adds an element to that list. The list keeps plusIconSize free in the row's
// cell whether or not the button shows.
class MVPlusOutlineViewRowView : public kit::TableRowView {
public:
    static constexpr double kTrailingInset = 6;
    static constexpr double kIconSide = 14;

    // The room the button takes at the row's right end, its inset included.
    static double plusIconSize() { return kIconSide + 2 * kTrailingInset; }

    static std::shared_ptr<MVPlusOutlineViewRowView> make(kit::Rect frame = {});
    explicit MVPlusOutlineViewRowView(kit::Rect frame = {}) : kit::TableRowView(frame) { }

    bool shouldDisplayPlusIcon() const { return m_shouldDisplayPlusIcon; }
    void setShouldDisplayPlusIcon(bool display);
    // Runs when the shown button is clicked; none: the click does nothing.
    std::function<void()> plusClickedBlock;

    // Where the button is drawn; empty while it is not shown.
    kit::Rect plusIconRect() const;

    void mouseDown(kit::Event const& event) override;
    void mouseUp(kit::Event const& event) override;
    void draw(kit::Rect dirtyRect) override;
    std::string kindName() const override { return "MVPlusOutlineViewRowView"; }
    void describeProperties(std::vector<std::string>& parts) const override;

private:
    bool isOnIcon(kit::Event const& event) const;

    bool m_shouldDisplayPlusIcon = false;
    bool m_pressedOnIcon = false;
};
