#pragma once

#include <cstdint>
#include <memory>

#include "Movira/layouts/MainWindowLayout.h"
#include "kit/rx/BehaviorRelay.h"
#include "kit/ui/ViewController.h"

class GroupingListViewController;
class MainWindowController;
class PotentiallyMutableDatabase;

namespace kit {
class Popover;
class View;
}

// The content under the main window's toolbar: the timeline above the dashboard of the current
// layout. It is the view controller of the sidebar controller's main item; the window
// controller reaches it through that item and is held weakly in return. It is the delegate of
// the layout it shows.
class MainWindowContentViewController : public kit::ViewController, public MainWindowLayoutDelegate {
public:
    static constexpr auto kEditTaskActivityEvent = "MainWindowContentViewController.editTaskActivity";

    static std::shared_ptr<MainWindowContentViewController> make();

    std::shared_ptr<MainWindowController> mainWindowController() const { return m_mainWindowController.lock(); }
    void setMainWindowController(std::weak_ptr<MainWindowController> controller) { m_mainWindowController = std::move(controller); }

    // The sidebar's list of projects, shown below the list of layouts.
    std::shared_ptr<GroupingListViewController> const& projectListController() const { return m_projectListController; }
    void setProjectListController(std::shared_ptr<GroupingListViewController> controller) { m_projectListController = std::move(controller); }

    // The current layout. Setting it deactivates the old one and activates the new one, then
    // hands the new value (none included) to layoutVariable. The content is the delegate of the
    // layout it shows.
    std::shared_ptr<MainWindowLayout> const& layout() const { return m_layout; }
    void setLayout(std::shared_ptr<MainWindowLayout> layout);
    kit::rx::BehaviorRelay<std::shared_ptr<MainWindowLayout>> const& layoutVariable() const { return m_layoutVariable; }

    // MainWindowLayoutDelegate: the window measures time on screen under the new name.
    void detailedIdentifierDidChange() override;

    std::shared_ptr<PotentiallyMutableDatabase> const& db() const { return m_db; }
    void setDb(std::shared_ptr<PotentiallyMutableDatabase> db) { m_db = std::move(db); }

    // Adding (true): the time-entry editor for an entry that ends now, in a popover; starting
    // (false): the timer starter. Both point at `anchor` when it is in a window, else at this
    // controller's view.
    void showAddOrStartTaskActivityPopover(bool adding, std::shared_ptr<kit::View> const& anchor);

    // Opens the editor of the undeleted time entry with `taskActivityID` in a popover at
    // `anchor` (at this controller's view when the anchor is in no window); nothing without a
    // database or such an entry.
    void editTaskActivity(std::int64_t taskActivityID, std::shared_ptr<kit::View> const& anchor);

private:
    std::shared_ptr<kit::View> positioningView(std::shared_ptr<kit::View> const& anchor);
    void showEditor(std::shared_ptr<kit::ViewController> const& editor, std::shared_ptr<kit::View> const& anchor);

    std::weak_ptr<MainWindowController> m_mainWindowController;
    std::shared_ptr<GroupingListViewController> m_projectListController;
    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    // The popover shown last, kept while it is open.
    std::shared_ptr<kit::Popover> m_popover;
    std::shared_ptr<MainWindowLayout> m_layout;
    kit::rx::BehaviorRelay<std::shared_ptr<MainWindowLayout>> m_layoutVariable { nullptr };
};
