#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frameworks/MoviraUI/SampleDataGenerator.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Result.h"

class ActivityWriter;
class PotentiallyMutableDatabase;
class SyncManager;

// The programs' handle on the activity database: the database itself, the activity writer the
// tracking loop records through, and the sync manager. The shared instance is created on its
// first access over the database in the data folder (none when that database cannot be opened)
// and set to none when the program quits. It flushes the writer whenever someone posts
// kFlushRequestedNotification on the default centre. The accessors may be used from any thread.
class DatabaseWrapper : public std::enable_shared_from_this<DatabaseWrapper> {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr auto kFlushRequestedNotification = "DatabaseWrapper.FlushRequestedNotification";
    static std::string FlushRequestedNotification() { return kFlushRequestedNotification; }
    // Automatic backups kept in the backups folder; older ones are removed.
    static constexpr std::size_t kAutomaticBackupsToKeep = 5;

    // Opens the database on first access; none when it cannot be opened (the error is
    // presented once) or after setSharedInstance(nullptr).
    static std::shared_ptr<DatabaseWrapper> sharedInstance();
    static void setSharedInstance(std::shared_ptr<DatabaseWrapper> wrapper);
    // Forgets the shared instance, so that the next access opens the database again.
    static void resetSharedInstanceForTesting();

    // A wrapper over the database in the data folder: a damaged file is set aside and a fresh
    // database takes its place.
    static kit::Result<std::shared_ptr<DatabaseWrapper>> openDefault();
    static std::shared_ptr<DatabaseWrapper> create(std::shared_ptr<PotentiallyMutableDatabase> db);
    DatabaseWrapper(Private, std::shared_ptr<PotentiallyMutableDatabase> db);
    ~DatabaseWrapper();
    DatabaseWrapper(DatabaseWrapper const&) = delete;
    DatabaseWrapper& operator=(DatabaseWrapper const&) = delete;

    std::shared_ptr<PotentiallyMutableDatabase> const& db() const { return m_db; }
    std::shared_ptr<ActivityWriter> const& activityWriter() const { return m_activityWriter; }
    std::shared_ptr<SyncManager> const& syncManager() const { return m_syncManager; }

    // A backup package of the database in the backups folder (see BackupPackage), keeping the
    // kAutomaticBackupsToKeep newest automatic ones. Safe to call from any thread.
    kit::Result<std::filesystem::path> createAutomaticBackup();

    // True while the shared wrapper's database holds the sample data of a first start and no app
    // activity or time entry of the user's own; false without a shared wrapper or when the
    // database cannot answer.
    static bool usingSampleData();

    // Generates whatever sample data the sources still find missing (SampleDataGenerator).
    kit::Status generateSampleDataIfNeeded(std::vector<SampleDataSource> const& sampleDataSources);
    // The default sources followed by the integrations' source when one is installed; an error
    // is dropped.
    void generateAllSampleDataIfNeeded();

    // Makes the integrations' sample-data source from its part of sampleDataGeneratorConfig();
    // installed by the integrations framework, none by default.
    using IntegrationsSampleDataSourceMaker = std::function<SampleDataSource(IntegrationsSampleDataSourceConfig const&)>;
    static void setIntegrationsSampleDataSourceMaker(IntegrationsSampleDataSourceMaker maker);

private:
    void flushRequested();

    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    std::shared_ptr<ActivityWriter> m_activityWriter;
    std::shared_ptr<SyncManager> m_syncManager;
    kit::DisposeBag m_disposeBag;
};
