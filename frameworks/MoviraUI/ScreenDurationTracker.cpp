#include "frameworks/MoviraUI/ScreenDurationTracker.h"

#include <algorithm>

#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"

ScreenDurationTracker::ScreenDurationTracker(std::string screenName)
    : m_screenName(std::move(screenName))
{
}

void ScreenDurationTracker::startTracking()
{
    if (m_start || m_ended)
        return;
    m_start = kit::Date::now();
}

void ScreenDurationTracker::endTracking()
{
    if (!m_start || m_ended)
        return;
    m_ended = true;
    double duration = std::max(0.0, kit::Date::now().timeIntervalSince(*m_start));
    AnalyticsWrapper::logEvent(kEvent,
        AnalyticsWrapper::Attributes { { kScreenNameAttribute, m_screenName },
            { kDurationAttribute, AnalyticsWrapper::roundNumberToLogScale(duration) } });
}
