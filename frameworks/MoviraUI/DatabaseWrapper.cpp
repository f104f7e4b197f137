#include "frameworks/MoviraUI/DatabaseWrapper.h"

#include <mutex>
#include <optional>
#include <utility>

#include "frameworks/MoviraDatabase/ErrorLogger.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/SampleData.h"
#include "frameworks/MoviraUI/ActivityWriter.h"
#include "frameworks/MoviraUI/BackupPackage.h"
#include "frameworks/MoviraUI/SyncManager.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/ProcessInfo.h"

namespace {

struct SharedState {
    std::mutex mutex;
    // None until the first access; then the wrapper, or null when it could not be opened or
    // was dropped at quit.
    std::optional<std::shared_ptr<DatabaseWrapper>> instance;
    DatabaseWrapper::IntegrationsSampleDataSourceMaker integrationsMaker;
};

SharedState& shared()
{
    static SharedState state;
    return state;
}

}

std::shared_ptr<DatabaseWrapper> DatabaseWrapper::sharedInstance()
{
    auto& state = shared();
    std::lock_guard lock(state.mutex);
    if (state.instance)
        return *state.instance;
    auto opened = openDefault();
    if (!opened) {
        ErrorLogger::sharedInstance().presentError(PresentableError(opened.error(), __FILE__, __LINE__));
        state.instance = nullptr;
        return nullptr;
    }
    state.instance = *opened;
    return *state.instance;
}

void DatabaseWrapper::setSharedInstance(std::shared_ptr<DatabaseWrapper> wrapper)
{
    std::shared_ptr<DatabaseWrapper> previous;
    {
        auto& state = shared();
        std::lock_guard lock(state.mutex);
        if (state.instance)
            previous = std::move(*state.instance);
        state.instance = std::move(wrapper);
    }
    // The old wrapper goes outside the lock: its writer's last blocks may ask for the instance.
}

void DatabaseWrapper::resetSharedInstanceForTesting()
{
    std::optional<std::shared_ptr<DatabaseWrapper>> previous;
    auto& state = shared();
    std::lock_guard lock(state.mutex);
    previous = std::exchange(state.instance, std::nullopt);
}

kit::Result<std::shared_ptr<DatabaseWrapper>> DatabaseWrapper::openDefault()
{
    auto opened = PotentiallyMutableDatabase::openDefault(PotentiallyMutableDatabase::Recovery::SetAsideDamagedFile);
    if (!opened)
        return opened.error();
    if (opened->setAsideFile)
        kit::logWarning("The damaged database was set aside as {}; a new one was started.", opened->setAsideFile->string());
    return create(opened->database);
}

std::shared_ptr<DatabaseWrapper> DatabaseWrapper::create(std::shared_ptr<PotentiallyMutableDatabase> db)
{
    auto wrapper = std::make_shared<DatabaseWrapper>(Private(), std::move(db));
    kit::NotificationCenter::defaultCenter().addObserver(kFlushRequestedNotification,
        [weak = std::weak_ptr<DatabaseWrapper>(wrapper)](kit::Notification const&) {
            if (auto self = weak.lock())
                self->flushRequested();
        }).disposedBy(wrapper->m_disposeBag);
    return wrapper;
}

DatabaseWrapper::DatabaseWrapper(Private, std::shared_ptr<PotentiallyMutableDatabase> db)
    : m_db(std::move(db))
    , m_activityWriter(ActivityWriter::create(m_db))
    , m_syncManager(SyncManager::create(m_activityWriter))
{
    m_activityWriter->setSyncManager(m_syncManager);
}

DatabaseWrapper::~DatabaseWrapper() = default;

void DatabaseWrapper::flushRequested()
{
    if (kit::isMainThread()) {
        m_activityWriter->flush();
        return;
    }
    kit::MainQueue::async([writer = std::weak_ptr<ActivityWriter>(m_activityWriter)] {
        if (auto self = writer.lock())
            self->flush();
    });
}

kit::Result<std::filesystem::path> DatabaseWrapper::createAutomaticBackup()
{
    auto createdBy = kit::Bundle::main().bundleIdentifier().value_or(kit::ProcessInfo::processName());
    auto package = BackupPackage::createAutomatic(*m_db, kit::Paths::backupsFolder(), createdBy);
    if (!package) {
        kit::logError("The automatic backup failed: {}", package.error().message);
        return package;
    }
    BackupPackage::removeOldAutomaticBackups(kit::Paths::backupsFolder(), kAutomaticBackupsToKeep);
    kit::logInfo("Backed up the database to {}", package->string());
    return package;
}

bool DatabaseWrapper::usingSampleData()
{
    auto wrapper = sharedInstance();
    if (!wrapper)
        return false;
    auto inUse = SampleData::isInUse(*wrapper->db());
    if (!inUse) {
        kit::logOnce("DatabaseWrapper.usingSampleData", kit::LogLevel::Warning,
            "Cannot tell whether the sample data is in use: " + inUse.error().message);
        return false;
    }
    return *inUse;
}

kit::Status DatabaseWrapper::generateSampleDataIfNeeded(std::vector<SampleDataSource> const& sampleDataSources)
{
    return SampleDataGenerator::generateSampleDataIfNeeded(*m_db, sampleDataSources);
}

void DatabaseWrapper::generateAllSampleDataIfNeeded()
{
    auto sources = SampleDataGenerator::defaultSampleDataSources();
    IntegrationsSampleDataSourceMaker maker;
    {
        auto& state = shared();
        std::lock_guard lock(state.mutex);
        maker = state.integrationsMaker;
    }
    if (maker)
        sources.push_back(maker(sampleDataGeneratorConfig().integrationsSampleDataSourceConfig));
    auto generated = generateSampleDataIfNeeded(sources);
    (void)generated;
}

void DatabaseWrapper::setIntegrationsSampleDataSourceMaker(IntegrationsSampleDataSourceMaker maker)
{
    auto& state = shared();
    std::lock_guard lock(state.mutex);
    state.integrationsMaker = std::move(maker);
}
