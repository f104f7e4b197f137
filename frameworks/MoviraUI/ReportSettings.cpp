#include "frameworks/MoviraUI/ReportSettings.h"

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/foundation/Localization.h"

namespace {

GroupingLevel level(ReportSettings::Grouping grouping)
{
    switch (grouping) {
    case ReportSettings::Grouping::project:
        return GroupingLevel::project;
    case ReportSettings::Grouping::projectHierarchy:
        return GroupingLevel::projectHierarchy;
    case ReportSettings::Grouping::day:
        return GroupingLevel::day;
    }
    return GroupingLevel::project;
}

bool isChronological(ActivityListHierarchyNode const& node)
{
    if (node.types().empty())
        return false;
    auto const& specifier = node.types().front().specifier;
    return specifier.as<groupspecifier::Day>() || specifier.as<groupspecifier::Hour>();
}

bool isUnassigned(ActivityListHierarchyNode const& node)
{
    return !node.types().empty() && node.types().front().specifier == DetailedGroupSpecifier::unassigned();
}

}

std::array<ReportSettings::TaskActivityProperties, 3> const& ReportSettings::TaskActivityProperties::all()
{
    static constexpr std::array<TaskActivityProperties, 3> options { { { kTaskActivityTitle }, { kTimespan }, { kNotes } } };
    return options;
}

std::array<ReportSettings::AppActivityProperties, 3> const& ReportSettings::AppActivityProperties::all()
{
    static constexpr std::array<AppActivityProperties, 3> options { { { kApplication }, { kWindowTitle }, { kLocation } } };
    return options;
}

std::optional<std::string> ReportSettings::AppActivityProperties::caseName() const
{
    switch (rawValue) {
    case kApplication:
        return "application";
    case kWindowTitle:
        return "windowTitle";
    case kLocation:
        return "location";
    }
    return std::nullopt;
}

bool ReportSettings::operator==(ReportSettings const& other) const
{
    return reportTitle == other.reportTitle && groupings == other.groupings && taskActivitiesIncluded == other.taskActivitiesIncluded
        && taskActivityProperties == other.taskActivityProperties && alsoGroupByTaskActivityTitle == other.alsoGroupByTaskActivityTitle
        && appActivitiesIncluded == other.appActivitiesIncluded && appActivityProperties == other.appActivityProperties
        && alsoGroupByApplication == other.alsoGroupByApplication
        && includeAppActivitiesThatArePartOfATaskActivity == other.includeAppActivitiesThatArePartOfATaskActivity
        && hourShift == other.hourShift;
}

long long ReportSettings::effectiveHourShift() const
{
    if (hourShift)
        return *hourShift;
    return MainAppPreferences::sharedInstance()->hourShift();
}

std::string ReportSettings::title() const
{
    return kit::localized("Report", "Title of the grouping mode of the hierarchical report.");
}

std::vector<GroupingLevel> ReportSettings::levels() const
{
    std::vector<GroupingLevel> levels;
    for (auto grouping : groupings)
        levels.push_back(level(grouping));
    if (taskActivitiesIncluded) {
        if (alsoGroupByTaskActivityTitle)
            levels.push_back(GroupingLevel::taskTitle);
        levels.push_back(GroupingLevel::taskActivity);
    }
    if (appActivitiesIncluded) {
        if (alsoGroupByApplication)
            levels.push_back(GroupingLevel::application);
        levels.push_back(GroupingLevel::windowTitle);
    }
    return levels;
}

RecordSelection ReportSettings::recordSelection() const
{
    return { taskActivitiesIncluded, appActivitiesIncluded, includeAppActivitiesThatArePartOfATaskActivity };
}

kit::SortDescriptor ReportSettings::sortDescriptor()
{
    kit::SortDescriptor descriptor;
    descriptor.comparator = [](std::any const& first, std::any const& second) {
        auto const* a = std::any_cast<ActivityListHierarchyNode const*>(&first);
        auto const* b = std::any_cast<ActivityListHierarchyNode const*>(&second);
        if (!a || !b || !*a || !*b)
            return 0;
        return sortingBlock(**a, **b) ? -1 : 1;
    };
    return descriptor;
}

bool ReportSettings::sortingBlock(ActivityListHierarchyNode const& first, ActivityListHierarchyNode const& second)
{
    if (isChronological(first) && isChronological(second)) {
        auto a = first.dateRange();
        auto b = second.dateRange();
        if (a && b && a->start != b->start)
            return a->start < b->start;
    }
    if (isUnassigned(first) != isUnassigned(second))
        return isUnassigned(second);
    if (first.duration() != second.duration())
        return first.duration() > second.duration();
    return first.presentation().title < second.presentation().title;
}

std::string description(ReportSettings::Grouping grouping)
{
    std::string prefix = "MoviraUI.ReportSettings.Grouping.";
    switch (grouping) {
    case ReportSettings::Grouping::project:
        return prefix + "project";
    case ReportSettings::Grouping::projectHierarchy:
        return prefix + "projectHierarchy";
    case ReportSettings::Grouping::day:
        return prefix + "day";
    }
    return prefix;
}

std::string description(std::vector<ReportSettings::Grouping> const& groupings)
{
    std::string text = "[";
    for (std::size_t index = 0; index < groupings.size(); ++index)
        text += (index ? ", " : "") + description(groupings[index]);
    return text + "]";
}

void ReportSettings::Builder::setReportSettings(ReportSettings settings)
{
    m_settings.accept(std::move(settings));
}
