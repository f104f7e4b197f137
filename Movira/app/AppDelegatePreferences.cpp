#include "Movira/app/AppDelegate.h"

#include "Movira/preferences/AdvancedPreferencesViewController.h"
#include "Movira/preferences/CalendarPreferencesViewController.h"
#include "Movira/preferences/ExclusionsPreferencesViewController.h"
#include "Movira/preferences/GeneralPreferencesViewController.h"
#include "Movira/preferences/MenuItemPreferencesViewController.h"
#include "Movira/preferences/PreferencePaneIcons.h"
#include "Movira/preferences/PreferencesWindowControllerWithUndo.h"
#include "Movira/preferences/ProjectRuleOrderViewController.h"
#include "Movira/preferences/SyncPreferencesController.h"
#include "Movira/preferences/integrations/IntegrationsPreferencesViewController.h"
#include "frameworks/MoviraDatabase/ErrorLogger.h"
#include "frameworks/MoviraIntegrations/ResumableIntegrationSetup.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/SyncManager.h"
#include "kit/foundation/ProcessInfo.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/Window.h"

namespace {

// Hands the Account pane's request for the sign-in form to the application delegate.
class SyncSignInRequester final : public SyncPreferencesControllerDelegate {
public:
    explicit SyncSignInRequester(std::weak_ptr<AppDelegate> delegate) : m_delegate(std::move(delegate)) { }
    void requestSyncSignIn() override
    {
        if (auto delegate = m_delegate.lock())
            delegate->syncPreferencesControllerRequestedLogin();
    }

private:
    std::weak_ptr<AppDelegate> m_delegate;
};

bool systemHasPreferenceToolbarStyle()
{
    return kit::ProcessInfo::isOperatingSystemAtLeast(kSymbolImagesSystemVersion);
}

}

void AppDelegate::registerPreferencesActions()
{
    addAction(kShowPreferencesAction, &AppDelegate::showPreferences);
    addAction(kShowCalendarPreferencesAction, &AppDelegate::showCalendarPreferences);
}

std::vector<std::shared_ptr<kit::ViewController>> const& AppDelegate::preferencesControllerPanes()
{
    if (m_preferencesControllerPanes)
        return *m_preferencesControllerPanes;
    std::vector<std::shared_ptr<kit::ViewController>> panes {
        std::make_shared<GeneralPreferencesViewController>(),
        std::make_shared<MenuItemPreferencesViewController>(),
        std::make_shared<AdvancedPreferencesViewController>(),
        std::make_shared<IntegrationsPreferencesViewController>(),
        std::make_shared<CalendarPreferencesViewController>(),
    };
    // The last three work on the database. Without one (pane links come from any web page)
    // the window offers only the first five rather than panes that would crash on use.
    if (auto wrapper = DatabaseWrapper::sharedInstance(); wrapper && wrapper->db())
        panes.push_back(std::make_shared<ProjectRuleOrderViewController>(wrapper->db()));
    if (auto wrapper = DatabaseWrapper::sharedInstance(); wrapper && wrapper->db())
        panes.push_back(std::make_shared<ExclusionsPreferencesViewController>(wrapper->db()));
    if (auto wrapper = DatabaseWrapper::sharedInstance(); wrapper && wrapper->syncManager()) {
        if (!m_syncSignInRequester)
            m_syncSignInRequester = std::make_shared<SyncSignInRequester>(weakAs<AppDelegate>());
        panes.push_back(std::make_shared<SyncPreferencesController>(wrapper->syncManager()->syncCoordinator(), m_syncSignInRequester));
    }
    m_preferencesControllerPanes = std::move(panes);
    return *m_preferencesControllerPanes;
}

std::shared_ptr<PreferencesWindowControllerWithUndo> AppDelegate::preferencesController()
{
    // Only this member ever stores the field, always with this class.
    if (m_preferencesController)
        return std::static_pointer_cast<PreferencesWindowControllerWithUndo>(m_preferencesController);
    auto controller = std::make_shared<PreferencesWindowControllerWithUndo>();
    if (auto window = controller->window()) {
        window->setDelegate(std::shared_ptr<kit::WindowDelegate>(controller));
        if (systemHasPreferenceToolbarStyle())
            window->setToolbarStyle(kit::WindowToolbarStyle::Preference);
    }
    controller->setCentersToolbarItems(!systemHasPreferenceToolbarStyle());
    controller->setPanes(preferencesControllerPanes());
    m_preferencesController = controller;
    return controller;
}

void AppDelegate::showPreferences(std::shared_ptr<kit::Object> const&)
{
    auto controller = preferencesController();
    controller->show();
    if (auto window = controller->window())
        window->center();
}

void AppDelegate::showCalendarPreferences()
{
    showPreferencePane<CalendarPreferencesViewController>();
}

std::shared_ptr<IntegrationsPreferencesViewController> AppDelegate::showIntegrationsPreferences()
{
    return showPreferencePane<IntegrationsPreferencesViewController>();
}

std::shared_ptr<kit::ViewController> AppDelegate::showFirstPreferencePaneWhere(std::function<bool(kit::ViewController const*)> const& matches)
{
    showPreferences(nullptr);
    auto controller = preferencesController();
    for (auto const& pane : preferencesControllerPanes()) {
        if (!matches(pane.get()))
            continue;
        controller->activatePane(pane, kit::PaneTransition::Immediate);
        auto window = controller->window();
        if (window && window->toolbar())
            window->toolbar()->setSelectedItemIdentifier(kit::PreferencesWindowController::identifierOfPane(*pane));
        return pane;
    }
    return nullptr;
}

void AppDelegate::processPendingResumableIntegration()
{
    auto wrapper = DatabaseWrapper::sharedInstance();
    if (!wrapper || !wrapper->db())
        return;
    auto effect = ResumableIntegrationSetup::process(*wrapper->db());
    if (!effect.ok()) {
        ErrorLogger::sharedInstance().presentErrorOnMainThread(PresentableError(effect.error(), __FILE__, __LINE__),
            ErrorLogger::Synchronous::No);
        return;
    }
    if (!effect.value())
        return;
    auto pane = showIntegrationsPreferences();
    if (!pane)
        return;
    pane->selectIntegrationOfKind(effect.value()->descriptor);
}
