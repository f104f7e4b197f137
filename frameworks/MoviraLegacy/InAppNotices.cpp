#include "frameworks/MoviraLegacy/InAppNotices.h"

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/foundation/Log.h"

InAppNotices& InAppNotices::shared()
{
    static InAppNotices instance;
    return instance;
}

bool InAppNotices::noticesDisabled(MainAppPreferences const& preferences)
{
    return preferences.getBool(kNoticesDisabledKey).value_or(false);
}

void InAppNotices::checkForNotices()
{
    ++m_checkCount;
    kit::logInfo("In-app notices of {} are not fetched: this build knows no notice server", m_noticesURL.value_or("(no address)"));
}

void InAppNotices::resetForTesting()
{
    *this = InAppNotices();
}
