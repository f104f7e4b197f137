#pragma once

#include <memory>
#include <optional>

#include "kit/foundation/Date.h"

class ActivityWriter;
class InfoLoggerCallDetector;
class InfoLoggerExtractor;
class InfoLoggerPresenter;
class MVActivity;

namespace kit {
class Timer;
}

// The tracking loop. While tracking is on, a timer ticks every trackingInterval seconds (a
// setting, 1 s by default); each tick makes one request of the extractor (the current activity
// with its details, the call detector updated from it) and hands the activity to the activity
// writer it was given. When keyboard and pointer have rested longer than the idle
// threshold and no call runs, the user is away: with the "suspend tracking upon idle" setting
// (on by default) the time since the last input is not recorded, the loop stops appearing
// active until the user is back, and with "ask for task after idle" it then posts
// kAskForTaskAfterIdleNotification with the span the user was away. One shared instance; main
// thread. The presenter, extractor, call detector and writer are held weakly.
class InfoLogger : public std::enable_shared_from_this<InfoLogger> {
    struct Private {
        explicit Private() = default;
    };

public:
    // Tracker settings, read each time tracking is switched on.
    static constexpr auto kTrackingIntervalKey = "InfoLogger_trackingInterval";
    static constexpr double kDefaultTrackingInterval = 1.0;
    static constexpr double kMinimumTrackingInterval = 0.25;
    static constexpr double kMaximumTrackingInterval = 60.0;
    static constexpr auto kIdleThresholdKey = "InfoLogger_idleThreshold";
    static constexpr double kDefaultIdleThreshold = 300.0;

    // Posted on the default centre when the user is back after an absence that was not
    // recorded, while both idle settings are on; the user info holds the dates of the absence.
    static constexpr auto kAskForTaskAfterIdleNotification = "InfoLogger.askForTaskAfterIdleNotification";
    static constexpr auto kIdleStartKey = "idleStart";
    static constexpr auto kIdleEndKey = "idleEnd";

    static std::shared_ptr<InfoLogger> sharedInstance();
    // Stops the shared loop and forgets it.
    static void resetSharedInstanceForTesting();
    static std::shared_ptr<InfoLogger> create();
    explicit InfoLogger(Private);
    ~InfoLogger();
    InfoLogger(InfoLogger const&) = delete;
    InfoLogger& operator=(InfoLogger const&) = delete;

    std::shared_ptr<InfoLoggerPresenter> presenter() const { return m_presenter.lock(); }
    void setPresenter(std::weak_ptr<InfoLoggerPresenter> presenter) { m_presenter = std::move(presenter); }
    std::shared_ptr<InfoLoggerExtractor> infoExtractor() const { return m_infoExtractor.lock(); }
    void setInfoExtractor(std::weak_ptr<InfoLoggerExtractor> extractor) { m_infoExtractor = std::move(extractor); }
    std::shared_ptr<InfoLoggerCallDetector> callDetector() const { return m_callDetector.lock(); }
    void setCallDetector(std::weak_ptr<InfoLoggerCallDetector> detector) { m_callDetector = std::move(detector); }
    // Where the ticks are written (the database wrapper's writer); without one nothing is.
    std::shared_ptr<ActivityWriter> activityWriter() const { return m_activityWriter.lock(); }
    void setActivityWriter(std::weak_ptr<ActivityWriter> writer) { m_activityWriter = std::move(writer); }

    // False pauses the loop: the running activity ends now, is written at once, and nothing is
    // recorded until tracking is switched on again. Off until the program switches it on.
    bool shouldTrack() const { return m_shouldTrack; }
    void setShouldTrack(bool shouldTrack);
    // Tracking, and the user is not away.
    bool appearsActive() const { return m_shouldTrack && !m_awaySince && !m_isShuttingDown; }
    // Since when the user is away, while the absence is not being recorded.
    std::optional<kit::Date> awaySince() const { return m_awaySince; }

    // The user opened the status menu: they are at the computer.
    void statusItemClicked();

    // Stops ticking, ends the running activity now and lets the writer flush and sync, after
    // which it posts ActivityWriter::kFlushAndSyncFinishedNotification. False when there is
    // no database to write to, and so nothing to wait for.
    bool prepareForShutdown();

    double trackingInterval() const { return m_trackingInterval; }
    double idleThreshold() const { return m_idleThreshold; }

    // One tick, as the timer runs it.
    void performTick();
    // The activity of the last tick (the loop owns it until the next one).
    std::shared_ptr<MVActivity> const& lastActivity() const { return m_lastActivity; }

private:
    void readSettings();
    void startTimer();
    // Whether the user is away (and the tick records nothing); moves in and out of the absence.
    bool updateAwayState(kit::Date now, bool inCall, ActivityWriter* writer);
    void appearanceMayHaveChanged(bool appearedActive);

    std::weak_ptr<InfoLoggerPresenter> m_presenter;
    std::weak_ptr<InfoLoggerExtractor> m_infoExtractor;
    std::weak_ptr<InfoLoggerCallDetector> m_callDetector;
    std::weak_ptr<ActivityWriter> m_activityWriter;
    bool m_shouldTrack = false;
    bool m_isShuttingDown = false;
    double m_trackingInterval = kDefaultTrackingInterval;
    double m_idleThreshold = kDefaultIdleThreshold;
    double m_maximumGap;
    std::optional<kit::Date> m_awaySince;
    std::optional<kit::Date> m_lastStatusItemClick;
    std::shared_ptr<MVActivity> m_lastActivity;
    std::shared_ptr<kit::Timer> m_timer;
};
