#include "frameworks/MoviraUI/ReportContext.h"

#include "kit/foundation/Localization.h"

std::string const& ReportContext::projectTitle(std::optional<std::int64_t> projectID) const
{
    static std::string const noProject = kit::localized("No Project", "Title of the report row of time that belongs to no project.");
    if (projectID && m_projects) {
        auto const& wrappers = m_projects->wrappersByID();
        if (auto wrapper = wrappers.find(*projectID); wrapper != wrappers.end())
            return wrapper->second.joinedTitleChain;
    }
    return noProject;
}

std::optional<std::string> ReportContext::projectColor(std::optional<std::int64_t> projectID) const
{
    if (!projectID || !m_projects)
        return std::nullopt;
    auto const& wrappers = m_projects->wrappersByID();
    auto wrapper = wrappers.find(*projectID);
    if (wrapper == wrappers.end() || !wrapper->second.backingEntity)
        return std::nullopt;
    return wrapper->second.backingEntity->color;
}
