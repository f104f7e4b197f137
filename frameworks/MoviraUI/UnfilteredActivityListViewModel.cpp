#include "frameworks/MoviraUI/UnfilteredActivityListViewModel.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>

#include "frameworks/MoviraDatabase/Application.h"
#include "frameworks/MoviraDatabase/ObserveNotifications.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/ActivityKeywords.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManagerUpdatedNotification.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/rx/Create.h"

namespace {

// The main program's hidden keywords now and after each change of the setting.
kit::rx::Observable<std::vector<std::string>> storedIgnoredKeywords()
{
    return kit::rx::Observable<std::vector<std::string>>::create([](kit::rx::Observer<std::vector<std::string>> const& observer) {
        auto preferences = MainAppPreferences::sharedInstance();
        observer.onNext(preferences->ignoredAppActivityKeywords());
        auto defaults = preferences->defaults();
        if (!defaults)
            return kit::Disposable();
        return defaults->observe(MainAppPreferences::kIgnoredAppActivityKeywordsKey,
            [observer, preferences](kit::Value const&) { observer.onNext(preferences->ignoredAppActivityKeywords()); });
    });
}

// Whether a window title has one of the hidden keywords among its keywords, the words the
// keyword review list shows and hides; each distinct title is looked at once.
class KeywordMatcher {
public:
    explicit KeywordMatcher(std::vector<std::string> const& keywords)
    {
        for (auto const& keyword : keywords) {
            for (auto& word : appActivityKeywords(keyword))
                m_keywords.insert(std::move(word));
        }
    }
    bool isEmpty() const { return m_keywords.empty(); }
    bool holdsKeyword(AppActivity const& activity)
    {
        if (!activity.windowTitle || activity.windowTitle->empty())
            return false;
        auto [known, inserted] = m_answers.try_emplace(*activity.windowTitle, false);
        if (inserted) {
            auto words = appActivityKeywords(*activity.windowTitle);
            known->second = std::any_of(words.begin(), words.end(), [&](auto const& word) { return m_keywords.contains(word); });
        }
        return known->second;
    }

private:
    std::set<std::string> m_keywords;
    std::unordered_map<std::string, bool> m_answers;
};

bool sameRange(DateRangeHolder const& a, DateRangeHolder const& b)
{
    return a.start == b.start && a.end == b.end;
}

}

std::shared_ptr<UnfilteredActivityListViewModel> UnfilteredActivityListViewModel::create(
    std::shared_ptr<PotentiallyMutableDatabase> db, kit::rx::Observable<DateRangeHolder> dateRange,
    kit::rx::Observable<std::optional<std::vector<Device>>> deviceFilter,
    std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks, std::shared_ptr<kit::OperationQueue> prefetchQueue,
    Dependencies dependencies)
{
    if (!dependencies.ongoingTaskActivityManager)
        dependencies.ongoingTaskActivityManager = OngoingTaskActivityManager::create(db, OngoingTaskActivityManager::Mode::observer);
    if (!dependencies.ignoredAppActivityKeywords)
        dependencies.ignoredAppActivityKeywords = storedIgnoredKeywords();
    auto model = std::make_shared<UnfilteredActivityListViewModel>(Private(), std::move(db), std::move(queueForLongRunningTasks),
        std::move(prefetchQueue), std::move(dependencies));
    model->bind(std::move(dateRange), std::move(deviceFilter));
    return model;
}

UnfilteredActivityListViewModel::UnfilteredActivityListViewModel(Private, std::shared_ptr<PotentiallyMutableDatabase> db,
    std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks, std::shared_ptr<kit::OperationQueue> prefetchQueue,
    Dependencies dependencies)
    : m_db(std::move(db))
    , m_queue(std::move(queueForLongRunningTasks))
    , m_prefetchQueue(std::move(prefetchQueue))
    , m_dependencies(std::move(dependencies))
{
}

UnfilteredActivityListViewModel::~UnfilteredActivityListViewModel()
{
    m_runningTimerRefresh.cancel();
    if (m_loading)
        m_loading->cancel();
    for (auto const& operation : m_prefetching)
        operation->cancel();
}

kit::rx::Observable<TimelineHolder<AppActivityWithStrings>> UnfilteredActivityListViewModel::prefilteredAppActivities() const
{
    return m_prefilteredAppActivities.asObservable().compactMap([](auto const& holder) { return holder; });
}

kit::rx::Observable<TimelineHolder<AppActivityWithStrings>> UnfilteredActivityListViewModel::normalAppActivities() const
{
    return m_normalAppActivities.asObservable().compactMap([](auto const& holder) { return holder; });
}

kit::rx::Observable<TimelineHolder<TaskActivity>> UnfilteredActivityListViewModel::normalTaskActivities() const
{
    return m_normalTaskActivities.asObservable().compactMap([](auto const& holder) { return holder; });
}

void UnfilteredActivityListViewModel::bind(kit::rx::Observable<DateRangeHolder> dateRange,
    kit::rx::Observable<std::optional<std::vector<Device>>> deviceFilter)
{
    std::weak_ptr<UnfilteredActivityListViewModel> weak = weak_from_this();
    m_dependencies.ignoredAppActivityKeywords->observeOn(kit::rx::MainScheduler::instance())
        .subscribe([weak](std::vector<std::string> const& keywords) {
            auto self = weak.lock();
            if (!self || keywords == self->m_ignoredKeywords)
                return;
            self->m_ignoredKeywords = keywords;
            self->publishAppActivities();
        })
        .disposedBy(m_disposeBag);
    deviceFilter.observeOn(kit::rx::MainScheduler::instance())
        .subscribe([weak](std::optional<std::vector<Device>> const& devices) {
            auto self = weak.lock();
            if (!self || (self->m_hasDeviceFilter && devices == self->m_deviceFilter))
                return;
            self->m_hasDeviceFilter = true;
            self->m_deviceFilter = devices;
            self->publishAppActivities();
        })
        .disposedBy(m_disposeBag);
    dateRange.observeOn(kit::rx::MainScheduler::instance())
        .subscribe([weak](DateRangeHolder const& range) {
            if (auto self = weak.lock())
                self->setRange(range);
        })
        .disposedBy(m_disposeBag);
    observeNotifications({ AppActivity::kDidChangePropertiesNotification, TaskActivity::kDidChangePropertiesNotification,
                             Application::kDidChangePropertiesNotification, Device::kDidChangePropertiesNotification })
        .skip(1)
        .observeOn(kit::rx::MainScheduler::instance())
        .subscribe([weak](kit::rx::Unit) {
            if (auto self = weak.lock())
                self->databaseDidChange();
        })
        .disposedBy(m_disposeBag);
    // The observer manager reloads the timer on this notification first: it subscribed earlier.
    kit::DistributedNotificationCenter::defaultCenter()
        .addObserver(OngoingTaskActivityManagerUpdatedNotification::kNotificationName,
            [weak](kit::Notification const&) {
                kit::MainQueue::async([weak] {
                    if (auto self = weak.lock())
                        self->publishTaskActivities();
                });
            })
        .disposedBy(m_disposeBag);
}

void UnfilteredActivityListViewModel::setRange(DateRangeHolder const& range)
{
    if (m_range && sameRange(*m_range, range))
        return;
    m_range = range;
    auto cached = std::find_if(m_cache.begin(), m_cache.end(), [&](auto const& entry) { return sameRange(entry.first, range); });
    if (cached == m_cache.end()) {
        load(range);
        return;
    }
    if (m_loading)
        m_loading->cancel();
    m_loading.reset();
    m_readAgainAfterLoading = false;
    didLoad(++m_generation, range, cached->second);
}

void UnfilteredActivityListViewModel::load(DateRangeHolder const& range)
{
    m_readAgainAfterLoading = false;
    if (m_loading)
        m_loading->cancel();
    auto generation = ++m_generation;
    std::weak_ptr<UnfilteredActivityListViewModel> weak = weak_from_this();
    m_loading = m_queue->addOperation([weak, db = m_db, range, generation](kit::Operation const& operation) {
        auto contents = readRange(*db, range, operation);
        if (!contents)
            return;
        auto shared = std::make_shared<RangeContents const>(std::move(*contents));
        kit::MainQueue::async([weak, generation, range, shared] {
            if (auto self = weak.lock())
                self->didLoad(generation, range, shared);
        });
    });
}

std::optional<UnfilteredActivityListViewModel::RangeContents> UnfilteredActivityListViewModel::readRange(
    PotentiallyMutableDatabase const& db, DateRangeHolder const& range, kit::Operation const& operation)
{
    std::vector<AppActivityWithStrings> activities;
    bool first = true;
    for (auto from = range.start; from < range.end || first; from = from.addingTimeInterval(kBatchSeconds)) {
        if (operation.isCancelled())
            return std::nullopt;
        auto to = std::min(from.addingTimeInterval(kBatchSeconds), range.end);
        auto batch = AppActivityWithStrings::fetchInRange(db, from, to);
        if (!batch) {
            kit::logError("The activities of a range could not be read: {}", batch.error().message);
            return RangeContents { TimelineHolder<AppActivityWithStrings>::presorted(std::move(activities)), {} };
        }
        // An activity across a batch's start was read with the batch before.
        for (auto& activity : *batch) {
            if (first || activity.activity.start >= from)
                activities.push_back(std::move(activity));
        }
        first = false;
        if (to >= range.end)
            break;
    }
    if (operation.isCancelled())
        return std::nullopt;
    RangeContents contents { TimelineHolder<AppActivityWithStrings>::presorted(std::move(activities)), {} };
    auto entries = TaskActivity::fetchInRange(db, range.start, range.end, TaskActivity::IncludeDeleted::No);
    if (!entries) {
        kit::logError("The time entries of a range could not be read: {}", entries.error().message);
        return contents;
    }
    contents.taskActivities = TimelineHolder<TaskActivity>::presorted(std::move(*entries));
    return contents;
}

void UnfilteredActivityListViewModel::didLoad(std::uint64_t generation, DateRangeHolder const& range,
    std::shared_ptr<RangeContents const> contents)
{
    if (generation != m_generation)
        return;
    m_loading.reset();
    // A result read before the latest change is shown, but not kept for later.
    bool readAgain = std::exchange(m_readAgainAfterLoading, false);
    if (!readAgain) {
        std::erase_if(m_cache, [&](auto const& entry) { return sameRange(entry.first, range); });
        m_cache.emplace_back(range, contents);
        if (m_cache.size() > kCachedRanges)
            m_cache.erase(m_cache.begin());
    }
    m_contents = std::move(contents);
    m_loadedRange = range;
    publishAppActivities();
    publishTaskActivities();
    if (readAgain)
        load(range);
    else
        prefetchNeighbours(range);
}

void UnfilteredActivityListViewModel::prefetchNeighbours(DateRangeHolder const& range)
{
    if (!m_prefetchQueue)
        return;
    auto length = range.end.timeIntervalSince(range.start);
    if (length <= 0)
        return;
    std::erase_if(m_prefetching, [](auto const& operation) { return operation->isFinished(); });
    std::weak_ptr<UnfilteredActivityListViewModel> weak = weak_from_this();
    for (auto const& neighbour : { DateRangeHolder { range.start.addingTimeInterval(-length), range.start },
             DateRangeHolder { range.end, range.end.addingTimeInterval(length) } }) {
        if (std::any_of(m_cache.begin(), m_cache.end(), [&](auto const& entry) { return sameRange(entry.first, neighbour); }))
            continue;
        auto cacheGeneration = m_cacheGeneration;
        m_prefetching.push_back(m_prefetchQueue->addOperation([weak, db = m_db, neighbour, cacheGeneration](kit::Operation const& operation) {
            auto contents = readRange(*db, neighbour, operation);
            if (!contents)
                return;
            auto shared = std::make_shared<RangeContents const>(std::move(*contents));
            kit::MainQueue::async([weak, neighbour, shared, cacheGeneration] {
                auto self = weak.lock();
                if (!self || cacheGeneration != self->m_cacheGeneration)
                    return;
                std::erase_if(self->m_cache, [&](auto const& entry) { return sameRange(entry.first, neighbour); });
                self->m_cache.insert(self->m_cache.begin(), { neighbour, shared });
                if (self->m_cache.size() > kCachedRanges)
                    self->m_cache.erase(self->m_cache.begin());
            });
        }));
    }
}

void UnfilteredActivityListViewModel::databaseDidChange()
{
    ++m_cacheGeneration;
    m_cache.clear();
    for (auto const& operation : m_prefetching)
        operation->cancel();
    m_prefetching.clear();
    if (!m_range)
        return;
    // The tracker writes every few seconds: cancelling a long read for each write would keep a
    // large range from ever arriving, so the read under way finishes and one more follows.
    if (m_loading) {
        m_readAgainAfterLoading = true;
        return;
    }
    // One commit posts a notification per changed entity: one read answers them all.
    if (m_readAfterChangeScheduled)
        return;
    m_readAfterChangeScheduled = true;
    kit::MainQueue::async([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_readAfterChangeScheduled = false;
        if (self->m_range && !self->m_loading)
            self->load(*self->m_range);
    });
}

void UnfilteredActivityListViewModel::publishAppActivities()
{
    if (!m_contents || !m_hasDeviceFilter)
        return;
    auto const& all = m_contents->appActivities;
    m_prefilteredAppActivities.accept(all);
    std::optional<std::set<std::int64_t>> devices;
    if (m_deviceFilter) {
        devices.emplace();
        for (auto const& device : *m_deviceFilter)
            devices->insert(device.id);
    }
    KeywordMatcher keywords(m_ignoredKeywords);
    if (!devices && keywords.isEmpty()) {
        m_normalAppActivities.accept(all);
        return;
    }
    std::vector<AppActivityWithStrings> normal;
    normal.reserve(all.size());
    for (auto const& activity : all.activities()) {
        if (devices && (!activity.activity.deviceID || !devices->contains(*activity.activity.deviceID)))
            continue;
        if (!keywords.isEmpty() && keywords.holdsKeyword(activity.activity))
            continue;
        normal.push_back(activity);
    }
    m_normalAppActivities.accept(TimelineHolder<AppActivityWithStrings>(std::move(normal)));
}

void UnfilteredActivityListViewModel::publishTaskActivities()
{
    if (!m_contents || !m_loadedRange)
        return;
    m_runningTimerRefresh.cancel();
    auto entries = m_contents->taskActivities.activities();
    auto const& manager = m_dependencies.ongoingTaskActivityManager;
    manager->reload();
    bool runningInRange = false;
    if (auto const& running = manager->runningTaskActivityInfo()) {
        auto now = kit::Date::now();
        auto timer = running->taskActivity;
        std::erase_if(entries, [&](TaskActivity const& entry) { return entry.id == timer.id; });
        timer.end = std::max(timer.start, now);
        runningInRange = timer.start < m_loadedRange->end && (timer.end > m_loadedRange->start || timer.start >= m_loadedRange->start);
        if (runningInRange)
            entries.push_back(timer);
    }
    m_normalTaskActivities.accept(TimelineHolder<TaskActivity>(std::move(entries)));
    if (runningInRange)
        scheduleRunningTimerRefresh();
}

void UnfilteredActivityListViewModel::scheduleRunningTimerRefresh()
{
    std::weak_ptr<UnfilteredActivityListViewModel> weak = weak_from_this();
    m_runningTimerRefresh = kit::MainQueue::asyncAfter(kRunningTimerRefreshInterval, [weak] {
        if (auto self = weak.lock())
            self->publishTaskActivities();
    });
}
