#include "frameworks/MoviraUI/InfoLogger.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "frameworks/MoviraUI/ActivityWriter.h"
#include "frameworks/MoviraUI/InfoLoggerCallDetector.h"
#include "frameworks/MoviraUI/InfoLoggerExtractor.h"
#include "frameworks/MoviraUI/InfoLoggerPresenter.h"
#include "kit/desktop/UserInput.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Timer.h"

namespace {

std::mutex g_sharedMutex;
std::shared_ptr<InfoLogger> g_shared;

}

std::shared_ptr<InfoLogger> InfoLogger::sharedInstance()
{
    std::lock_guard lock(g_sharedMutex);
    if (!g_shared)
        g_shared = create();
    return g_shared;
}

void InfoLogger::resetSharedInstanceForTesting()
{
    std::shared_ptr<InfoLogger> previous;
    {
        std::lock_guard lock(g_sharedMutex);
        previous = std::move(g_shared);
    }
}

std::shared_ptr<InfoLogger> InfoLogger::create()
{
    return std::make_shared<InfoLogger>(Private());
}

InfoLogger::InfoLogger(Private)
    : m_maximumGap(ActivityWriter::maximumGapForTickInterval(kDefaultTrackingInterval))
{
}

InfoLogger::~InfoLogger()
{
    if (m_timer)
        m_timer->invalidate();
}

void InfoLogger::readSettings()
{
    auto preferences = HelperPreferences::sharedInstance();
    auto interval = preferences->getDouble(kTrackingIntervalKey);
    m_trackingInterval = interval && std::isfinite(*interval) && *interval > 0
        ? std::clamp(*interval, kMinimumTrackingInterval, kMaximumTrackingInterval)
        : kDefaultTrackingInterval;
    auto threshold = preferences->getDouble(kIdleThresholdKey);
    m_idleThreshold = threshold && std::isfinite(*threshold) && *threshold > 0 ? *threshold : kDefaultIdleThreshold;
    m_maximumGap = ActivityWriter::maximumGapForTickInterval(m_trackingInterval);
}

void InfoLogger::startTimer()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer = kit::Timer::scheduled(m_trackingInterval, kit::Timer::Repeats::Yes, [weak = weak_from_this()](kit::Timer&) {
        if (auto self = weak.lock())
            self->performTick();
    });
}

void InfoLogger::setShouldTrack(bool shouldTrack)
{
    KIT_ASSERT(kit::isMainThread(), "the tracking loop belongs to the main thread");
    if (shouldTrack == m_shouldTrack)
        return;
    bool appearedActive = appearsActive();
    m_shouldTrack = shouldTrack;
    m_awaySince.reset();
    if (shouldTrack) {
        readSettings();
        if (!m_isShuttingDown)
            startTimer();
    } else {
        if (m_timer)
            m_timer->invalidate();
        m_timer.reset();
        if (auto writer = m_activityWriter.lock()) {
            writer->endCurrentActivity(kit::Date::now());
            writer->flush();
        }
    }
    appearanceMayHaveChanged(appearedActive);
}

void InfoLogger::statusItemClicked()
{
    m_lastStatusItemClick = kit::Date::now();
}

bool InfoLogger::prepareForShutdown()
{
    KIT_ASSERT(kit::isMainThread(), "the tracking loop belongs to the main thread");
    bool appearedActive = appearsActive();
    m_isShuttingDown = true;
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
    appearanceMayHaveChanged(appearedActive);
    auto writer = m_activityWriter.lock();
    if (!writer)
        return false;
    if (m_shouldTrack && !m_awaySince)
        writer->endCurrentActivity(kit::Date::now());
    writer->flushAndSync();
    return true;
}

void InfoLogger::performTick()
{
    if (!m_shouldTrack || m_isShuttingDown)
        return;
    auto now = kit::Date::now();
    auto extractor = m_infoExtractor.lock();
    auto detector = m_callDetector.lock();
    auto tick = extractor ? extractor->captureTick(detector.get()) : InfoLoggerExtractor::withCallStatus(nullptr, detector.get());
    bool inCall = tick.hasRunningCall;
    m_lastActivity = std::move(tick.activity);

    auto writer = m_activityWriter.lock();
    if (writer)
        writer->setMaximumGap(m_maximumGap);
    if (!updateAwayState(now, inCall, writer.get()) && writer) {
        if (m_lastActivity)
            writer->recordActivity(*m_lastActivity, now);
        else
            writer->recordNothing(now);
    }
    if (writer)
        writer->flushIfDue(now);
}

bool InfoLogger::updateAwayState(kit::Date now, bool inCall, ActivityWriter* writer)
{
    double idle = kit::desktop::secondsSinceLastUserInput();
    if (m_lastStatusItemClick && *m_lastStatusItemClick <= now)
        idle = std::min(idle, now.timeIntervalSince(*m_lastStatusItemClick));
    bool isBeyondThreshold = idle > m_idleThreshold && !inCall;

    if (!m_awaySince) {
        if (!isBeyondThreshold || !HelperPreferences::sharedInstance()->shouldSuspendTrackingUponIdle())
            return false;
        bool appearedActive = appearsActive();
        m_awaySince = now.addingTimeInterval(-idle);
        // The user left at their last input: what came after it is not work time.
        if (writer)
            writer->cutCurrentActivity(*m_awaySince);
        appearanceMayHaveChanged(appearedActive);
        return true;
    }
    if (isBeyondThreshold)
        return true;

    bool appearedActive = appearsActive();
    auto since = *m_awaySince;
    m_awaySince.reset();
    auto back = std::max(since, now.addingTimeInterval(-std::max(0.0, idle)));
    auto preferences = HelperPreferences::sharedInstance();
    if (preferences->shouldSuspendTrackingUponIdle() && preferences->shouldAskForTaskAfterIdle()) {
        kit::Value::Dictionary info { { kIdleStartKey, since }, { kIdleEndKey, back } };
        kit::NotificationCenter::defaultCenter().post(kAskForTaskAfterIdleNotification, this, kit::Value(std::move(info)));
    }
    appearanceMayHaveChanged(appearedActive);
    return false;
}

void InfoLogger::appearanceMayHaveChanged(bool appearedActive)
{
    if (appearedActive == appearsActive())
        return;
    if (auto presenter = m_presenter.lock())
        presenter->updateStatusItemTransparency();
}
