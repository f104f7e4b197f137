#include "frameworks/MoviraUI/TimeGrouper.h"

#include "kit/foundation/DateFormatter.h"

struct TimeGrouper::State {
    TimeGroupingMode mode;
    int hourShift;
    kit::Calendar calendar;
    kit::DateFormatter shortFormatter;
    kit::DateFormatter longFormatter;
    kit::DateFormatter weekEndFormatter;

    State(TimeGroupingMode mode, int hourShift, kit::Calendar calendar)
        : mode(mode)
        , hourShift(hourShift)
        , calendar(std::move(calendar))
        , shortFormatter(formatter(shortSkeleton(mode)))
        , longFormatter(formatter(longSkeleton(mode)))
        , weekEndFormatter(formatter("yMMMd"))
    {
    }

    kit::DateFormatter formatter(char const* skeleton) const
    {
        kit::DateFormatter result({}, calendar.localeIdentifier(), calendar.timeZoneIdentifier());
        result.setLocalizedDateFormatFromTemplate(skeleton);
        return result;
    }
    static char const* shortSkeleton(TimeGroupingMode mode)
    {
        constexpr char const* skeletons[] = { "j", "MMMd", "MMMd", "MMM", "y" };
        return skeletons[static_cast<int>(mode)];
    }
    static char const* longSkeleton(TimeGroupingMode mode)
    {
        constexpr char const* skeletons[] = { "yMMMEdj", "yMMMMEEEEd", "MMMd", "yMMMM", "y" };
        return skeletons[static_cast<int>(mode)];
    }

    // The calendar day (year, month, day, weekday) that `date` belongs to once days start at
    // the shift: before the shift hour it is still the day before.
    kit::DateComponents shiftedDay(kit::Date date) const
    {
        auto fields = calendar.components(date);
        kit::DateComponents day { .year = fields.year, .month = fields.month, .day = fields.day, .hour = 12 };
        if (fields.hour.value_or(0) < hourShift)
            day.day = *day.day - 1;
        // Noon always exists, so reading it back normalises a day rolled into the month before.
        auto noon = calendar.date(day);
        return noon ? calendar.components(*noon) : fields;
    }
    kit::Date noonOfShiftedDay(kit::Date date) const
    {
        auto day = shiftedDay(date);
        day.weekday.reset();
        return calendar.date(day).value_or(date);
    }
    kit::Date atShift(kit::DateComponents day) const
    {
        day.hour = hourShift;
        day.minute = 0;
        day.second = 0;
        day.weekday.reset();
        return calendar.date(day).value_or(kit::Date());
    }
};

TimeGrouper::TimeGrouper(TimeGroupingMode mode, long long hourShift, kit::Calendar calendar)
    : m_state(std::make_shared<State const>(mode, hourShift >= 0 && hourShift <= 23 ? static_cast<int>(hourShift) : 0,
          std::move(calendar)))
{
}

TimeGroupingMode TimeGrouper::timeGroupingMode() const { return m_state->mode; }
int TimeGrouper::hourShift() const { return m_state->hourShift; }
kit::Calendar const& TimeGrouper::calendar() const { return m_state->calendar; }

bool TimeGrouper::operator==(TimeGrouper const& other) const
{
    auto const& a = *m_state;
    auto const& b = *other.m_state;
    return a.mode == b.mode && a.hourShift == b.hourShift && a.calendar.timeZoneIdentifier() == b.calendar.timeZoneIdentifier()
        && a.calendar.localeIdentifier() == b.calendar.localeIdentifier() && a.calendar.firstWeekday() == b.calendar.firstWeekday();
}

kit::Date TimeGrouper::groupStart(kit::Date date) const
{
    auto const& state = *m_state;
    if (state.mode == TimeGroupingMode::hour) {
        auto hour = state.calendar.dateInterval(kit::CalendarUnit::Hour, date);
        return hour ? hour->start : date;
    }
    auto day = state.shiftedDay(date);
    switch (state.mode) {
    case TimeGroupingMode::week:
        day.day = *day.day - (*day.weekday - state.calendar.firstWeekday() + 7) % 7;
        break;
    case TimeGroupingMode::month:
        day.day = 1;
        break;
    case TimeGroupingMode::year:
        day.month = 1;
        day.day = 1;
        break;
    default:
        break;
    }
    return state.atShift(day);
}

kit::Date TimeGrouper::nextGroupStart(kit::Date groupStart) const
{
    auto const& state = *m_state;
    kit::Date next = groupStart;
    if (state.mode == TimeGroupingMode::hour) {
        auto hour = state.calendar.dateInterval(kit::CalendarUnit::Hour, groupStart);
        next = hour ? hour->end : groupStart;
    } else {
        auto day = state.shiftedDay(groupStart);
        switch (state.mode) {
        case TimeGroupingMode::day:
            day.day = *day.day + 1;
            break;
        case TimeGroupingMode::week:
            day.day = *day.day + 7;
            break;
        case TimeGroupingMode::month:
            day.month = *day.month + 1;
            break;
        default:
            day.year = *day.year + 1;
            break;
        }
        next = state.atShift(day);
    }
    // Groups must move forward whatever the zone does; an hour is the smallest unit.
    return next > groupStart ? next : groupStart.addingTimeInterval(3600);
}

std::vector<kit::Date> TimeGrouper::boundaries(DateRangeHolder const& range) const
{
    std::vector<kit::Date> edges;
    if (!(range.end > range.start))
        return edges;
    edges.push_back(groupStart(range.start));
    while (edges.back() < range.end)
        edges.push_back(nextGroupStart(edges.back()));
    return edges;
}

std::vector<TimeGrouper::Group> TimeGrouper::groups(DateRangeHolder const& range) const
{
    auto edges = boundaries(range);
    std::vector<Group> result;
    result.reserve(edges.size());
    for (std::size_t index = 0; index + 1 < edges.size(); ++index)
        result.push_back(makeGroup({ edges[index], edges[index + 1] }));
    return result;
}

TimeGrouper::Group TimeGrouper::makeGroup(kit::DateInterval interval) const
{
    return { interval, m_state };
}

std::string TimeGrouper::Group::shortLabel() const
{
    auto const& state = *m_state;
    if (state.mode == TimeGroupingMode::hour)
        return state.shortFormatter.string(m_interval.start);
    return state.shortFormatter.string(state.noonOfShiftedDay(m_interval.start));
}

std::string TimeGrouper::Group::longLabel() const
{
    auto const& state = *m_state;
    if (state.mode == TimeGroupingMode::hour)
        return state.longFormatter.string(m_interval.start);
    auto first = state.longFormatter.string(state.noonOfShiftedDay(m_interval.start));
    if (state.mode != TimeGroupingMode::week)
        return first;
    // A week reads from its first to its last day.
    return first + " – " + state.weekEndFormatter.string(state.noonOfShiftedDay(m_interval.end.addingTimeInterval(-1)));
}
