#include "frameworks/MoviraUI/URLHandler.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "frameworks/MoviraUI/ActivityWriter.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "frameworks/MoviraUI/StopOngoingActivityNotification.h"
#include "kit/desktop/AppleEvent.h"
#include "kit/desktop/AppleEventManager.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Alert.h"

namespace {

constexpr kit::FourCharCode kErrorNumberKeyword = kit::fourCharCode("errn");

// The host of a link of the scheme, in lower case: what follows "movira2://" up to the first
// "/", "?" or "#"; none for a link of another scheme.
std::optional<std::string> hostOf(std::string_view url)
{
    if (!url.starts_with(URLHandler::kSchemePrefix))
        return std::nullopt;
    url.remove_prefix(std::string_view(URLHandler::kSchemePrefix).size());
    auto end = url.find_first_of("/?#");
    std::string host(url.substr(0, end));
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return host;
}

std::string lowered(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// A link can come from any web page, so it never stops the timer by itself: the user confirms.
bool userConfirmsStoppingTheTimer()
{
    auto alert = kit::Alert::make();
    alert->setMessageText("Stop the running timer?");
    alert->setInformativeText("A link asked to stop the timer.");
    alert->addButton("Stop Timer");
    alert->addButton("Cancel");
    return alert->runModal() == kit::kAlertFirstButtonReturn;
}

std::shared_ptr<OngoingTaskActivityManager> runningTimerManager()
{
    auto wrapper = DatabaseWrapper::sharedInstance();
    if (!wrapper || !wrapper->activityWriter())
        return nullptr;
    return wrapper->activityWriter()->ongoingTaskActivityManager();
}

}

bool URLHandler::handle(std::string_view urlString, Environment environment)
{
    auto host = hostOf(urlString);
    if (!host)
        return false;
    if (*host == lowered(kStartTimerHost)) {
        if (environment != Environment::helper)
            return false;
        kit::NotificationCenter::defaultCenter().post(OngoingTaskActivityManager::startTaskRequestedNotification());
        return true;
    }
    if (*host == lowered(kStopTimerHost)) {
        if (!userConfirmsStoppingTheTimer())
            return true;
        if (environment == Environment::helper) {
            if (auto manager = runningTimerManager())
                manager->stopRunningActivityWithShowNotification(OngoingTaskActivityManager::StopNotification::Hidden,
                    OngoingTaskActivityManager::StopCause::Manual);
            return true;
        }
        auto request = StopOngoingActivityNotification().makeNotification();
        if (request)
            kit::DistributedNotificationCenter::defaultCenter().post(*request);
        return true;
    }
    return false;
}

void URLHandler::handleGetURLWithEvent(kit::AppleEvent const& event, kit::AppleEvent& replyEvent)
{
    auto url = event.directObject() ? event.directObject()->asText() : std::nullopt;
    if (url && handle(*url, Environment::helper))
        return;
    kit::logInfo("Ignored the link {}", url.value_or("(none)"));
    replyEvent.setParameter(kErrorNumberKeyword, kit::kEventNotHandledError);
}

void URLHandler::registerGetURLHandler()
{
    kit::AppleEventManager::shared().setEventHandler(kit::kInternetEventClass, kit::kGetURLEventID,
        [](kit::AppleEvent const& event, kit::AppleEvent& reply) { handleGetURLWithEvent(event, reply); });
}
