#include "frameworks/MoviraUI/GroupingMode.h"

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/foundation/Localization.h"

kit::SortDescriptor dateRangeStartDatePrototype() { return { "dateRange.start", true, {} }; }
kit::SortDescriptor durationPrototype() { return { "duration", false, {} }; }

std::string GroupingMode::description() const
{
    return strippingModulePrefix(identifier());
}

kit::SortDescriptor GroupingMode::defaultSortDescriptor() const { return durationPrototype(); }

std::string GroupingMode::strippingModulePrefix(std::string identifier)
{
    std::string_view prefix = kModulePrefix;
    for (auto at = identifier.find(prefix); at != std::string::npos; at = identifier.find(prefix, at))
        identifier.erase(at, prefix.size());
    return identifier;
}

std::shared_ptr<UnifiedGrouping> const& UnifiedGrouping::boundToSharedPreferences()
{
    static auto const shared = std::make_shared<UnifiedGrouping>();
    return shared;
}

std::string UnifiedGrouping::title() const { return kit::localized("Unified", "Title of the unified grouping mode."); }

std::vector<GroupingLevel> UnifiedGrouping::levels() const
{
    std::vector<GroupingLevel> levels { GroupingLevel::project };
    if (wrapInTaskActivityGroup())
        levels.push_back(GroupingLevel::taskActivityKind);
    levels.push_back(GroupingLevel::taskTitle);
    levels.push_back(GroupingLevel::taskActivity);
    if (groupByApplication())
        levels.push_back(GroupingLevel::application);
    levels.push_back(GroupingLevel::windowTitle);
    return levels;
}

bool UnifiedGrouping::wrapInTaskActivityGroup() const
{
    return MainAppPreferences::sharedInstance()->getBool(kWrapInTaskActivityGroupKey).value_or(true);
}

void UnifiedGrouping::setWrapInTaskActivityGroup(bool wraps)
{
    MainAppPreferences::sharedInstance()->setBool(wraps, kWrapInTaskActivityGroupKey);
    m_update.accept(rx::Unit {});
}

bool UnifiedGrouping::groupByApplication() const
{
    return MainAppPreferences::sharedInstance()->getBool(kGroupByApplicationKey).value_or(true);
}

void UnifiedGrouping::setGroupByApplication(bool groups)
{
    MainAppPreferences::sharedInstance()->setBool(groups, kGroupByApplicationKey);
    m_update.accept(rx::Unit {});
}

std::string SplitGrouping::title() const { return kit::localized("Review", "Title of the grouping mode with four review lists."); }

std::string ChronologicalGrouping::title() const { return kit::localized("Timeline", "Title of the chronological grouping mode."); }
kit::SortDescriptor ChronologicalGrouping::defaultSortDescriptor() const { return dateRangeStartDatePrototype(); }
std::vector<GroupingLevel> ChronologicalGrouping::levels() const
{
    return { GroupingLevel::day, GroupingLevel::hour, GroupingLevel::timeEntryInContext, GroupingLevel::application };
}

std::string DetailsGrouping::title() const { return kit::localized("Details", "Title of the detailed grouping mode."); }
std::vector<GroupingLevel> DetailsGrouping::levels() const
{
    return { GroupingLevel::project, GroupingLevel::taskTitle, GroupingLevel::taskActivity, GroupingLevel::application,
        GroupingLevel::windowTitle, GroupingLevel::location };
}

std::string IndividualActivityGrouping::title() const
{
    return kit::localized("Individual", "Title of the grouping mode that lists every activity.");
}
kit::SortDescriptor IndividualActivityGrouping::defaultSortDescriptor() const { return dateRangeStartDatePrototype(); }

std::shared_ptr<OverviewActivityGroupingByProject> const& OverviewActivityGroupingByProject::sharedInstance()
{
    static auto const shared = std::make_shared<OverviewActivityGroupingByProject>();
    return shared;
}

std::string OverviewActivityGroupingByProject::title() const
{
    return kit::localized("Projects", "Title of the overview's grouping by project.");
}
