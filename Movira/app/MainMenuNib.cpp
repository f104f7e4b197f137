#include "Movira/app/MainMenuNib.h"

#include "Movira/app/AppDelegate.h"
#include "frameworks/MoviraDatabase/ErrorLogger.h"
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
    void separator() { m_menu->addItem(kit::MenuItem::separator()); }

private:
    std::shared_ptr<kit::Menu> m_menu;
};

MenuBuilder submenu(kit::Menu& mainMenu, std::string const& title)
{
    auto menu = kit::Menu::make(title);
    mainMenu.addItem(title)->setSubmenu(menu);
    return MenuBuilder(menu);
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
