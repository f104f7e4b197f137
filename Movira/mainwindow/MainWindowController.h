#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Movira/mainwindow/SidebarViewController.h"
#include "kit/foundation/Disposable.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/Window.h"
#include "kit/ui/WindowController.h"

class GroupingListViewController;
class MainWindowContentViewController;

namespace kit {
class DateRangePickerView;
}

// The window controller of the main program's one main window. The application delegate
// instantiates it from the storyboard "Main" and shows its window; when it shows onboarding it
// closes the window and lets go of the controller, and the next showing makes a new one. The
// controller holds the toolbar's outlets, the date-range picker and the content's links, and
// is the delegate of its window and its toolbar.
class MainWindowController : public kit::WindowController,
                             public kit::WindowDelegate,
                             public kit::ToolbarDelegate,
                             public SidebarViewControllerDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr auto kStoryboardName = "Main";
    static constexpr auto kStoryboardIdentifier = "MainWindowController";

    // Registers the scene "MainWindowController" of the storyboard "Main": the window, its
    // toolbar and the sidebar with the content, all built in code.
    static void registerInStoryboard();
    // The controller over a window made elsewhere (the platform's "initWithWindow:").
    static std::shared_ptr<MainWindowController> makeWithWindow(std::shared_ptr<kit::Window> window);

    enum class Origin { Storyboard, Window };
    MainWindowController(Private, Origin origin, std::shared_ptr<kit::Window> window);
    ~MainWindowController() override;

    void awakeFromNib() override;
    void loadWindow() override;
    void windowDidLoad() override;

    // kit::WindowDelegate
    void windowDidBecomeKey(kit::Window& window) override;

    // SidebarViewControllerDelegate
    void sidebarDidSelectItem(SidebarViewController& sidebar, SidebarItem& item) override;
    void sidebarRequestsToHideItem(SidebarViewController& sidebar, SidebarItem& item) override;

    // The content controller of this window: the view controller of the sidebar controller's
    // main item; none when any link is missing or of another kind.
    std::shared_ptr<MainWindowContentViewController> mainWindowContentViewController();

    // Shows the activities layout in the grouping mode at `modeIndex`.
    void selectDetailLayoutWithModeIndex(long modeIndex);
    // Opens the editor of the time entry with `taskActivityID`, anchored at the add button.
    void editTaskActivity(std::int64_t taskActivityID);

    // Outlets: the storyboard scene sets them.
    std::shared_ptr<kit::DateRangePickerView> const& dateRangePicker() const { return m_dateRangePicker; }
    void setDateRangePicker(std::shared_ptr<kit::DateRangePickerView> picker) { m_dateRangePicker = std::move(picker); }
    std::shared_ptr<kit::Button> const& addTaskActivityButton() const { return m_addTaskActivityButton; }
    void setAddTaskActivityButton(std::shared_ptr<kit::Button> button) { m_addTaskActivityButton = std::move(button); }

    bool didBecomeKeyBefore() const { return m_didBecomeKeyBefore; }

private:
    std::shared_ptr<kit::DateRangePickerView> m_dateRangePicker;
    std::shared_ptr<kit::Button> m_addTaskActivityButton;
    bool m_didBecomeKeyBefore = false;
    Origin m_origin;
    kit::DisposeBag m_disposeBag;
};
