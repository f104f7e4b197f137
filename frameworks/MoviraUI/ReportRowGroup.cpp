#include "frameworks/MoviraUI/ReportRowGroup.h"

#include <algorithm>

#include "kit/foundation/Localization.h"

ReportRowGroup::ReportRowGroup(ReportRowDescriptorWithHash descriptor, std::shared_ptr<AppActivityList const> appActivities,
    std::shared_ptr<TaskActivityList const> taskActivities)
    : m_descriptor(std::move(descriptor))
    , m_appSource(std::move(appActivities))
    , m_taskSource(std::move(taskActivities))
{
}

void ReportRowGroup::setRecords(Records records)
{
    m_appNumbers = std::move(records.appNumbers);
    m_taskNumbers = std::move(records.taskNumbers);
    m_duration = records.duration;
    m_start = records.start;
    m_end = records.end;
    m_hasRange = !m_appNumbers.empty() || !m_taskNumbers.empty();
}

std::optional<DateRangeHolder> ReportRowGroup::dateRange() const
{
    if (!m_hasRange)
        return std::nullopt;
    return DateRangeHolder { m_start, m_end };
}

ActivityInfoPresentation ReportRowGroup::presentation() const
{
    auto const& title = descriptor().title;
    if (title && !title->empty())
        return { *title, false, std::nullopt };
    return { kit::localized("(no title)", "Title of a report row whose records have no title."), true, std::nullopt };
}

std::vector<ActivityEntry> ReportRowGroup::activities() const
{
    std::vector<ActivityEntry> entries;
    entries.reserve(m_appNumbers.size() + m_taskNumbers.size());
    for (auto number : m_taskNumbers)
        entries.emplace_back(std::shared_ptr<TaskActivity const>(m_taskSource, &m_taskSource->activities()[number]));
    for (auto number : m_appNumbers)
        entries.emplace_back(std::shared_ptr<AppActivityWithStrings const>(m_appSource, &m_appSource->activities()[number]));
    return entries;
}
