#include "frameworks/MoviraUI/MoviraUITexts.h"

#include "kit/foundation/Localization.h"

std::string noDataHeading()
{
    return kit::localized("No Data", "Heading of a screen that has nothing to show.");
}

std::string noActivitiesInCurrentDateRangeMessage()
{
    return kit::localized("No activities have been recorded in the selected date range.",
        "Message of an empty screen when nothing was tracked in the date range.");
}

std::string noProjectTitle()
{
    return kit::localized("(No Project)", "Menu entry that assigns no project.");
}

std::string personalProjectsTitle()
{
    return kit::localized("Personal Projects", "Title of the projects that belong to no team.");
}

std::string unassignedProjectTitle()
{
    return "(" + unassignedProjectTitleWithoutParentheses() + ")";
}

std::string unassignedProjectTitleWithoutParentheses()
{
    return kit::localized("Unassigned", "Title of the time that belongs to no project.");
}

kit::DateFormatter mediumDate()
{
    kit::DateFormatter formatter;
    formatter.setDateStyle(kit::DateFormatter::Style::Medium);
    return formatter;
}
