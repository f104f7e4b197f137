#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/DateRangePickerValue.h"
#include "kit/ui/ViewController.h"

namespace kit {

class Button;
class DateRangePickerView;
class TextField;

// The content of the date-range picker's popover: a column of ready-made ranges and a first and
// last day typed as "yyyy-MM-dd". A choice becomes the picker's value (so the picker sends its
// action) and closes the popover. The picker owns the popover; this controller holds the picker
// weakly.
class ExpandedDateRangePicker : public ViewController {
public:
    struct Choice {
        std::string title;
        DateRangePickerValue value;
    };

    static std::shared_ptr<ExpandedDateRangePicker> make(std::weak_ptr<DateRangePickerView> picker);
    explicit ExpandedDateRangePicker(std::weak_ptr<DateRangePickerView> picker);

    // The ready-made ranges, with the picker's hour shift at the time the controller was made.
    std::vector<Choice> const& choices() const { return m_choices; }
    std::vector<std::shared_ptr<Button>> const& choiceButtons() const { return m_choiceButtons; }
    std::shared_ptr<TextField> const& firstDayField() const { return m_firstDayField; }
    std::shared_ptr<TextField> const& lastDayField() const { return m_lastDayField; }

    void choose(DateRangePickerValue const& value);
    // The whole days from the calendar day of `firstDay` to that of `lastDay`, in either order,
    // each beginning at the picker's hour shift.
    void chooseDays(Date firstDay, Date lastDay);
    // Reads the two fields; false, with nothing changed, when either does not hold a day.
    bool applyTypedDays();

    void loadView() override;

private:
    std::weak_ptr<DateRangePickerView> m_picker;
    long m_hourShift = 0;
    std::vector<Choice> m_choices;
    std::vector<std::shared_ptr<Button>> m_choiceButtons;
    std::shared_ptr<TextField> m_firstDayField;
    std::shared_ptr<TextField> m_lastDayField;
};

}
