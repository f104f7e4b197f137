#include "Movira/app/MainMenuNib.h"

#include "Movira/app/AppDelegate.h"
#include "Movira/mainwindow/MainWindowController.h"
#include "frameworks/MoviraDatabase/ErrorLogger.h"
#include "frameworks/MoviraUI/GroupingMode.h"
#include "kit/foundation/Localization.h"
#include "kit/ui/Alert.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/Nib.h"

namespace {

// Errors the database and its importers present reach the user as alerts; without anyone to
// show them to, the diagnostic log the error logger writes is all there is.
void presentErrorInAlert(PresentableError const& error)
{
    if (!kit::Alert::presenter())
        return;
    auto alert = kit::Alert::make();
    alert->setAlertStyle(kit::AlertStyle::Warning);
    alert->setMessageText(error.error.message);
    alert->runModal();
}

// The items send their actions along the responder chain (no target): the key window's views
// and controllers first, then the application and its delegate.
class MenuBuilder {
public:
    explicit MenuBuilder(std::shared_ptr<kit::Menu> menu) : m_menu(std::move(menu)) { }

    std::shared_ptr<kit::MenuItem> add(std::string title, char const* action, std::string key = {})
    {
        return m_menu->addItem(std::move(title), action, std::move(key));
    }
    std::shared_ptr<kit::MenuItem> add(std::string title, char const* action, std::string key, kit::ModifierFlags modifiers)
    {
        auto item = add(std::move(title), action, std::move(key));
        item->setKeyEquivalentModifierMask(modifiers);
        return item;
    }
    std::shared_ptr<kit::MenuItem> addTagged(std::string title, char const* action, long tag, std::string key = {},
        kit::ModifierFlags modifiers = kit::ModifierFlags::Command)
    {
        auto item = add(std::move(title), action, std::move(key), modifiers);
        item->setTag(tag);
        return item;
    }
    void separator() { m_menu->addItem(kit::MenuItem::separator()); }

private:
    std::shared_ptr<kit::Menu> m_menu;
};

// The Teams item's tag: its position among all four layouts.
constexpr long kTeamsLayoutIndex = 3;

MenuBuilder submenu(kit::Menu& mainMenu, std::string const& title)
{
    auto menu = kit::Menu::make(title);
    mainMenu.addItem(title)->setSubmenu(menu);
    return MenuBuilder(menu);
}

// The main window answers these along the chain while it is key; its validation titles the
// start-timer item, puts the start-timer shortcut on one timer item and sets the checkmarks.
// Layout items carry the layout's position among all four, Details-mode items the segment of
// the mode, past-days items the number of days.
void addMainWindowMenus(kit::Menu& bar)
{
    constexpr auto kCommandOption = kit::ModifierFlags::Command | kit::ModifierFlags::Option;

    auto view = submenu(bar, kit::localized("View", "Title of the View menu."));
    long layoutTag = 0;
    for (auto const& title : { kit::localized("Activities", "View menu item that shows the Activities screen."),
             kit::localized("Overview", "View menu item that shows the Overview screen."),
             kit::localized("Reports", "View menu item that shows the Reports screen."),
             kit::localized("Teams", "View menu item that shows the Teams screen.") }) {
        auto item = view.addTagged(title, MainWindowController::kSelectMainWindowTabAction, layoutTag, std::to_string(layoutTag + 1));
        // Shown by the window's validation, so that it appears only where a window can show it.
        item->setHidden(layoutTag == kTeamsLayoutIndex);
        ++layoutTag;
    }
    view.separator();
    long modeTag = 0;
    for (auto const& title : { UnifiedGrouping::boundToSharedPreferences()->title(), SplitGrouping().title(), ChronologicalGrouping().title() }) {
        view.addTagged(title, MainWindowController::kSelectDetailLayoutWithModeAction, modeTag, std::to_string(modeTag + 1), kCommandOption);
        ++modeTag;
    }
    view.separator();
    view.add(kit::localized("Zoom In", "View menu item that zooms the timeline in."), MainWindowController::kZoomTimelineInAction, "+");
    view.add(kit::localized("Zoom Out", "View menu item that zooms the timeline out."), MainWindowController::kZoomTimelineOutAction, "-");
    view.add(kit::localized("Clear Timeline Selection", "View menu item that removes the time span selected in the timeline."),
        MainWindowController::kClearTimelineSelectionAction);
    view.separator();
    view.add(kit::localized("Show Archived Projects", "View menu item that shows or hides archived projects in the sidebar."),
        MainWindowController::kToggleArchivedProjectVisibilityGloballyAction);

    auto dates = submenu(bar, kit::localized("Date Range", "Title of the Date Range menu."));
    dates.add(kit::localized("Today", "Date Range menu item."), MainWindowController::kSelectTodayAction, "t");
    dates.add(kit::localized("Yesterday", "Date Range menu item."), MainWindowController::kSelectYesterdayAction, "y", kCommandOption);
    dates.add(kit::localized("This Week", "Date Range menu item."), MainWindowController::kSelectThisWeekAction);
    dates.add(kit::localized("This Month", "Date Range menu item."), MainWindowController::kSelectThisMonthAction);
    dates.add(kit::localized("This Year", "Date Range menu item."), MainWindowController::kSelectThisYearAction);
    dates.separator();
    for (long days : { 7L, 30L })
        dates.addTagged(kit::localizedFormat(kit::localized("Past %d Days", "Date Range menu item; the placeholder takes the number of days."), days),
            MainWindowController::kSelectPastDaysAction, days);
    dates.separator();
    dates.add(kit::localized("Previous", "Date Range menu item that moves the range one step back."), MainWindowController::kSelectPreviousDateRangeAction, "[");
    dates.add(kit::localized("Next", "Date Range menu item that moves the range one step forward."), MainWindowController::kSelectNextDateRangeAction, "]");
    dates.add(kit::localized("Custom Range…", "Date Range menu item that opens the calendar to choose any range."),
        MainWindowController::kSelectCustomDateRangeAction);

    auto entries = submenu(bar, kit::localized("Time Entries", "Title of the Time Entries menu."));
    entries.add(kit::localized("Add Time Entry…", "Time Entries menu item."), MainWindowController::kAddTaskActivityAction, "n",
        kit::ModifierFlags::Command | kit::ModifierFlags::Shift);
    // Titled, and given the start-timer shortcut, by the window's validation.
    entries.add(kit::localized("Start Timer…", "Title of the menu item that lets the user start a timer."),
        MainWindowController::kStartTaskActivityAction);
    entries.add(kit::localized("Stop Timer", "Time Entries menu item."), MainWindowController::kStopTaskActivityAction);
    entries.add(kit::localized("Edit Latest Time Entry…", "Menu item that edits the latest time entry."),
        MainWindowController::kEditLatestTaskActivityAction);
    entries.separator();
    entries.add(kit::localized("Create Time Entries from All Activities…", "Time Entries menu item."),
        MainWindowController::kCreateTasksFromAllActivitiesAction);
    entries.add(kit::localized("Reapply All Rules", "Time Entries menu item that assigns the shown activities by the project rules again."),
        MainWindowController::kReapplyAllRulesAction);
}

std::shared_ptr<kit::Menu> makeMenuBar()
{
    auto bar = kit::Menu::make("Main Menu");

    auto application = submenu(*bar, "Movira");
    application.add(kit::localized("About Movira", "Application menu item that shows the about panel."), AppDelegate::kShowAboutPanelAction);
    application.add(kit::localized("Check for Updates…", "Application menu item that checks for a new version."),
        AppDelegate::kCheckForUpdatesAction);
    application.separator();
    application.add(kit::localized("Settings…", "Application menu item that opens the preferences window."),
        AppDelegate::kShowPreferencesAction, ",");
    application.separator();
    application.add(kit::localized("Start Tracker", "Application menu item that launches the tracker."), AppDelegate::kStartHelperAction);
    application.separator();
    application.add(kit::localized("Quit Movira", "Application menu item that quits the program."), MainMenuNib::kTerminateAction, "q");

    auto file = submenu(*bar, kit::localized("File", "Title of the File menu."));
    file.add(kit::localized("Sign In to Sync…", "File menu item that shows the sync sign-in form."), AppDelegate::kShowSyncLoginFormAction);

    auto edit = submenu(*bar, kit::localized("Edit", "Title of the Edit menu."));
    edit.add(kit::localized("Undo", "Edit menu item."), MainMenuNib::kUndoAction, "z");
    edit.add(kit::localized("Redo", "Edit menu item."), MainMenuNib::kRedoAction, "Z");
    edit.separator();
    edit.add(kit::localized("Cut", "Edit menu item."), MainMenuNib::kCutAction, "x");
    edit.add(kit::localized("Copy", "Edit menu item."), MainMenuNib::kCopyAction, "c");
    edit.add(kit::localized("Paste", "Edit menu item."), MainMenuNib::kPasteAction, "v");

    addMainWindowMenus(*bar);

    auto window = submenu(*bar, kit::localized("Window", "Title of the Window menu."));
    window.add(kit::localized("Close Window", "Window menu item that closes the front window."), MainMenuNib::kPerformCloseAction, "w");

    auto help = submenu(*bar, kit::localized("Help", "Title of the Help menu."));
    help.add(kit::localized("Movira Help", "Help menu item that opens the help pages."), AppDelegate::kShowHelpAction, "?");
    help.add(kit::localized("Quick-Start Guide", "Help menu item that opens the quick-start guide."), AppDelegate::kShowQuickStartGuideAction);
    help.add(kit::localized("Show Onboarding…", "Help menu item that shows the onboarding window again."), AppDelegate::kShowOnboardingAction);
    help.separator();
    // Shown by the delegate's validation once the pages exist on the web site.
    for (auto [title, action] : { std::pair { kit::localized("Web App Help", "Help menu item."), AppDelegate::kShowWebAppHelpAction },
             std::pair { kit::localized("Web API Help", "Help menu item."), AppDelegate::kShowWebAPIHelpAction },
             std::pair { kit::localized("Zapier Integration Help", "Help menu item."), AppDelegate::kShowZapierHelpAction } })
        help.add(title, action)->setHidden(true);
    help.separator();
    help.add(kit::localized("Sign Up for the Newsletter…", "Help menu item that shows the newsletter sign-up form."),
        AppDelegate::kShowNewsletterSignupFormAction);
    help.add(kit::localized("Contact Support…", "Help menu item that writes a support request."), AppDelegate::kContactSupportAction);
    help.add(kit::localized("Movira Website", "Help menu item that opens the vendor's web site."), AppDelegate::kOpenWebsiteAction);
    return bar;
}

std::vector<std::shared_ptr<kit::Object>> makeMainMenu(std::shared_ptr<kit::Object> const& owner)
{
    auto delegate = AppDelegate::create();
    auto menu = makeMenuBar();
    if (auto application = std::dynamic_pointer_cast<kit::Application>(owner)) {
        application->setMainMenu(menu);
        application->setDelegate(std::weak_ptr<kit::ApplicationDelegate>(delegate));
    }
    ErrorLogger::sharedInstance().setPresenter(presentErrorInAlert);
    return { menu, delegate };
}

}

void MainMenuNib::registerNib()
{
    kit::Nib::registerNib(kName, makeMainMenu);
}
