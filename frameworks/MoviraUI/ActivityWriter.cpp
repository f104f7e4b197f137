#include "frameworks/MoviraUI/ActivityWriter.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/ErrorLogger.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/Predicate.h"
#include "frameworks/MoviraDatabase/RuleSet.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "frameworks/MoviraUI/PostSyncUpdater.h"
#include "frameworks/MoviraUI/SyncManager.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/ProcessInfo.h"
#include "kit/foundation/UUID.h"

namespace {

std::optional<std::string> const kNoText;
std::vector<std::string> const kNoComponents;

struct DetailsView {
    std::optional<std::string> const& windowTitle;
    std::optional<std::string> const& documentPath;
    std::optional<std::string> const& documentTitle;
    std::vector<std::string> const& pathComponents;
    bool isPrivate;
};

// The details of an activity, with a missing details object read as empty details.
DetailsView detailsOf(MVActivity const& activity)
{
    if (auto const& details = activity.details())
        return { details->windowTitle(), details->documentPath(), details->documentTitle(), details->pathComponents(),
            details->isPrivateActivity() };
    return { kNoText, kNoText, kNoText, kNoComponents, false };
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

// Browsers report the page address as the document; it is the activity's web address too.
std::optional<std::string> webAddressOf(std::optional<std::string> const& documentPath)
{
    if (documentPath && (startsWithIgnoringCase(*documentPath, "http://") || startsWithIgnoringCase(*documentPath, "https://")))
        return documentPath;
    return std::nullopt;
}

bool sameExecutable(std::optional<std::filesystem::path> const& path, std::optional<std::string> const& stored)
{
    if (!path || !stored)
        return !path && !stored;
    return path->native() == *stored;
}

bool isStorable(MVActivity const& activity)
{
    return activity.applicationBundleIdentifier() || activity.applicationExecutableURL();
}

}

// The writer's memory of what is already in the database, touched only on the database's serial
// queue: the row of each activity that is still running, the ids of applications and of this
// device, and a batch that failed and waits for the next one.
struct ActivityWriter::QueueState {
    struct Item {
        Record record;
        bool isFinal = false;
    };

    std::unordered_map<std::uint64_t, std::int64_t> rowIDs;
    std::map<std::pair<std::optional<std::string>, std::optional<std::string>>, std::int64_t> applicationIDs;
    std::optional<std::int64_t> deviceID;
    std::vector<Item> unwritten;
    bool failing = false;
    // The projects' rules, reloaded when their change counter moves.
    std::optional<RuleSet> rules;
    std::set<std::string> reportedRuleProblems;

    BatchResult write(PotentiallyMutableDatabase& db, std::vector<Item> items, std::optional<std::string> const& deviceIdentifier);

private:
    static void merge(std::vector<Item>& into, std::vector<Item> items);
};

void ActivityWriter::QueueState::merge(std::vector<Item>& into, std::vector<Item> items)
{
    for (auto& item : items) {
        auto same = std::find_if(into.begin(), into.end(), [&](Item const& other) { return other.record.key == item.record.key; });
        if (same != into.end())
            *same = std::move(item);
        else
            into.push_back(std::move(item));
    }
}

ActivityWriter::BatchResult ActivityWriter::QueueState::write(PotentiallyMutableDatabase& db, std::vector<Item> items,
    std::optional<std::string> const& deviceIdentifier)
{
    std::vector<Item> batch = std::move(unwritten);
    unwritten.clear();
    merge(batch, std::move(items));
    BatchResult result;
    if (batch.empty())
        return result;

    std::unordered_map<std::uint64_t, std::int64_t> newRows;
    std::map<std::pair<std::optional<std::string>, std::optional<std::string>>, std::int64_t> newApplications;
    std::optional<std::int64_t> newDevice;
    result.status = db.mutate([&](DatabaseMutator& mutator) -> kit::Status {
        if (auto generation = RuleSet::storedGeneration(mutator); !generation) {
            return generation.error();
        } else if (!rules || rules->generation() != *generation) {
            auto loaded = RuleSet::load(mutator);
            if (!loaded)
                return loaded.error();
            rules = std::move(loaded).value();
            for (auto const& problem : rules->problems()) {
                if (reportedRuleProblems.insert(problem.message).second)
                    kit::logWarning("The rule of project {} matches nothing: {}", problem.projectID, problem.message);
            }
        }
        std::optional<std::int64_t> device = deviceID;
        if (!device && deviceIdentifier) {
            auto found = mutator.findOrInsertDevice(*deviceIdentifier, kit::ProcessInfo::hostName());
            if (!found)
                return found.error();
            device = newDevice = found->id;
        }
        for (auto const& item : batch) {
            auto const& record = item.record;
            if (auto row = rowIDs.find(record.key); row != rowIDs.end()) {
                // A row the user deleted meanwhile stays deleted: the update then changes nothing.
                auto updated = mutator.extendAppActivity(row->second, record.activity.end, record.activity.isFullscreen);
                if (!updated)
                    return updated.error();
                continue;
            }
            auto identity = std::make_pair(record.bundleIdentifier, record.executable);
            std::int64_t applicationID = 0;
            if (auto known = applicationIDs.find(identity); known != applicationIDs.end()) {
                applicationID = known->second;
            } else if (auto added = newApplications.find(identity); added != newApplications.end()) {
                applicationID = added->second;
            } else {
                auto application = mutator.findOrInsertApplication(
                    { .bundleIdentifier = record.bundleIdentifier, .executable = record.executable, .title = record.applicationTitle });
                if (!application)
                    return application.error();
                applicationID = newApplications[identity] = application->id;
            }
            AppActivity activity = record.activity;
            activity.applicationID = applicationID;
            activity.deviceID = device;
            activity.projectID = rules->projectFor(applicationID,
                { record.applicationTitle, record.bundleIdentifier, activity.windowTitle, activity.documentPath, activity.url,
                    &activity.pathComponents });
            auto inserted = mutator.insertAppActivity(activity);
            if (!inserted)
                return inserted.error();
            newRows[record.key] = inserted->id;
        }
        return {};
    });

    if (!result.status) {
        // Ids remembered from earlier batches may be what fails (the main program removed an
        // application): the next attempt looks them up again.
        applicationIDs.clear();
        deviceID.reset();
        if (batch.size() > kMaximumUnwrittenActivities)
            batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(batch.size() - kMaximumUnwrittenActivities));
        unwritten = std::move(batch);
        if (!failing)
            ErrorLogger::sharedInstance().presentError(PresentableError(result.status.error(), __FILE__, __LINE__));
        else
            kit::logWarning("Recorded activities still cannot be written: {}", result.status.error().message);
        failing = true;
        return result;
    }

    failing = false;
    if (newDevice)
        deviceID = newDevice;
    applicationIDs.merge(newApplications);
    rowIDs.merge(newRows);
    for (auto const& item : batch) {
        if (item.isFinal)
            rowIDs.erase(item.record.key);
        if (!result.latestEnd || item.record.activity.end > *result.latestEnd)
            result.latestEnd = item.record.activity.end;
    }
    result.writtenActivities = batch.size();
    return result;
}

std::shared_ptr<ActivityWriter> ActivityWriter::create(std::shared_ptr<PotentiallyMutableDatabase> db)
{
    return std::make_shared<ActivityWriter>(Private(), std::move(db));
}

ActivityWriter::ActivityWriter(Private, std::shared_ptr<PotentiallyMutableDatabase> db)
    : m_db(std::move(db))
    , m_maximumGap(maximumGapForTickInterval(1.0))
    , m_queueState(std::make_shared<QueueState>())
{
    KIT_ASSERT(m_db, "an activity writer needs a database");
}

ActivityWriter::~ActivityWriter() = default;

double ActivityWriter::maximumGapForTickInterval(double interval)
{
    return std::max(interval * 1.5, interval + 1.0);
}

void ActivityWriter::setOngoingTaskActivityManager(std::shared_ptr<OngoingTaskActivityManager> manager)
{
    m_ongoingTaskActivityManager = std::move(manager);
}

void ActivityWriter::setPostSyncUpdater(std::shared_ptr<PostSyncUpdater> updater)
{
    m_postSyncUpdater = std::move(updater);
}

bool ActivityWriter::continues(MVActivity const& activity, kit::Date date) const
{
    if (!m_current || date < m_current->lastTick || date.timeIntervalSince(m_current->lastTick) > m_maximumGap)
        return false;
    auto const& record = m_current->record;
    auto const& stored = record.activity;
    auto details = detailsOf(activity);
    return activity.applicationBundleIdentifier() == record.bundleIdentifier
        && sameExecutable(activity.applicationExecutableURL(), record.executable)
        && details.windowTitle == stored.windowTitle
        && details.documentPath == stored.documentPath
        && details.documentTitle == stored.documentTitle
        && details.pathComponents == stored.pathComponents
        && details.isPrivate == stored.isPrivate;
}

void ActivityWriter::recordActivity(MVActivity const& activity, kit::Date date)
{
    KIT_ASSERT(kit::isMainThread(), "the activity writer belongs to the main thread");
    if (!isStorable(activity) || isExcluded(activity)) {
        recordNothing(date);
        return;
    }
    if (continues(activity, date)) {
        auto& stored = m_current->record.activity;
        stored.end = date;
        stored.isFullscreen = stored.isFullscreen || activity.isFullscreen();
        m_current->lastTick = date;
        m_current->changedSinceFlush = true;
        return;
    }
    endCurrentActivity(date);
    startCurrent(activity, date);
}

bool ActivityWriter::isExcluded(MVActivity const& activity)
{
    auto text = HelperPreferences::sharedInstance()->getString(HelperPreferences::kExclusionsPredicateKey);
    if (text != m_exclusion.text) {
        m_exclusion.text = text;
        m_exclusion.predicate.reset();
        if (text) {
            // Reported once per stored text, not at every tick; a rule that does not parse
            // excludes nothing.
            auto parsed = Predicate::parse(*text);
            if (!parsed) {
                kit::logWarning("The exclusion rule cannot be read and excludes nothing: {}", parsed.error().message);
            } else {
                m_exclusion.predicate.emplace(*parsed);
                for (auto const& problem : m_exclusion.predicate->problems())
                    kit::logWarning("A part of the exclusion rule matches nothing: {}", problem);
            }
        }
    }
    if (!m_exclusion.predicate)
        return false;
    auto details = detailsOf(activity);
    std::optional<std::string> applicationTitle;
    if (auto const& application = activity.application())
        applicationTitle = application->localizedName();
    auto url = webAddressOf(details.documentPath);
    return m_exclusion.predicate->evaluate({ applicationTitle, activity.applicationBundleIdentifier(), details.windowTitle,
        details.documentPath, url, &details.pathComponents });
}

void ActivityWriter::recordNothing(kit::Date date)
{
    KIT_ASSERT(kit::isMainThread(), "the activity writer belongs to the main thread");
    endCurrentActivity(date);
}

void ActivityWriter::endCurrentActivity(kit::Date date)
{
    if (!m_current)
        return;
    auto lastTick = m_current->lastTick;
    bool isWithinGap = date >= lastTick && date.timeIntervalSince(lastTick) <= m_maximumGap;
    setCurrentEnd(isWithinGap ? date : lastTick);
    closeCurrent();
}

void ActivityWriter::cutCurrentActivity(kit::Date date)
{
    if (!m_current)
        return;
    if (date >= m_current->lastTick) {
        endCurrentActivity(date);
        return;
    }
    setCurrentEnd(std::max(m_current->record.activity.start, date));
    closeCurrent();
}

void ActivityWriter::setCurrentEnd(kit::Date end)
{
    auto& stored = m_current->record.activity;
    if (end == stored.end)
        return;
    stored.end = end;
    m_current->changedSinceFlush = true;
}

void ActivityWriter::closeCurrent()
{
    auto current = std::move(*m_current);
    m_current.reset();
    bool isEmpty = current.record.activity.end == current.record.activity.start;
    if (isEmpty && !current.everFlushed)
        return;
    // Written even when unchanged since the last batch: the batch then forgets its row.
    m_closed.push_back(std::move(current.record));
}

void ActivityWriter::startCurrent(MVActivity const& activity, kit::Date date)
{
    auto details = detailsOf(activity);
    Current current;
    current.record.key = m_nextKey++;
    current.record.bundleIdentifier = activity.applicationBundleIdentifier();
    if (auto const& executable = activity.applicationExecutableURL())
        current.record.executable = executable->native();
    if (auto const& application = activity.application())
        current.record.applicationTitle = application->localizedName();
    auto& stored = current.record.activity;
    stored.start = date;
    stored.end = date;
    stored.windowTitle = details.windowTitle;
    stored.documentPath = details.documentPath;
    stored.documentTitle = details.documentTitle;
    stored.url = webAddressOf(details.documentPath);
    stored.pathComponents = details.pathComponents;
    stored.isPrivate = details.isPrivate;
    stored.isFullscreen = activity.isFullscreen();
    current.lastTick = date;
    m_current = std::move(current);
    deviceIdentifier();
}

std::optional<std::string> const& ActivityWriter::deviceIdentifier()
{
    if (m_deviceIdentifierRead)
        return m_deviceIdentifier;
    m_deviceIdentifierRead = true;
    auto preferences = HelperPreferences::sharedInstance();
    auto stored = preferences->getString(kDeviceIdentifierKey);
    if (stored && kit::UUID::parse(*stored)) {
        m_deviceIdentifier = stored;
        return m_deviceIdentifier;
    }
    m_deviceIdentifier = kit::UUID().uuidString();
    preferences->setString(*m_deviceIdentifier, kDeviceIdentifierKey);
    return m_deviceIdentifier;
}

void ActivityWriter::flushIfDue(kit::Date now)
{
    if (!m_lastFlush) {
        m_lastFlush = now;
        return;
    }
    if (now < *m_lastFlush || now.timeIntervalSince(*m_lastFlush) >= kFlushInterval)
        flush();
}

void ActivityWriter::flush(std::function<void(kit::Status)> completion)
{
    KIT_ASSERT(kit::isMainThread(), "the activity writer belongs to the main thread");
    std::vector<QueueState::Item> items;
    items.reserve(m_closed.size() + 1);
    for (auto& record : m_closed)
        items.push_back({ std::move(record), true });
    m_closed.clear();
    if (m_current && m_current->changedSinceFlush) {
        items.push_back({ m_current->record, false });
        m_current->changedSinceFlush = false;
        m_current->everFlushed = true;
    }
    m_lastFlush = kit::Date::now();
    ++m_batchesInFlight;

    auto deviceIdentifier = m_deviceIdentifier;
    m_db->queue()->async([state = m_queueState, db = m_db, items = std::move(items), deviceIdentifier,
                             weak = weak_from_this(), completion = std::move(completion)]() mutable {
        auto result = state->write(*db, std::move(items), deviceIdentifier);
        kit::MainQueue::async([weak, result = std::move(result), completion = std::move(completion)] {
            if (auto self = weak.lock()) {
                --self->m_batchesInFlight;
                if (self->onBatchWritten)
                    self->onBatchWritten(result);
            }
            if (completion)
                completion(result.status);
        });
    });
}

void ActivityWriter::flushAndSync()
{
    auto finished = [weak = weak_from_this()](kit::Status const&) {
        auto self = weak.lock();
        kit::NotificationCenter::defaultCenter().post(kFlushAndSyncFinishedNotification, self.get());
    };
    if (auto syncManager = m_syncManager.lock()) {
        syncManager->syncNow(std::move(finished));
        return;
    }
    flush(std::move(finished));
}

void ActivityWriter::runPostSyncUpdater(std::function<void(kit::Result<kit::Value>)> completion)
{
    if (!m_postSyncUpdater) {
        kit::MainQueue::async([completion = std::move(completion)] { completion(kit::Value()); });
        return;
    }
    m_postSyncUpdater->updateAfterSync([completion = std::move(completion)](kit::Result<kit::Value> result) {
        kit::MainQueue::async([completion, result = std::move(result)] { completion(result); });
    });
}

std::optional<AppActivity> ActivityWriter::currentActivity() const
{
    if (!m_current)
        return std::nullopt;
    return m_current->record.activity;
}

std::size_t ActivityWriter::unflushedActivityCount() const
{
    return m_closed.size() + (m_current && m_current->changedSinceFlush ? 1 : 0);
}
