// The application menu's commands that need no window of their own, and the one validation of
// every item whose action the delegate answers. Nothing is cached: each validation reads the
// onboarding window, the running trackers and the update handler as they are.

#include "Movira/app/AppDelegate.h"

#include "Movira/app/TrackerLauncher.h"
#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraLegacy/MVHelper.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/NewsletterOnboardingController.h"
#include "frameworks/MoviraUI/SupportRequests.h"
#include "frameworks/MoviraUI/UpdateHandler.h"
#include "frameworks/MoviraUI/VendorWebsite.h"
#include "kit/desktop/Workspace.h"
#include "kit/foundation/URL.h"
#include "kit/ui/MenuItem.h"

namespace {

constexpr auto kWebsiteHomeQuery = "/?utm_source=app&utm_campaign=openWebsite&utm_medium=link";
constexpr auto kHelpQuery = "?utm_source=app&utm_campaign=showHelp&utm_medium=link";

bool isOneOf(kit::Selector action, std::initializer_list<char const*> actions)
{
    for (auto const* candidate : actions) {
        if (action == kit::Selector(candidate))
            return true;
    }
    return false;
}

bool validateCheckForUpdates(kit::MenuItem& item)
{
    auto handler = UpdateHandler::sharedInstance();
    item.setHidden(!handler->userDriver());
    auto updater = handler->updater();
    return updater && updater->canCheckForUpdates();
}

}

void AppDelegate::registerMenuCommandActions()
{
    addAction(kStartHelperAction, &AppDelegate::startHelper);
    addAction(kOpenWebsiteAction, &AppDelegate::openWebsite);
    addAction(kShowHelpAction, &AppDelegate::showHelp);
    addAction(kShowWebAppHelpAction, &AppDelegate::showWebAppHelp);
    addAction(kShowWebAPIHelpAction, &AppDelegate::showWebAPIHelp);
    addAction(kShowZapierHelpAction, &AppDelegate::showZapierHelp);
    addAction(kShowQuickStartGuideAction, &AppDelegate::showQuickStartGuide);
    addAction(kContactSupportAction, &AppDelegate::contactSupport);
    addAction(kCheckForUpdatesAction, &AppDelegate::checkForUpdates);
    addAction(kShowAboutPanelAction, &AppDelegate::showAboutPanel);
}

// The first rule that matches decides. Only the enabled state (the result) and, for a few
// items, the hidden flag are set; titles and states stay the menu's.
bool AppDelegate::validateMenuItem(kit::MenuItem& item)
{
    auto action = item.action();
    if (action.isNull())
        return true;
    if (action == kit::Selector(kStartHelperAction))
        return TrackerLauncher::runningCurrentHelpers().empty();
    if (action == kit::Selector(kCheckForUpdatesAction))
        return validateCheckForUpdates(item);
    if (isOneOf(action, { kShowOnboardingAction, kShowNewsletterSignupFormAction }))
        return !m_onboardingController;
    if (isOneOf(action, { kShowWebAppHelpAction, kShowWebAPIHelpAction, kShowZapierHelpAction })) {
        item.setHidden(false);
        return true;
    }
    return true;
}

// Silently, and without waiting for the workspace's answer.
void AppDelegate::openURLString(std::string const& text)
{
    auto url = kit::URL::parse(text);
    if (!url)
        return;
    (void)kit::Workspace::shared().openURL(url->absoluteString());
}

void AppDelegate::startHelper(std::shared_ptr<kit::Object> const&)
{
    // A start that fails is logged where it fails.
    (void)MVHelper::startHelper();
}

void AppDelegate::openWebsite(std::shared_ptr<kit::Object> const&)
{
    openURLString(VendorWebsite::page(kWebsiteHomeQuery));
}

void AppDelegate::showHelp(std::shared_ptr<kit::Object> const&)
{
    openURLString(baseHelpURL() + kHelpQuery);
}

void AppDelegate::showWebAppHelp(std::shared_ptr<kit::Object> const&)
{
    openURLString(VendorWebsite::page(kWebAppHelpPath));
}

void AppDelegate::showWebAPIHelp(std::shared_ptr<kit::Object> const&)
{
    openURLString(VendorWebsite::page(kWebAPIHelpPath));
}

void AppDelegate::showZapierHelp(std::shared_ptr<kit::Object> const&)
{
    openURLString(VendorWebsite::page(kZapierHelpPath));
}

void AppDelegate::showQuickStartGuide(std::shared_ptr<kit::Object> const&)
{
    openURLString(NewsletterOnboardingController::quickStartGuideURL());
}

// A support request goes with the newest version when one exists, so a background check starts
// first (unless the setting says no); the request does not wait for it.
void AppDelegate::contactSupport(std::shared_ptr<kit::Object> const&)
{
    auto handler = UpdateHandler::sharedInstance();
    bool skipUpdateCheck = MainAppPreferences::sharedInstance()->getBool(kDoNotCheckForUpdatesWhenContactingSupportKey).value_or(false);
    if (auto updater = handler->updater(); updater && !skipUpdateCheck)
        updater->checkForUpdatesInBackground();
    AnalyticsWrapper::logEvent(kCreateSupportRequestEvent);
    (void)SupportRequests::sharedInstance().createRequest({}, {}, std::nullopt);
}

void AppDelegate::checkForUpdates(std::shared_ptr<kit::Object> const&)
{
    if (auto updater = UpdateHandler::sharedInstance()->updater())
        updater->checkForUpdates();
}
