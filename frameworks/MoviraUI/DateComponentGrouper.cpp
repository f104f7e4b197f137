#include "frameworks/MoviraUI/DateComponentGrouper.h"

struct DateComponentGrouper::State {
    DateComponentGroupingMode mode;
    TimeGrouper intervals;
    bool useAMPM;
};

DateComponentGrouper::DateComponentGrouper(DateComponentGroupingMode mode, long long hourShift, kit::Calendar calendar)
{
    auto useAMPM = localeUsesAMPMHourFormat(calendar.localeIdentifier());
    auto unit = mode == DateComponentGroupingMode::hourOfDay ? TimeGroupingMode::hour : TimeGroupingMode::day;
    m_state = std::make_shared<State const>(State { mode, TimeGrouper(unit, hourShift, std::move(calendar)), useAMPM });
}

DateComponentGroupingMode DateComponentGrouper::dateComponentGroupingMode() const { return m_state->mode; }
int DateComponentGrouper::hourShift() const { return m_state->intervals.hourShift(); }
TimeGrouper const& DateComponentGrouper::intervalGrouper() const { return m_state->intervals; }

bool DateComponentGrouper::operator==(DateComponentGrouper const& other) const
{
    return m_state->mode == other.m_state->mode && m_state->intervals == other.m_state->intervals;
}

std::vector<DateComponentGrouper::Group> DateComponentGrouper::groups() const
{
    std::vector<Group> result;
    for (int component = 0; component < componentCount(m_state->mode); ++component)
        result.emplace_back(component, m_state);
    return result;
}

int DateComponentGrouper::component(kit::Date intervalStart) const
{
    auto const& calendar = m_state->intervals.calendar();
    auto fields = calendar.components(intervalStart);
    if (m_state->mode == DateComponentGroupingMode::hourOfDay)
        return fields.hour.value_or(0);
    // A day piece starts at the shift hour of its own day, so its weekday is the day's.
    return (fields.weekday.value_or(1) - calendar.firstWeekday() + 7) % 7;
}

std::string DateComponentGrouper::Group::shortLabel() const
{
    return labelForComponent(m_state->mode, m_component, false, m_state->useAMPM, m_state->intervals.calendar());
}

std::string DateComponentGrouper::Group::longLabel() const
{
    return labelForComponent(m_state->mode, m_component, true, m_state->useAMPM, m_state->intervals.calendar());
}
