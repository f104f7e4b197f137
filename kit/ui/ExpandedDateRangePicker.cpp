#include "kit/ui/ExpandedDateRangePicker.h"

#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Localization.h"
#include "kit/ui/Button.h"
#include "kit/ui/DateErrorLogger.h"
#include "kit/ui/DateRangePickerView.h"
#include "kit/ui/Popover.h"
#include "kit/ui/StackView.h"
#include "kit/ui/TextField.h"

namespace kit {

namespace {

constexpr auto kTypedDayFormat = "yyyy-MM-dd";
constexpr auto kChooseAction = "chooseDateRange:";
constexpr auto kApplyAction = "applyTypedDays:";

}

std::shared_ptr<ExpandedDateRangePicker> ExpandedDateRangePicker::make(std::weak_ptr<DateRangePickerView> picker)
{
    return std::make_shared<ExpandedDateRangePicker>(std::move(picker));
}

ExpandedDateRangePicker::ExpandedDateRangePicker(std::weak_ptr<DateRangePickerView> picker) : m_picker(std::move(picker))
{
    if (auto strong = m_picker.lock())
        m_hourShift = strong->hourShift();
    auto period = [this](long offset, CalendarUnit unit) { return DateRangePickerValue::calendarPeriod(offset, unit, m_hourShift); };
    m_choices = {
        { localized("Today", "Date range of the current day."), period(0, CalendarUnit::Day) },
        { localized("Yesterday", "Date range of the day before today."), period(-1, CalendarUnit::Day) },
        { localized("This Week", "Date range of the current week."), period(0, CalendarUnit::WeekOfYear) },
        { localized("This Month", "Date range of the current month."), period(0, CalendarUnit::Month) },
        { localized("This Year", "Date range of the current year."), period(0, CalendarUnit::Year) },
        { localized("Past 7 Days", "Date range of the seven days ending today."), DateRangePickerValue::pastDays(7, m_hourShift) },
        { localized("Past 30 Days", "Date range of the thirty days ending today."), DateRangePickerValue::pastDays(30, m_hourShift) },
    };
    addAction(kChooseAction, [this](std::shared_ptr<Object> const& sender) {
        auto button = std::dynamic_pointer_cast<Button>(sender);
        if (!button || button->tag() < 0 || static_cast<std::size_t>(button->tag()) >= m_choices.size())
            return;
        choose(m_choices[static_cast<std::size_t>(button->tag())].value);
    });
    addAction(kApplyAction, [this](std::shared_ptr<Object> const&) { applyTypedDays(); });
}

void ExpandedDateRangePicker::loadView()
{
    auto stack = StackView::make();
    stack->setOrientation(UserInterfaceLayoutOrientation::Vertical);
    auto self = weakAs<Object>();
    for (std::size_t index = 0; index < m_choices.size(); ++index) {
        auto button = Button::make(m_choices[index].title, kChooseAction, self);
        button->setTag(static_cast<long>(index));
        stack->addArrangedSubview(button);
        m_choiceButtons.push_back(button);
    }
    m_firstDayField = TextField::make();
    m_firstDayField->setPlaceholderString(localized("First day (YYYY-MM-DD)", "Placeholder of the first day of a custom date range."));
    m_lastDayField = TextField::make();
    m_lastDayField->setPlaceholderString(localized("Last day (YYYY-MM-DD)", "Placeholder of the last day of a custom date range."));
    stack->addArrangedSubview(m_firstDayField);
    stack->addArrangedSubview(m_lastDayField);
    stack->addArrangedSubview(Button::make(localized("Show", "Button that shows the typed custom date range."), kApplyAction, self));
    setView(stack);
}

void ExpandedDateRangePicker::choose(DateRangePickerValue const& value)
{
    auto picker = m_picker.lock();
    if (!picker)
        return;
    picker->setValue(value);
    if (auto const& popover = picker->expandedPickerPopover())
        popover->close();
}

void ExpandedDateRangePicker::chooseDays(Date firstDay, Date lastDay)
{
    auto calendar = Calendar::current();
    auto start = DateRangePickerValue::dateBySettingHour(m_hourShift, std::min(firstDay, lastDay), calendar);
    auto lastStart = DateRangePickerValue::dateBySettingHour(m_hourShift, std::max(firstDay, lastDay), calendar);
    auto end = lastStart ? DateRangePickerValue::endOfDay(*lastStart, m_hourShift, calendar) : std::nullopt;
    if (!start || !end) {
        DateErrorLogger::log("customRangeDays", firstDay);
        return;
    }
    choose(DateRangePickerValue::custom(*start, *end));
}

bool ExpandedDateRangePicker::applyTypedDays()
{
    if (!m_firstDayField || !m_lastDayField)
        return false;
    DateFormatter format(kTypedDayFormat);
    format.setTimeZone(Calendar::current().timeZoneIdentifier());
    auto first = format.date(m_firstDayField->stringValue());
    auto last = format.date(m_lastDayField->stringValue());
    if (!first || !last)
        return false;
    chooseDays(*first, *last);
    return true;
}

}
