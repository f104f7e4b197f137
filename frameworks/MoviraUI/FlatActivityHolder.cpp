#include "frameworks/MoviraUI/FlatActivityHolder.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "frameworks/MoviraDatabase/PerformanceLogger.h"
#include "frameworks/MoviraUI/ActivityKeywords.h"
#include "frameworks/MoviraUI/WebSiteHost.h"
#include "kit/foundation/Localization.h"

namespace {

// Texts are views into the activities (or into the keywords kept for the build).
struct GroupKey {
    std::int64_t number = 0;
    std::string_view text;
    bool operator==(GroupKey const&) const = default;
};

struct GroupKeyHash {
    std::size_t operator()(GroupKey const& key) const { return std::hash<std::string_view> {}(key.text) ^ std::hash<std::int64_t> {}(key.number); }
};

}

std::string title(FlatAppActivityGroupingMode mode)
{
    switch (mode) {
    case FlatAppActivityGroupingMode::application:
        return kit::localized("Applications", "Title of the review list of applications.");
    case FlatAppActivityGroupingMode::windowTitle:
        return kit::localized("Titles", "Title of the review list of window titles.");
    case FlatAppActivityGroupingMode::keyword:
        return kit::localized("Keywords", "Title of the review list of keywords.");
    case FlatAppActivityGroupingMode::location:
        return kit::localized("Websites and Documents", "Title of the review list of web sites and documents.");
    }
    return {};
}

std::string description(FlatAppActivityGroupingMode mode)
{
    switch (mode) {
    case FlatAppActivityGroupingMode::application:
        return "application";
    case FlatAppActivityGroupingMode::windowTitle:
        return "windowTitle";
    case FlatAppActivityGroupingMode::keyword:
        return "keyword";
    case FlatAppActivityGroupingMode::location:
        return "location";
    }
    return {};
}

std::string FlatAppActivityGroupingModeNodeType::plainStringRepresentation() const
{
    if (mode == FlatAppActivityGroupingMode::application)
        return application.title.value_or(application.bundleIdentifier.value_or(application.executable.value_or("")));
    return text;
}

FlatActivityGroup::FlatActivityGroup(FlatAppActivityGroupingModeNodeType nodeType,
    std::shared_ptr<TimelineHolder<AppActivityWithStrings> const> activities, std::vector<std::uint32_t> numbers)
    : m_nodeType(std::move(nodeType))
    , m_source(std::move(activities))
    , m_numbers(std::move(numbers))
{
    for (auto number : m_numbers) {
        auto const& activity = m_source->activities()[number].activity;
        m_duration += activity.duration();
        extendSpan(m_dateRange, activity.start, activity.end);
    }
}

FlatActivityGroup::FlatActivityGroup(FlatAppActivityGroupingModeNodeType nodeType,
    std::shared_ptr<TimelineHolder<AppActivityWithStrings> const> activities, std::vector<std::uint32_t> numbers, double duration,
    std::optional<DateRangeHolder> dateRange)
    : m_nodeType(std::move(nodeType))
    , m_source(std::move(activities))
    , m_numbers(std::move(numbers))
    , m_duration(duration)
    , m_dateRange(dateRange)
{
}

std::vector<ActivityEntry> FlatActivityGroup::appActivities() const
{
    std::vector<ActivityEntry> entries;
    entries.reserve(m_numbers.size());
    for (auto number : m_numbers)
        entries.emplace_back(std::shared_ptr<AppActivityWithStrings const>(m_source, &m_source->activities()[number]));
    return entries;
}

std::optional<ExternalLocation> FlatActivityGroup::externalLocation() const
{
    if (m_nodeType.mode != FlatAppActivityGroupingMode::location || m_nodeType.text.empty())
        return std::nullopt;
    if (m_nodeType.isWebSite)
        return ExternalLocation { ExternalLocation::Kind::url, "https://" + m_nodeType.text };
    return ExternalLocation { ExternalLocation::Kind::filePath, m_nodeType.text };
}

ActivityInfoPresentation FlatActivityGroup::presentation() const
{
    auto text = m_nodeType.plainStringRepresentation();
    bool placeholder = text.empty();
    if (placeholder)
        text = kit::localized("(no title)", "Title of a group whose activities have no title.");
    return { std::move(text), placeholder, std::nullopt };
}

std::vector<Predicate> FlatActivityGroup::predicates() const
{
    using Field = Predicate::Field;
    using Op = Predicate::Operator;
    switch (m_nodeType.mode) {
    case FlatAppActivityGroupingMode::application:
        if (m_nodeType.application.bundleIdentifier)
            return { Predicate::compare(Field::bundleIdentifier, Op::equals, *m_nodeType.application.bundleIdentifier) };
        if (m_nodeType.application.title)
            return { Predicate::compare(Field::application, Op::equals, *m_nodeType.application.title) };
        return {};
    case FlatAppActivityGroupingMode::windowTitle:
        return { Predicate::compare(Field::windowTitle, Op::equals, m_nodeType.text) };
    case FlatAppActivityGroupingMode::keyword:
        return { Predicate::compare(Field::windowTitle, Op::contains, m_nodeType.text) };
    case FlatAppActivityGroupingMode::location:
        if (m_nodeType.isWebSite)
            return { Predicate::compare(Field::url, Op::contains, "://" + m_nodeType.text) };
        return { Predicate::compare(Field::documentPath, Op::equals, m_nodeType.text) };
    }
    return {};
}

std::shared_ptr<FlatActivityHolder> FlatActivityHolder::make()
{
    auto holder = std::make_shared<FlatActivityHolder>(Private {});
    holder->m_rebuilder = BackgroundRebuilder::makeFor(holder, &FlatActivityHolder::makeRebuild);
    return holder;
}

void FlatActivityHolder::prepare(std::shared_ptr<PotentiallyMutableDatabase> const&, FlatAppActivityGroupingMode grouping,
    rx::Observable<FilteredTimelineHolder<AppActivityWithStrings>> filteredAppActivities, rx::Observable<double> durationThreshold,
    rx::Observable<bool> active, SortingBlock sortingBlock, std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks)
{
    m_grouping = grouping;
    m_sortingBlock = std::move(sortingBlock);
    m_rebuilder->setQueue(std::move(queueForLongRunningTasks));
    auto weak = weak_from_this();
    filteredAppActivities.observeOn(rx::MainScheduler::instance())
        .subscribe([weak](FilteredTimelineHolder<AppActivityWithStrings> const& activities) {
            if (auto self = weak.lock()) {
                self->m_activities = activities.presentedTimeline().value_or(AppActivityList {});
                self->m_rebuilder->setNeedsRebuild();
            }
        })
        .disposedBy(m_disposeBag);
    durationThreshold.observeOn(rx::MainScheduler::instance())
        .subscribe([weak](double threshold) {
            if (auto self = weak.lock()) {
                self->m_threshold = threshold;
                self->m_rebuilder->setNeedsRebuild();
            }
        })
        .disposedBy(m_disposeBag);
    active.distinctUntilChanged()
        .observeOn(rx::MainScheduler::instance())
        .subscribe([weak](bool isActive) {
            if (auto self = weak.lock())
                self->m_rebuilder->setActive(isActive);
        })
        .disposedBy(m_disposeBag);
}

std::optional<BackgroundRebuilder::Work> FlatActivityHolder::makeRebuild()
{
    if (!m_activities || !m_threshold)
        return std::nullopt;
    return [weak = weak_from_this(), grouping = m_grouping, activities = *m_activities, threshold = *m_threshold,
               sorting = m_sortingBlock](kit::Operation const& operation) -> std::function<void()> {
        std::function<bool()> cancelled = [&operation] { return operation.isCancelled(); };
        auto groups = PerformanceLogger::logEvent("FlatActivityHolder.rebuild", { .extraInfo = description(grouping) },
            [&] { return makeGroups(grouping, activities, threshold, sorting, cancelled); });
        if (!groups)
            return {};
        return [weak, groups = std::move(*groups)] {
            if (auto self = weak.lock())
                self->m_data.accept(ActivityList { groups, std::nullopt, {} });
        };
    };
}

std::optional<std::vector<FlatActivityHolder::Group>> FlatActivityHolder::makeGroups(FlatAppActivityGroupingMode grouping,
    AppActivityList const& activities, double durationThreshold, SortingBlock const& sortingBlock, std::function<bool()> const& isCancelled)
{
    std::unordered_map<GroupKey, std::size_t, GroupKeyHash> index;
    // Each group's duration and span are added up as its activities are met, in their order, so
    // that they are not read a second time.
    struct Collected {
        FlatAppActivityGroupingModeNodeType type;
        std::vector<std::uint32_t> members {};
        double duration = 0;
        std::optional<DateRangeHolder> span {};
    };
    std::vector<Collected> groups;
    auto owner = std::make_shared<AppActivityList const>(activities);
    std::uint32_t number = 0;
    AppActivity const* current = nullptr;
    auto add = [&](GroupKey key, auto makeType) {
        auto [at, inserted] = index.try_emplace(std::move(key), groups.size());
        if (inserted)
            groups.push_back({ makeType() });
        auto& group = groups[at->second];
        if (group.members.empty() || group.members.back() != number) {
            group.members.push_back(number);
            group.duration += current->duration();
            extendSpan(group.span, current->start, current->end);
        }
    };
    std::unordered_set<std::string> keywords;
    std::size_t count = 0;
    for (auto const& activity : owner->activities()) {
        if (++count % 4096 == 0 && isCancelled && isCancelled())
            return std::nullopt;
        number = static_cast<std::uint32_t>(&activity - owner->activities().data());
        auto const& a = activity.activity;
        current = &a;
        switch (grouping) {
        case FlatAppActivityGroupingMode::application:
            add({ activity.application.id, {} }, [&] { return FlatAppActivityGroupingModeNodeType { grouping, activity.application, {} }; });
            break;
        case FlatAppActivityGroupingMode::windowTitle: {
            std::string_view title = a.windowTitle ? std::string_view(*a.windowTitle) : std::string_view();
            add({ 0, title }, [&] { return FlatAppActivityGroupingModeNodeType { grouping, {}, std::string(title) }; });
            break;
        }
        case FlatAppActivityGroupingMode::keyword:
            for (auto& word : appActivityKeywords(a.windowTitle ? std::string_view(*a.windowTitle) : std::string_view())) {
                std::string_view keyword = *keywords.insert(std::move(word)).first;
                add({ 0, keyword }, [&] { return FlatAppActivityGroupingModeNodeType { grouping, {}, std::string(keyword) }; });
            }
            break;
        case FlatAppActivityGroupingMode::location: {
            if (a.url) {
                if (auto host = webSiteHost(*a.url); !host.empty()) {
                    add({ 1, host }, [&] { return FlatAppActivityGroupingModeNodeType { grouping, {}, std::string(host), true }; });
                    break;
                }
            }
            if (a.documentPath && !a.documentPath->empty())
                add({ 2, *a.documentPath }, [&] { return FlatAppActivityGroupingModeNodeType { grouping, {}, *a.documentPath }; });
            break;
        }
        }
    }
    std::vector<Group> result;
    for (auto& collected : groups) {
        auto group = std::make_shared<FlatActivityGroup>(std::move(collected.type), owner, std::move(collected.members), collected.duration,
            collected.span);
        if (group->duration() >= durationThreshold)
            result.push_back(std::move(group));
    }
    auto longestFirst = [](FlatActivityGroup const& a, FlatActivityGroup const& b) {
        if (a.duration() != b.duration())
            return a.duration() > b.duration();
        return a.nodeType().plainStringRepresentation() < b.nodeType().plainStringRepresentation();
    };
    std::stable_sort(result.begin(), result.end(), [&](Group const& a, Group const& b) {
        return sortingBlock ? sortingBlock(*a, *b) : longestFirst(*a, *b);
    });
    return result;
}

std::vector<ActivityHolder::Item> FlatActivityHolder::children(Item const& item) const
{
    if (item)
        return {};
    auto const& list = m_data.value();
    if (!list)
        return {};
    if (list->context)
        return { list->reportRows.begin(), list->reportRows.end() };
    return { list->groups.begin(), list->groups.end() };
}

void FlatActivityHolder::prepare(std::shared_ptr<PotentiallyMutableDatabase> const&, rx::Observable<std::optional<ColumnReport>> activityList)
{
    activityList.observeOn(rx::MainScheduler::instance())
        .subscribe([weak = weak_from_this()](std::optional<ColumnReport> const& report) {
            auto self = weak.lock();
            if (!self)
                return;
            if (!report) {
                self->m_data.accept(std::nullopt);
                return;
            }
            self->m_data.accept(ActivityList { {}, report->context, report->rows });
        })
        .disposedBy(m_disposeBag);
}

std::optional<std::vector<std::string>> FlatActivityHolder::visibleColumns() const
{
    auto const& list = m_data.value();
    if (!list || !list->context)
        return std::nullopt;
    return list->context->grouping().columnIdentifiers();
}
