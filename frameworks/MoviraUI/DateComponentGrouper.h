#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frameworks/MoviraUI/AbstractGroupedDataHolderGroup.h"
#include "frameworks/MoviraUI/DateComponentGroupingMode.h"
#include "frameworks/MoviraUI/TimeGrouper.h"

// Folds a range onto the hours of one day or the days of one week: time is cut into hours or
// into days that begin at the day-start hour (so 02:00 on a Tuesday counts for Monday with a
// shift of 4), and each piece goes to its component. Groups list every component in the order
// labelForComponent numbers them. A value, cheap to copy.
class DateComponentGrouper {
    struct State;

public:
    class Group final : public AbstractGroupedDataHolderGroup {
    public:
        Group(int component, std::shared_ptr<State const> state) : m_component(component), m_state(std::move(state)) { }
        int component() const { return m_component; }
        std::string shortLabel() const override;
        std::string longLabel() const override;
        bool operator==(Group const& other) const { return m_component == other.m_component; }

    private:
        int m_component;
        std::shared_ptr<State const> m_state;
    };

    // An hour shift outside 0 to 23 counts as 0.
    DateComponentGrouper(DateComponentGroupingMode mode, long long hourShift, kit::Calendar calendar = kit::Calendar::current());

    DateComponentGroupingMode dateComponentGroupingMode() const;
    int hourShift() const;
    // One group per component, in component order.
    std::vector<Group> groups() const;
    // The pieces time is cut into: hours, or days from the day-start hour.
    TimeGrouper const& intervalGrouper() const;
    // The component of the piece that starts at `intervalStart`.
    int component(kit::Date intervalStart) const;

    bool operator==(DateComponentGrouper const& other) const;

private:
    std::shared_ptr<State const> m_state;
};
