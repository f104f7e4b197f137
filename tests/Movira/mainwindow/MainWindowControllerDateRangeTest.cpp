#include "Movira/mainwindow/MainWindowController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Movira/app/DateRangeRequestedByURL.h"
#include "Movira/mainwindow/PickerDateRange.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraUI/BatchCreateTasksBehavior.h"
#include "frameworks/MoviraUI/FullStateReloadNotification.h"
#include "frameworks/MoviraUI/TimeRecapNotifier.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/ui/Application.h"
#include "kit/ui/DateErrorLogger.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/Popover.h"
#include "tests/Movira/mainwindow/MainWindowTestSupport.h"

namespace kit {

// Failures name the value.
static void PrintTo(DateRangePickerValue const& value, std::ostream* out)
{
    *out << value.description() << " (hour shift " << value.hourShift() << ")";
}

}

namespace {

using kit::CalendarUnit;
using Value = kit::DateRangePickerValue;

// 2026-12-21 09:00:00 UTC, the manual clock's start, and that day's midnight.
constexpr double kNow = 1797843600;
constexpr double kDecember21 = kNow - 9 * 3600;
constexpr double kDay = 86400;

kit::Value::Bytes bytes(std::string const& text)
{
    return kit::Value::Bytes(text.begin(), text.end());
}

class MainWindowControllerDateRangeTest : public mainwindowtest::MainWindowTest {
protected:
    MainWindowControllerDateRangeTest()
    {
        kit::Calendar::setDefaultTimeZoneForTesting("UTC");
        DateRangeRequestedByURL::resetForTesting();
        TimeRecapNotifier::resetSharedInstanceForTesting();
        kit::DateErrorLogger::install([this](std::string const& context, std::optional<kit::Date> const&) { dateErrors.push_back(context); });
    }
    ~MainWindowControllerDateRangeTest() override
    {
        kit::DateErrorLogger::resetForTesting();
        TimeRecapNotifier::resetSharedInstanceForTesting();
        DateRangeRequestedByURL::resetForTesting();
        kit::Calendar::setDefaultTimeZoneForTesting(std::nullopt);
    }

    static std::optional<Value> stored()
    {
        auto data = preferences().getData(MainWindowController::kDateRangeKey);
        return data ? Value::fromData(*data) : std::nullopt;
    }
    static void setHourShift(long long hourShift) { preferences().setInt(hourShift, MainAppPreferences::kHourShiftKey); }

    // Records each holder the window passes on, and whether the queue's earlier work was
    // already cancelled when it arrived.
    struct HolderRecorder {
        std::vector<DateRangeHolder> holders;
        std::vector<bool> probeCancelledOnArrival;
        std::shared_ptr<kit::Operation> probe;
    };
    void record(MainWindowController& controller, HolderRecorder& recorder)
    {
        controller.selectedDateRangeHolder()
            .subscribe([&recorder](DateRangeHolder const& holder) {
                recorder.holders.push_back(holder);
                recorder.probeCancelledOnArrival.push_back(recorder.probe && recorder.probe->isCancelled());
            })
            .disposedBy(m_bag);
    }

    std::vector<std::string> dateErrors;
    kit::DisposeBag m_bag;
};

TEST_F(MainWindowControllerDateRangeTest, TheFirstRangeIsARequestElseTheStoredRangeElseToday)
{
    auto today = Value::calendarPeriod(0, CalendarUnit::Day, 0);
    auto month = Value::calendarPeriod(0, CalendarUnit::Month, 0);
    struct Case {
        char const* name;
        std::optional<RequestedDateRange> request;
        std::optional<kit::Value::Bytes> data;
        Value expected;
        std::vector<std::string> errors;
    };
    Case const cases[] = {
        { "a link's request", RequestedDateRange::previousRecapPeriod, month.data(), Value::calendarPeriod(-1, CalendarUnit::WeekOfYear, 0), {} },
        { "valid stored data", std::nullopt, month.data(), month, {} },
        { "unreadable data", std::nullopt, bytes("{\"kind\":\"fortnight\"}"), today, { "decodeStoredRange" } },
        { "nothing stored", std::nullopt, std::nullopt, today, {} },
    };
    TimeRecapNotifier::sharedInstance()->frequency().accept(TimeRecapNotifier::Frequency::week);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        dateErrors.clear();
        preferences().removeObject(MainWindowController::kDateRangeKey);
        if (c.data)
            preferences().setData(*c.data, MainWindowController::kDateRangeKey);
        if (c.request)
            DateRangeRequestedByURL::request(*c.request);

        auto controller = loaded();
        ASSERT_EQ(controller->setUpOutcome(), MainWindowController::SetUpOutcome::Completed);
        EXPECT_EQ(controller->dateRangePicker()->value(), c.expected);
        EXPECT_EQ(stored(), c.expected) << "stored again at set-up";
        EXPECT_FALSE(DateRangeRequestedByURL::pending()) << "a request is taken once";
        EXPECT_EQ(dateErrors, c.errors);
    }
}

TEST_F(MainWindowControllerDateRangeTest, ARequestIsTakenOnceSoTheNextWindowOpensOnTheStoredRange)
{
    DateRangeRequestedByURL::request(RequestedDateRange::today);
    preferences().setData(Value::calendarPeriod(0, CalendarUnit::Year, 0).data(), MainWindowController::kDateRangeKey);
    auto first = loaded();
    EXPECT_EQ(first->dateRangePicker()->value(), Value::calendarPeriod(0, CalendarUnit::Day, 0));
    first->stepDateRange(-1);
    first.reset();

    auto second = loaded();
    EXPECT_EQ(second->dateRangePicker()->value(), Value::calendarPeriod(-1, CalendarUnit::Day, 0));
}

TEST_F(MainWindowControllerDateRangeTest, ARequestWhileTheWindowIsOpenChangesItsRange)
{
    preferences().setData(Value::pastDays(7, 0).data(), MainWindowController::kDateRangeKey);
    auto controller = loaded();
    ASSERT_EQ(controller->dateRangePicker()->value(), Value::pastDays(7, 0));
    std::vector<Value> ranges;
    controller->selectedDateRange().subscribe([&ranges](Value const& value) { ranges.push_back(value); }).disposedBy(m_bag);

    DateRangeRequestedByURL::request(RequestedDateRange::today);
    auto today = Value::calendarPeriod(0, CalendarUnit::Day, 0);
    EXPECT_EQ(controller->dateRangePicker()->value(), today);
    EXPECT_EQ(ranges, (std::vector<Value> { Value::pastDays(7, 0), today }));
    EXPECT_EQ(stored(), today);
    EXPECT_FALSE(DateRangeRequestedByURL::pending());
}

TEST_F(MainWindowControllerDateRangeTest, OnlyAChangedHolderCancelsTheQueueOnceJustBeforeItIsPassedOn)
{
    auto controller = loaded();
    HolderRecorder recorder;
    record(*controller, recorder);
    ASSERT_EQ(recorder.holders.size(), 1u) << "the latest holder at subscription";
    auto const& queue = controller->backgroundQueue();
    auto const& picker = controller->dateRangePicker();

    struct Case {
        char const* name;
        std::function<void()> act;
        bool passesOn;
        bool storesRange;
    };
    Case const cases[] = {
        { "an action without a change", [&] { picker->setValue(picker->value()); }, false, true },
        { "becoming key again", [&] { controller->windowDidBecomeKeySubject().onNext(kit::rx::unit); }, false, false },
        { "an unchanged hour shift", [] { setHourShift(0); }, false, false },
        { "a full reload", [] { kit::NotificationCenter::defaultCenter().post(kFullStateReloadNotification); }, false, false },
        { "a changed range", [&] { controller->stepDateRange(-1); }, true, true },
        { "a new hour shift", [] { setHourShift(4); }, true, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        preferences().removeObject(MainWindowController::kDateRangeKey);
        recorder.probe = queue->addOperation([] { });
        auto before = recorder.holders.size();
        c.act();
        m_clock.runUntilIdle();
        EXPECT_EQ(recorder.holders.size(), before + (c.passesOn ? 1 : 0));
        EXPECT_EQ(recorder.probe->isCancelled(), c.passesOn);
        if (c.passesOn) {
            EXPECT_TRUE(recorder.probeCancelledOnArrival.back()) << "cancelled before the holder arrived";
        }
        EXPECT_EQ(stored(), c.storesRange ? std::optional<Value>(picker->value()) : std::nullopt) << "every range is stored";
    }
    auto const& last = recorder.holders.back();
    EXPECT_EQ(last.start, kit::Date(kDecember21 - kDay + 4 * 3600)) << "yesterday from 04:00";
}

TEST_F(MainWindowControllerDateRangeTest, WorkQueuedForTheNewHolderIsNotCancelledAfterIt)
{
    auto controller = loaded();
    std::shared_ptr<kit::Operation> query;
    controller->selectedDateRangeHolder()
        .skip(1)
        .subscribe([&](DateRangeHolder const&) { query = controller->backgroundQueue()->addOperation([] { }); })
        .disposedBy(m_bag);
    controller->stepDateRange(1);
    ASSERT_TRUE(query);
    EXPECT_FALSE(query->isCancelled());
}

TEST_F(MainWindowControllerDateRangeTest, WithHourShiftFourTodayRunsFromFourToTheEndOfThatShiftedDay)
{
    setHourShift(4);
    auto controller = loaded();
    HolderRecorder recorder;
    record(*controller, recorder);
    ASSERT_EQ(recorder.holders.size(), 1u);
    EXPECT_EQ(controller->dateRangePicker()->value(), Value::calendarPeriod(0, CalendarUnit::Day, 4));
    EXPECT_EQ(controller->dateRangePicker()->hourShift(), 4) << "the picker follows the preferences";
    EXPECT_EQ(recorder.holders[0].start, kit::Date(kDecember21 + 4 * 3600));
    EXPECT_EQ(recorder.holders[0].end, kit::Date(kDecember21 + kDay + 4 * 3600 - 0.001));
}

TEST_F(MainWindowControllerDateRangeTest, TheHolderTakesTheDayStartHourOfThePreferencesNotOfTheValue)
{
    // A range stored with another day-start hour: the holder uses the current one.
    auto holder = MainWindowController::makeDateRangeHolder(Value::custom(kit::Date(kDecember21), kit::Date(kDecember21 + kDay - 0.001)), 6);
    EXPECT_EQ(holder.start, kit::Date(kDecember21 + 6 * 3600));
    EXPECT_EQ(holder.end, kit::Date(kDecember21 + kDay + 6 * 3600 - 0.001)) << "the end of the 6 o'clock day holding 23:59:59.999";
    auto unchanged = MainWindowController::makeDateRangeHolder(Value::calendarPeriod(0, CalendarUnit::Month, 0), 0);
    EXPECT_EQ(unchanged.start, kit::Date(kDecember21 - 20 * kDay));
    EXPECT_EQ(unchanged.end, kit::Date(kDecember21 + 11 * kDay - 0.001)) << "no day gained";
}

TEST_F(MainWindowControllerDateRangeTest, AsADateRangeAValueIsReadAsItIs)
{
    // 2001-01-01 to 2001-01-02, UTC.
    PickerDateRange range(Value::custom(kit::Date(978307200), kit::Date(978393600)));
    EXPECT_EQ(range.length(), 86400);
    EXPECT_EQ(range.referenceDateSeconds(), (std::pair<double, double> { 0, 86400 }));
    EXPECT_EQ(range.startDate(), kit::Date(978307200));

    std::any untyped = Value::calendarPeriod(0, CalendarUnit::Day, 4);
    auto cast = PickerDateRange::from(untyped);
    ASSERT_TRUE(cast);
    EXPECT_EQ(cast->startDate(), kit::Date(kDecember21 + 4 * 3600));
    EXPECT_FALSE(PickerDateRange::from(std::any(42)));
}

TEST_F(MainWindowControllerDateRangeTest, PresetsAreChosenByTheSendersAction)
{
    setHourShift(2);
    auto controller = loaded();
    auto const& picker = controller->dateRangePicker();
    auto start = Value::calendarPeriod(0, CalendarUnit::Year, 2);
    auto item = [](kit::Selector action, long tag = 0) {
        auto menuItem = kit::MenuItem::make("Preset", action);
        menuItem->setTag(tag);
        return menuItem;
    };
    struct Case {
        char const* name;
        kit::Selector entry;
        std::shared_ptr<kit::Object> sender;
        std::optional<Value> expected;
    };
    Case const cases[] = {
        { "today", MainWindowController::kSelectTodayAction, item(MainWindowController::kSelectTodayAction), Value::calendarPeriod(0, CalendarUnit::Day, 2) },
        { "the sender's action, not the entry", MainWindowController::kSelectTodayAction, item(MainWindowController::kSelectThisMonthAction),
            Value::calendarPeriod(0, CalendarUnit::Month, 2) },
        { "yesterday", MainWindowController::kSelectYesterdayAction, item(MainWindowController::kSelectYesterdayAction),
            Value::calendarPeriod(-1, CalendarUnit::Day, 2) },
        { "this week", MainWindowController::kSelectThisWeekAction, item(MainWindowController::kSelectThisWeekAction),
            Value::calendarPeriod(0, CalendarUnit::WeekOfYear, 2) },
        { "this year", MainWindowController::kSelectThisYearAction, item(MainWindowController::kSelectThisYearAction), start },
        { "past days, tag 7", MainWindowController::kSelectPastDaysAction, item(MainWindowController::kSelectPastDaysAction, 7), Value::pastDays(7, 2) },
        { "past days, tag 0", MainWindowController::kSelectPastDaysAction, item(MainWindowController::kSelectPastDaysAction, 0), std::nullopt },
        { "a sender that is no menu item", MainWindowController::kSelectTodayAction,
            kit::Button::make("Today", MainWindowController::kSelectTodayAction), std::nullopt },
        { "a menu item without an action", MainWindowController::kSelectTodayAction, item({}), std::nullopt },
        { "a menu item of another action", MainWindowController::kSelectTodayAction, item(MainWindowController::kSelectNextDateRangeAction),
            std::nullopt },
        { "no sender", MainWindowController::kSelectTodayAction, nullptr, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        picker->setValue(start);
        EXPECT_EQ(controller->presetDateRange(c.sender), c.expected);
        EXPECT_TRUE(kit::Application::shared()->sendAction(c.entry, controller, c.sender));
        EXPECT_EQ(picker->value(), c.expected.value_or(start));
    }

    picker->setValue(start);
    kit::Application::shared()->sendAction(MainWindowController::kSelectPreviousDateRangeAction, controller, nullptr);
    EXPECT_EQ(picker->value(), Value::calendarPeriod(-1, CalendarUnit::Year, 2));
    EXPECT_EQ(stored(), picker->value());
    kit::Application::shared()->sendAction(MainWindowController::kSelectNextDateRangeAction, controller, nullptr);
    EXPECT_EQ(picker->value(), start);

    EXPECT_FALSE(picker->expandedPickerPopover());
    controller->window()->makeKeyAndOrderFront();
    kit::Application::shared()->sendAction(MainWindowController::kSelectCustomDateRangeAction, controller, nullptr);
    ASSERT_TRUE(picker->expandedPickerPopover()) << "the custom range opens the expanded picker";
    EXPECT_TRUE(picker->expandedPickerPopover()->isShown());
}

TEST_F(MainWindowControllerDateRangeTest, WithoutAPickerTheActionsDoNothing)
{
    auto controller = MainWindowController::makeWithWindow(kit::Window::make({ { 0, 0 }, { 400, 300 } }));
    auto today = kit::MenuItem::make("Today", MainWindowController::kSelectTodayAction);
    EXPECT_TRUE(kit::Application::shared()->sendAction(MainWindowController::kSelectTodayAction, controller, today));
    EXPECT_TRUE(kit::Application::shared()->sendAction(MainWindowController::kSelectPreviousDateRangeAction, controller, nullptr));
    EXPECT_TRUE(kit::Application::shared()->sendAction(MainWindowController::kSelectCustomDateRangeAction, controller, nullptr));
    EXPECT_FALSE(stored());
}

TEST_F(MainWindowControllerDateRangeTest, ARangeChangeDuringBatchCreationLeavesTheWholeSet)
{
    auto controller = loaded();
    // Five activities of two minutes this morning, ten minutes apart: five proposals.
    std::vector<AppActivityWithStrings> activities;
    for (int index = 0; index < 5; ++index) {
        AppActivityWithStrings activity;
        activity.application.id = 1;
        activity.application.title = "Mail";
        activity.activity.start = kit::Date(kDecember21 + 3600 + 600.0 * index);
        activity.activity.end = activity.activity.start.addingTimeInterval(120);
        activities.push_back(activity);
    }
    DateRangeHolder today { kit::Date(kDecember21), kit::Date(kDecember21 + kDay) };
    std::vector<bool> results;
    BatchCreateTasksBehavior::createTasks(db, BatchCreateTasksBehavior::AppActivities::presorted(std::move(activities)), today, std::nullopt,
        true, controller->backgroundQueue(), nullptr, [&results](bool created) { results.push_back(created); });
    controller->stepDateRange(-1);
    m_clock.runUntilIdle();

    auto entries = TaskActivity::fetchInRange(*db, today.start, today.end, TaskActivity::IncludeDeleted::No);
    ASSERT_TRUE(entries.ok());
    EXPECT_EQ(entries->size(), 5u);
    EXPECT_EQ(results, (std::vector { true }));
}

}
