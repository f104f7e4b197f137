#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivity.h"
#include "frameworks/MoviraDatabase/CompiledPredicate.h"
#include "frameworks/MoviraUI/SyncManagerDataSource.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/Value.h"

class MVActivity;
class OngoingTaskActivityManager;
class PostSyncUpdater;
class PotentiallyMutableDatabase;
class SyncManager;

// Turns the tracking loop's ticks into app activities in the database. Consecutive ticks that
// see the same activity (application, window title, document path and title, path components,
// private flag) extend one app activity; anything else ends it and starts the next one at that
// tick, so that activities follow each other without holes. A tick that comes later than the
// maximum gap after the one before (the machine slept, the loop was paused) ends the activity at
// its last tick instead.
//
// Changes are written in batches, each one mutation (one transaction) on the database's serial
// queue, at least every kFlushInterval seconds and at once when asked (shutdown, pause, a flush
// request). The activity that is still running is written with the end it has so far, so a
// crash loses at most what came after the last batch, and the main thread never waits for the
// database. An activity that the exclusion rule (HelperPreferences::exclusionsPredicate, read
// at every tick, so that the main program's change counts from the next one) matches counts as
// nothing seen; a new activity takes its project from the projects' rules. Owned by the
// database wrapper; used on the main thread.
class ActivityWriter : public SyncManagerDataSource, public std::enable_shared_from_this<ActivityWriter> {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr auto kFlushAndSyncFinishedNotification = "ActivityWriter.flushAndSyncFinishedNotification";
    static constexpr double kFlushInterval = 10.0;
    // The machine's identifier in the tracker's settings, made on the first recorded activity.
    static constexpr auto kDeviceIdentifierKey = "ActivityWriter_deviceIdentifier";
    // Activities waiting for a database that keeps refusing them; beyond this the oldest go.
    static constexpr std::size_t kMaximumUnwrittenActivities = 10000;

    static std::shared_ptr<ActivityWriter> create(std::shared_ptr<PotentiallyMutableDatabase> db);
    ActivityWriter(Private, std::shared_ptr<PotentiallyMutableDatabase> db);
    ~ActivityWriter();
    ActivityWriter(ActivityWriter const&) = delete;
    ActivityWriter& operator=(ActivityWriter const&) = delete;

    std::shared_ptr<PotentiallyMutableDatabase> const& db() const { return m_db; }

    // The longest pause between two ticks that still continues an activity: one and a half
    // intervals, and at least one interval and a second, so that a late timer loses no time.
    static double maximumGapForTickInterval(double interval);
    double maximumGap() const { return m_maximumGap; }
    void setMaximumGap(double seconds) { m_maximumGap = seconds; }

    // One tick that saw `activity` at `date`. An activity whose application has neither a
    // bundle identifier nor an executable cannot be stored and counts as nothing seen.
    void recordActivity(MVActivity const& activity, kit::Date date);
    // One tick that saw nothing to record: the running activity ends at `date`.
    void recordNothing(kit::Date date);
    // Ends the running activity at `date`, or at its last tick when `date` lies more than the
    // maximum gap after it or before it (the clock was set back).
    void endCurrentActivity(kit::Date date);
    // Ends the running activity at `date` even when that lies before its last tick (the user
    // left at that moment), though never before its start. An activity cut to nothing is
    // dropped when it was never written.
    void cutCurrentActivity(kit::Date date);

    // Writes a batch when the last one is kFlushInterval or more ago.
    void flushIfDue(kit::Date now);
    // Writes everything recorded so far in one batch. The completion runs on the main queue once
    // that batch (and every batch before it) is in the database, or has failed.
    void flush(std::function<void(kit::Status)> completion = {}) override;
    // Flushes, lets the sync manager sync (which runs the post-sync updater), then posts
    // kFlushAndSyncFinishedNotification on the default centre, on the main thread.
    void flushAndSync();

    // Runs the installed post-sync updater and hands its result on unchanged, on the main
    // queue; without an updater the completion gets an empty success value.
    void runPostSyncUpdater(std::function<void(kit::Result<kit::Value>)> completion) override;

    // The running timer; the database wrapper's owner installs it.
    std::shared_ptr<OngoingTaskActivityManager> const& ongoingTaskActivityManager() const { return m_ongoingTaskActivityManager; }
    void setOngoingTaskActivityManager(std::shared_ptr<OngoingTaskActivityManager> manager);
    std::shared_ptr<PostSyncUpdater> const& postSyncUpdater() const { return m_postSyncUpdater; }
    void setPostSyncUpdater(std::shared_ptr<PostSyncUpdater> updater);
    void setSyncManager(std::weak_ptr<SyncManager> syncManager) { m_syncManager = std::move(syncManager); }

    // The activity being extended, as it would be written now (its application id unset).
    std::optional<AppActivity> currentActivity() const;
    // Activities recorded and not yet handed to a batch (the running one included when changed).
    std::size_t unflushedActivityCount() const;
    // Batches handed to the database queue whose completion has not come back yet.
    int batchesInFlight() const { return m_batchesInFlight; }

    // What one written batch contained, for diagnostics and tests.
    struct BatchResult {
        kit::Status status;
        // Activities the batch inserted or updated.
        std::size_t writtenActivities = 0;
        // The latest end date the batch wrote.
        std::optional<kit::Date> latestEnd;
    };
    // Called on the main queue after every batch.
    std::function<void(BatchResult const&)> onBatchWritten;

    // One activity as a batch writes it: a local key (stable while the activity runs), the
    // application's identity and the activity's values.
    struct Record {
        std::uint64_t key = 0;
        std::optional<std::string> bundleIdentifier;
        std::optional<std::string> executable;
        std::optional<std::string> applicationTitle;
        AppActivity activity;
    };
    struct QueueState;

private:
    struct Current {
        Record record;
        kit::Date lastTick;
        bool changedSinceFlush = true;
        bool everFlushed = false;
    };

    bool continues(MVActivity const& activity, kit::Date date) const;
    bool isExcluded(MVActivity const& activity);
    void setCurrentEnd(kit::Date end);
    void closeCurrent();
    void startCurrent(MVActivity const& activity, kit::Date date);
    std::optional<std::string> const& deviceIdentifier();

    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    double m_maximumGap;
    std::uint64_t m_nextKey = 1;
    std::optional<Current> m_current;
    std::vector<Record> m_closed;
    std::optional<kit::Date> m_lastFlush;
    int m_batchesInFlight = 0;
    std::optional<std::string> m_deviceIdentifier;
    bool m_deviceIdentifierRead = false;
    std::shared_ptr<QueueState> m_queueState;
    std::shared_ptr<OngoingTaskActivityManager> m_ongoingTaskActivityManager;
    std::shared_ptr<PostSyncUpdater> m_postSyncUpdater;
    std::weak_ptr<SyncManager> m_syncManager;
    // The exclusion rule as last read: its stored text and, when that parses, its compiled form.
    struct Exclusion {
        std::optional<std::string> text;
        std::optional<CompiledPredicate> predicate;
    };
    Exclusion m_exclusion;
};
