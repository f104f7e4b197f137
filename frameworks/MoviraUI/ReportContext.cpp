#include "frameworks/MoviraUI/ReportContext.h"

#include "kit/foundation/Localization.h"

std::string ReportContext::projectTitle(std::optional<std::int64_t> projectID) const
{
    if (projectID && m_projects) {
        if (auto wrapper = m_projects->find(*projectID))
            return wrapper->joinedTitleChain;
    }
    return kit::localized("No Project", "Title of the report row of time that belongs to no project.");
}

std::optional<std::string> ReportContext::projectColor(std::optional<std::int64_t> projectID) const
{
    if (!projectID || !m_projects)
        return std::nullopt;
    auto wrapper = m_projects->find(*projectID);
    if (!wrapper || !wrapper->backingEntity)
        return std::nullopt;
    return wrapper->backingEntity->color;
}
