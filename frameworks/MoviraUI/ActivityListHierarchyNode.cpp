#include "frameworks/MoviraUI/ActivityListHierarchyNode.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "kit/foundation/Threads.h"

namespace {

using namespace groupspecifier;

std::optional<Predicate> ruleOf(DetailedGroupSpecifier const& specifier)
{
    using Field = Predicate::Field;
    using Op = Predicate::Operator;
    auto exact = [](Field field, Op op, std::string value) { return Predicate::compare(field, op, std::move(value)); };
    if (auto app = specifier.as<ApplicationGroup>()) {
        if (app->application.bundleIdentifier)
            return exact(Field::bundleIdentifier, Op::equals, *app->application.bundleIdentifier);
        if (app->application.title)
            return exact(Field::application, Op::equals, *app->application.title);
        return std::nullopt;
    }
    if (auto window = specifier.as<WindowTitle>())
        return exact(Field::windowTitle, Op::equals, window->windowTitle);
    if (auto document = specifier.as<Document>())
        return exact(Field::documentPath, Op::equals, document->path);
    if (auto domain = specifier.as<Domain>())
        return exact(Field::url, Op::contains, "://" + domain->host);
    if (auto address = specifier.as<Address>())
        return exact(Field::url, Op::equals, address->url);
    if (auto component = specifier.as<PathComponent>())
        return exact(Field::pathComponents, Op::equals, component->component);
    if (auto keyword = specifier.as<Keyword>())
        return exact(Field::windowTitle, Op::contains, keyword->keyword);
    if (auto bundle = specifier.as<BundleIdentifier>())
        return exact(Field::bundleIdentifier, Op::equals, bundle->bundleIdentifier);
    return std::nullopt;
}

}

namespace {

// A year's tree has some hundred thousand rows, each with a few small blocks of its own spread
// over memory: dropped one after another they take tens of milliseconds, mostly waiting on
// memory. A row with many rows below it drops its children on threads, as many at once across
// all trees as this.
constexpr std::size_t kMaximumReleasingThreads = 8;
constexpr std::size_t kRowsPerReleasingThread = 4096;
std::atomic<std::size_t> g_releasingThreads = 0;

using Children = std::vector<std::shared_ptr<ActivityListHierarchyNode>>;

// Drops `children` (and, with the last reference to them, their rows) on up to `threads`
// threads, the children shared out by the rows under them.
void releaseOnThreads(Children children, std::vector<std::size_t> const& rows, std::size_t threads)
{
    std::vector<Children> shares(threads);
    std::vector<std::size_t> load(threads);
    for (std::size_t index = 0; index < children.size(); ++index) {
        auto least = static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
        load[least] += rows[index];
        shares[least].push_back(std::move(children[index]));
    }
    try {
        kit::runOnThreads(threads, [&](std::size_t share) { shares[share].clear(); });
    } catch (...) {
        // No thread to be had: what is left goes here, with `shares`.
    }
}

}

ActivityListHierarchyNode::~ActivityListHierarchyNode()
{
    if (m_children.size() < 2 || m_rowsBelow < 2 * kRowsPerReleasingThread)
        return;
    auto children = std::move(m_children);
    std::sort(children.begin(), children.end(), [](auto const& a, auto const& b) { return (a ? a->m_rowsBelow : 0) > (b ? b->m_rowsBelow : 0); });
    auto threads = std::min({ m_rowsBelow / kRowsPerReleasingThread, kMaximumReleasingThreads, kit::hardwareThreads() });
    // A child with more rows than a thread's share goes first, alone, and shares its own
    // children out among every thread; the rest are shared out among the threads after it.
    std::size_t first = 0;
    for (; first < children.size() && children[first] && children[first]->m_rowsBelow + 1 > m_rowsBelow / threads; ++first)
        children[first].reset();
    std::vector<std::size_t> rows;
    std::size_t left = 0;
    for (auto index = first; index < children.size(); ++index) {
        rows.push_back(children[index] ? children[index]->m_rowsBelow + 1 : 0);
        left += rows.back();
    }
    if (left < 2 * kRowsPerReleasingThread)
        return;
    auto wanted = std::min(threads, left / kRowsPerReleasingThread) - 1;
    auto running = g_releasingThreads.fetch_add(wanted);
    auto granted = running >= kMaximumReleasingThreads ? 0 : std::min(wanted, kMaximumReleasingThreads - running);
    g_releasingThreads.fetch_sub(wanted - granted);
    if (granted > 0)
        releaseOnThreads(Children(std::make_move_iterator(children.begin() + static_cast<std::ptrdiff_t>(first)), std::make_move_iterator(children.end())),
            rows, granted + 1);
    g_releasingThreads.fetch_sub(granted);
}

std::shared_ptr<ActivityListHierarchyNode> ActivityListHierarchyNode::makeRoot()
{
    return std::make_shared<ActivityListHierarchyNode>(Private {});
}

std::shared_ptr<ActivityListHierarchyNode> ActivityListHierarchyNode::addChild(std::vector<DetailedGroupSpecifierWithHash> types)
{
    auto child = std::make_shared<ActivityListHierarchyNode>(Private {});
    child->m_id = m_id.appending(std::move(types));
    return adopt(std::move(child));
}

std::size_t ActivityListHierarchyNode::addChildPlaces(std::size_t count)
{
    auto first = m_children.size();
    m_children.resize(first + count);
    return first;
}

std::shared_ptr<ActivityListHierarchyNode> ActivityListHierarchyNode::addChild(std::size_t place,
    std::vector<DetailedGroupSpecifierWithHash> types, RowAllocator<std::byte> const& allocator)
{
    auto child = std::allocate_shared<ActivityListHierarchyNode>(allocator, Private {});
    // The id's link is made apart from the arena: ids outlive their tree, to find its rows again
    // in the next one, and must not keep the arena's memory.
    child->m_id = m_id.appending(std::move(types));
    child->m_parent = weak_from_this();
    m_children[place] = child;
    return child;
}

std::shared_ptr<ActivityListHierarchyNode> ActivityListHierarchyNode::adopt(std::shared_ptr<ActivityListHierarchyNode> child)
{
    child->m_parent = weak_from_this();
    m_children.push_back(child);
    return child;
}

void ActivityListHierarchyNode::setOwnRecords(std::shared_ptr<ActivityTreeRecords const> records, std::uint32_t first, std::uint32_t count,
    double duration, std::optional<DateRangeHolder> span)
{
    m_records = std::move(records);
    m_ownFirst = first;
    m_ownCount = count;
    m_ownDuration = duration;
    m_ownSpan = span;
}

std::vector<ActivityEntry> ActivityListHierarchyNode::ownActivities() const
{
    std::vector<ActivityEntry> entries;
    entries.reserve(m_ownCount);
    for (auto record : ownRecords()) {
        if (m_records->isAppActivity(record))
            entries.emplace_back(std::shared_ptr<AppActivityWithStrings const>(m_records, &m_records->appActivity(record)));
        else
            entries.emplace_back(std::shared_ptr<TaskActivity const>(m_records, &m_records->taskActivity(record)));
    }
    return entries;
}

void ActivityListHierarchyNode::summarize()
{
    double duration = m_ownDuration;
    std::optional<DateRangeHolder> range = m_ownSpan;
    m_rowsBelow = 0;
    for (auto const& child : m_children) {
        m_rowsBelow += child->m_rowsBelow + 1;
        duration += child->m_duration;
        if (child->m_dateRange)
            extendSpan(range, child->m_dateRange->start, child->m_dateRange->end);
    }
    m_duration = duration;
    m_dateRange = range;
}

void ActivityListHierarchyNode::absorbOnlyChild()
{
    auto child = m_children.front();
    auto types = this->types();
    types.insert(types.end(), child->types().begin(), child->types().end());
    m_absorbedTypes = std::move(types);
    m_absorbed = true;
    m_id = child->m_id;
    m_children = std::move(child->m_children);
    m_rowsBelow = child->m_rowsBelow;
    if (!m_records)
        m_records = child->m_records;
    m_ownFirst = child->m_ownFirst;
    m_ownCount = child->m_ownCount;
    m_ownDuration += child->m_ownDuration;
    if (child->m_ownSpan)
        extendSpan(m_ownSpan, child->m_ownSpan->start, child->m_ownSpan->end);
    reparentChildren();
}

void ActivityListHierarchyNode::reparentChildren()
{
    for (auto const& child : m_children)
        child->m_parent = weak_from_this();
}

std::vector<ActivityEntry> ActivityListHierarchyNode::activityTree() const
{
    std::vector<Wrapper> entries;
    collect(entries);
    return entries;
}

void ActivityListHierarchyNode::collect(std::vector<Wrapper>& into) const
{
    auto own = ownActivities();
    into.insert(into.end(), own.begin(), own.end());
    for (auto const& child : m_children)
        child->collect(into);
}

ActivityInfoPresentation ActivityListHierarchyNode::presentation() const
{
    ActivityInfoPresentation presentation;
    if (types().empty())
        return presentation;
    auto const& last = types().back().specifier;
    presentation.title = last.title();
    presentation.isPlaceholder = last.isPlaceholder();
    for (auto const& type : types()) {
        if (auto project = type.specifier.as<ProjectGroup>(); project && project->project && project->project->backingEntity)
            presentation.color = project->project->backingEntity->color;
    }
    return presentation;
}

std::vector<Predicate> ActivityListHierarchyNode::predicates() const
{
    std::vector<Predicate> rules;
    for (auto node = shared_from_this(); node; node = node->parent()) {
        for (auto type = node->types().rbegin(); type != node->types().rend(); ++type) {
            if (auto rule = ruleOf(type->specifier))
                rules.insert(rules.begin(), *rule);
        }
    }
    if (rules.empty())
        return {};
    if (rules.size() == 1)
        return rules;
    return { Predicate::allOf(std::move(rules)) };
}

std::vector<BatchDeletable> ActivityListHierarchyNode::deletableRecords() const
{
    // A project row stands for the project as well as its records: deleting it from an activity
    // list would read as deleting the project, so only rows below projects offer it.
    if (!types().empty() && types().front().specifier.caseIndex() == DetailedGroupSpecifier::kProjectCase && types().size() == 1)
        return {};
    return ActivityListDisplayable::deletableRecords();
}

std::optional<ActivityListHierarchyNode::TimerSuggestion> ActivityListHierarchyNode::ownTimerSuggestion() const
{
    if (types().empty())
        return std::nullopt;
    TimerSuggestion suggestion;
    auto fromEntry = [&](TaskActivity const& entry) {
        if (entry.projectID)
            suggestion.projectID = entry.projectID;
        if (entry.cachedTitle())
            suggestion.title = entry.cachedTitle();
    };
    for (auto const& type : types()) {
        auto const& specifier = type.specifier;
        if (auto project = specifier.as<ProjectGroup>()) {
            if (project->project && project->project->backingEntity)
                suggestion.projectID = project->project->backingEntity->id;
        } else if (auto title = specifier.as<Title>()) {
            if (title->title)
                suggestion.title = title->title->title;
        } else if (auto entry = specifier.as<TimeEntry>()) {
            if (entry->taskActivity)
                fromEntry(*entry->taskActivity);
        } else if (auto reference = specifier.as<TitleReference>()) {
            if (reference->entry)
                suggestion.title = reference->entry->title;
        } else if (auto inContext = specifier.as<TimeEntryInContext>()) {
            fromEntry(inContext->taskActivity);
        }
    }
    if (!suggestion.projectID && !suggestion.title)
        return std::nullopt;
    return suggestion;
}

std::optional<ActivityListHierarchyNode::TimerSuggestion> ActivityListHierarchyNode::makeTimerSuggestion() const
{
    auto own = ownTimerSuggestion();
    if (!own)
        return std::nullopt;
    std::vector<std::shared_ptr<ActivityListHierarchyNode const>> path;
    for (auto node = parent(); node; node = node->parent())
        path.insert(path.begin(), node);
    TimerSuggestion result;
    auto apply = [&](TimerSuggestion const& suggestion) {
        if (suggestion.projectID)
            result.projectID = suggestion.projectID;
        if (suggestion.title)
            result.title = suggestion.title;
    };
    for (auto const& node : path) {
        if (auto suggestion = node->ownTimerSuggestion())
            apply(*suggestion);
    }
    apply(*own);
    return result;
}

std::optional<ProjectWrapper> ActivityListHierarchyNode::representedProject() const
{
    for (auto type = types().rbegin(); type != types().rend(); ++type) {
        if (auto project = type->specifier.as<ProjectGroup>())
            return project->project;
    }
    return std::nullopt;
}

std::optional<ActivityListHierarchyNode::ClosestItem> ActivityListHierarchyNode::closestItem(kit::Date date,
    bool onlyCalculateDistanceToEdges) const
{
    std::optional<ClosestItem> best;
    auto consider = [&](std::shared_ptr<ActivityListHierarchyNode> const& node, kit::Date start, kit::Date end) {
        bool inside = date >= start && date <= end;
        double toStart = std::abs(date.timeIntervalSince(start));
        double toEnd = std::abs(date.timeIntervalSince(end));
        double distance = inside && !onlyCalculateDistanceToEdges ? 0 : std::min(toStart, toEnd);
        kit::Date nearest = inside && !onlyCalculateDistanceToEdges ? date : (toStart <= toEnd ? start : end);
        if (!best || distance < best->distance)
            best = ClosestItem { node, nearest, distance };
    };
    // Rows in the order the list shows them: of equal distances the first shown wins.
    std::vector<std::shared_ptr<ActivityListHierarchyNode>> pending(m_children.rbegin(), m_children.rend());
    while (!pending.empty()) {
        auto node = pending.back();
        pending.pop_back();
        for (auto record : node->ownRecords())
            consider(node, node->m_records->start(record), node->m_records->end(record));
        pending.insert(pending.end(), node->m_children.rbegin(), node->m_children.rend());
    }
    return best;
}
