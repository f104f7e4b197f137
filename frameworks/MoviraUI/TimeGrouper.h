#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraUI/AbstractGroupedDataHolderGroup.h"
#include "frameworks/MoviraUI/TimeGroupingMode.h"
#include "kit/foundation/Calendar.h"

// Cuts time into the calendar units of a TimeGroupingMode. Days, weeks, months and years begin
// at the day-start hour (the hour shift) rather than at midnight, in wall-clock time, so a day
// across a daylight-saving change lasts 23 or 25 hours; consecutive groups always meet, so no
// second is lost or counted twice. A value, cheap to copy; usable on any thread.
class TimeGrouper {
    struct State;

public:
    // One unit of time. Labels are made when asked for, in the grouper's locale, so that a year
    // of hours costs nothing until a chart draws them.
    class Group final : public AbstractGroupedDataHolderGroup {
    public:
        Group(kit::DateInterval interval, std::shared_ptr<State const> state) : m_interval(interval), m_state(std::move(state)) { }
        kit::DateInterval const& interval() const { return m_interval; }
        std::string shortLabel() const override;
        std::string longLabel() const override;
        bool operator==(Group const& other) const { return m_interval == other.m_interval; }

    private:
        kit::DateInterval m_interval;
        std::shared_ptr<State const> m_state;
    };

    // An hour shift outside 0 to 23 counts as 0.
    TimeGrouper(TimeGroupingMode mode, long long hourShift, kit::Calendar calendar = kit::Calendar::current());

    TimeGroupingMode timeGroupingMode() const;
    int hourShift() const;
    kit::Calendar const& calendar() const;

    // The start of the group that holds `date`.
    kit::Date groupStart(kit::Date date) const;
    // The start of the group after the one that starts at `groupStart`.
    kit::Date nextGroupStart(kit::Date groupStart) const;
    // The edges of the groups that overlap the range: the first at or before its start, the
    // last at or after its end; empty for an empty range.
    std::vector<kit::Date> boundaries(DateRangeHolder const& range) const;
    // The groups between consecutive boundaries.
    std::vector<Group> groups(DateRangeHolder const& range) const;
    Group makeGroup(kit::DateInterval interval) const;

    bool operator==(TimeGrouper const& other) const;

private:
    std::shared_ptr<State const> m_state;
};
