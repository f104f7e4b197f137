// The main window's date range: the picker's hour shift, the first range, the range streams,
// presets and steps.
#include "Movira/mainwindow/MainWindowController.h"

#include "Movira/app/DateRangeRequestedByURL.h"
#include "frameworks/MoviraDatabase/ObserveNotifications.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/FullStateReloadNotification.h"
#include "frameworks/MoviraUI/MainAppPreferencesStreams.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/rx/CombineLatest.h"
#include "kit/rx/MainScheduler.h"
#include "kit/ui/DateErrorLogger.h"
#include "kit/ui/DateRangePickerView.h"
#include "kit/ui/MenuItem.h"

namespace {

long long currentHourShift()
{
    return MainAppPreferences::sharedInstance()->hourShift();
}

kit::DateRangePickerValue period(long offset, kit::CalendarUnit unit)
{
    return kit::DateRangePickerValue::calendarPeriod(offset, unit, currentHourShift());
}

bool sameSeconds(DateRangeHolder const& a, DateRangeHolder const& b)
{
    return a.start.timeIntervalSince1970() == b.start.timeIntervalSince1970() && a.end.timeIntervalSince1970() == b.end.timeIntervalSince1970();
}

}

void MainWindowController::registerDateRangeActions()
{
    for (auto action : { kSelectTodayAction, kSelectYesterdayAction, kSelectThisWeekAction, kSelectThisMonthAction, kSelectThisYearAction,
             kSelectPastDaysAction })
        addAction(action, &MainWindowController::selectDateRangePreset);
    addAction(kSelectPreviousDateRangeAction, [this](std::shared_ptr<kit::Object> const&) { stepDateRange(-1); });
    addAction(kSelectNextDateRangeAction, [this](std::shared_ptr<kit::Object> const&) { stepDateRange(1); });
    addAction(kSelectCustomDateRangeAction, &MainWindowController::selectCustomDateRange);
}

// Set-up.

void MainWindowController::bindHourShift()
{
    m_hourShift = hourShiftObservable(MainAppPreferences::sharedInstance())
                      .observeOn(kit::rx::MainScheduler::instance())
                      .distinctUntilChanged()
                      .shareReplay(1);
    m_hourShift
        .subscribe([picker = std::weak_ptr<kit::DateRangePickerView>(m_dateRangePicker)](long long hourShift) {
            if (auto strong = picker.lock())
                strong->setHourShift(static_cast<long>(hourShift));
        })
        .disposedBy(m_disposeBag);
}

kit::DateRangePickerValue MainWindowController::firstDateRange()
{
    if (auto requested = DateRangeRequestedByURL::consume())
        return period(requested->offset, requested->unit);
    if (auto data = MainAppPreferences::sharedInstance()->getData(kDateRangeKey)) {
        if (auto stored = kit::DateRangePickerValue::fromData(*data))
            return *stored;
        kit::DateErrorLogger::log("decodeStoredRange");
    }
    return period(0, kit::CalendarUnit::Day);
}

void MainWindowController::bindDateRange()
{
    auto first = firstDateRange();
    m_dateRangePicker->dateFormatter().setLocalizedDateFormatFromTemplate(kDateFormatTemplate);
    m_dateRangePicker->setValue(first);

    std::weak_ptr<kit::DateRangePickerView> picker = m_dateRangePicker;
    m_selectedDateRange = m_dateRangePicker->controlEvent()
                              .compactMap([picker](kit::rx::Unit) -> std::optional<kit::DateRangePickerValue> {
                                  if (auto strong = picker.lock())
                                      return strong->value();
                                  return std::nullopt;
                              })
                              .startWith(first)
                              .shareReplay(1);
    // The first subscriber: every range is stored before anything else hears of it.
    m_selectedDateRange.subscribe(&MainWindowController::dateRangeChanged).disposedBy(m_disposeBag);

    // A link that asks for a range while the window is open.
    m_disposeBag.insert(kit::NotificationCenter::defaultCenter().addObserver(DateRangeRequestedByURL::kRequestedNotification,
        [weak = weakAs<MainWindowController>()](kit::Notification const&) {
            if (auto self = weak.lock())
                self->takeRequestedDateRange();
        }));
}

void MainWindowController::takeRequestedDateRange()
{
    if (!m_dateRangePicker)
        return;
    if (auto requested = DateRangeRequestedByURL::consume())
        m_dateRangePicker->setValue(period(requested->offset, requested->unit));
}

void MainWindowController::dateRangeChanged(kit::DateRangePickerValue const& range)
{
    MainAppPreferences::sharedInstance()->setData(range.data(), kDateRangeKey);
}

// The queue's work for the old range is cancelled only when a different holder is about to
// reach the queries: a repeated action, a window that becomes key again or a reload that
// leaves the holder as it was starts no new query, so it must not stop the running ones.
void MainWindowController::bindSelectedDateRangeHolder()
{
    auto main = kit::rx::MainScheduler::instance();
    auto becameKey = m_windowDidBecomeKeySubject.asObservable()
                         .startWith(kit::rx::unit)
                         .catchAndReturn(kit::rx::unit)
                         .observeOn(main);
    auto hourShift = m_hourShift.catchAndReturn(0).observeOn(main);
    auto reloads = observeNotifications({ kFullStateReloadNotification }).catchAndReturn(kit::rx::unit).observeOn(main);
    std::weak_ptr<kit::OperationQueue> queue = m_backgroundQueue;
    m_selectedDateRangeHolder
        = kit::rx::combineLatest(m_selectedDateRange.observeOn(main), becameKey, hourShift, reloads,
              [](kit::DateRangePickerValue const& range, kit::rx::Unit, long long shift, kit::rx::Unit) {
                  return makeDateRangeHolder(range, shift);
              })
              .distinctUntilChanged(&sameSeconds)
              .map([queue](DateRangeHolder const& holder) {
                  if (auto strong = queue.lock())
                      strong->cancelAllOperations();
                  return holder;
              })
              .shareReplay(1);
    // Connected for the window's life, so that each holder is made, and the queue cancelled,
    // once, however many steps subscribe and when.
    m_selectedDateRangeHolder.subscribe().disposedBy(m_disposeBag);
}

DateRangeHolder MainWindowController::makeDateRangeHolder(kit::DateRangePickerValue const& range, long long hourShift)
{
    auto calendar = kit::Calendar::current();
    auto interval = range.interval(kit::Date::now(), calendar);
    auto start = kit::DateRangePickerValue::dateBySettingHour(static_cast<long>(hourShift), interval.start, calendar);
    auto end = kit::DateRangePickerValue::endOfDay(interval.end, static_cast<long>(hourShift), calendar);
    return { start.value_or(interval.start), end.value_or(interval.end) };
}

// Presets, steps and the expanded picker.

std::optional<kit::DateRangePickerValue> MainWindowController::presetDateRange(std::shared_ptr<kit::Object> const& sender) const
{
    auto item = std::dynamic_pointer_cast<kit::MenuItem>(sender);
    if (!item || item->action().isNull())
        return std::nullopt;
    auto action = item->action();
    if (action == kit::Selector(kSelectTodayAction))
        return period(0, kit::CalendarUnit::Day);
    if (action == kit::Selector(kSelectYesterdayAction))
        return period(-1, kit::CalendarUnit::Day);
    if (action == kit::Selector(kSelectThisWeekAction))
        return period(0, kit::CalendarUnit::WeekOfYear);
    if (action == kit::Selector(kSelectThisMonthAction))
        return period(0, kit::CalendarUnit::Month);
    if (action == kit::Selector(kSelectThisYearAction))
        return period(0, kit::CalendarUnit::Year);
    if (action == kit::Selector(kSelectPastDaysAction)) {
        if (item->tag() < 1)
            return std::nullopt;
        return kit::DateRangePickerValue::pastDays(item->tag(), currentHourShift());
    }
    return std::nullopt;
}

void MainWindowController::selectDateRangePreset(std::shared_ptr<kit::Object> const& sender)
{
    auto preset = presetDateRange(sender);
    if (!preset || !m_dateRangePicker)
        return;
    m_dateRangePicker->setValue(*preset);
}

void MainWindowController::stepDateRange(long steps)
{
    if (!m_dateRangePicker)
        return;
    m_dateRangePicker->setValue(m_dateRangePicker->value().moved(steps));
}

void MainWindowController::selectCustomDateRange()
{
    if (m_dateRangePicker)
        m_dateRangePicker->openExpandedPicker();
}
