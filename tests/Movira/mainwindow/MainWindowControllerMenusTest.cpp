#include "Movira/mainwindow/MainWindowController.h"

#include <gtest/gtest.h>

#include "MainWindowTestSupport.h"
#include "Movira/layouts/DetailLayout.h"
#include "Movira/layouts/MainWindowContentViewController.h"
#include "Movira/layouts/OverviewLayout.h"
#include "Movira/layouts/TeamsLayout.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraUI/CombinedGroupingListViewModel.h"
#include "frameworks/MoviraUI/HelperPreferencesExtensions.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "kit/ui/Application.h"
#include "kit/ui/DateRangePickerView.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/SegmentedControl.h"

using namespace mainwindowtest;

namespace {

constexpr auto kEllipsis = "\u2026";

// What an item shows before validation, so that a test sees every property a row writes and
// every one it must leave alone.
constexpr auto kUntouchedTitle = "Untouched";
constexpr auto kUntouchedKey = "k";
constexpr auto kUntouchedMask = kit::ModifierFlags::Control;

struct Shown {
    bool enabled;
    std::string title;
    kit::ControlStateValue state;
    std::string key;
    kit::ModifierFlags mask;
    bool hidden;
};

Shown untouched(bool enabled = true)
{
    return { enabled, kUntouchedTitle, kit::ControlStateValue::Mixed, kUntouchedKey, kUntouchedMask, true };
}

std::string describe(Shown const& shown)
{
    return std::string(shown.enabled ? "enabled" : "disabled") + " '" + shown.title + "' state "
        + std::to_string(static_cast<int>(shown.state)) + " key '" + shown.key + "' mask "
        + std::to_string(kit::rawValue(shown.mask)) + (shown.hidden ? " hidden" : " shown");
}

class MainWindowControllerMenusTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_tracker = OngoingTaskActivityManager::create(db, OngoingTaskActivityManager::Mode::tracker);
    }
    void TearDown() override { m_tracker.reset(); }

    // The window loaded and key, so that items without a target reach its controller along
    // the responder chain.
    std::shared_ptr<MainWindowController> keyWindow()
    {
        auto controller = loaded();
        controller->window()->makeKeyAndOrderFront();
        return controller;
    }

    static std::shared_ptr<kit::MenuItem> makeItem(kit::Selector action, long tag = 0)
    {
        auto item = kit::MenuItem::make(kUntouchedTitle, action, kUntouchedKey);
        item->setKeyEquivalentModifierMask(kUntouchedMask);
        item->setTag(tag);
        item->setState(kit::ControlStateValue::Mixed);
        item->setHidden(true);
        return item;
    }

    // The controller's answer for the item, and the item as it then shows.
    static Shown validated(MainWindowController& controller, kit::MenuItem& item)
    {
        bool enabled = controller.validateMenuItem(item);
        return { enabled, item.title(), item.state(), item.keyEquivalent(), item.keyEquivalentModifierMask(), item.isHidden() };
    }
    // The user opens a menu holding the item: the menu asks whoever answers its action along
    // the responder chain.
    static Shown validatedInMenu(kit::MenuItem& item)
    {
        auto menu = kit::Menu::make();
        bool enabled = menu->validate(item);
        return { enabled, item.title(), item.state(), item.keyEquivalent(), item.keyEquivalentModifierMask(), item.isHidden() };
    }

    void startTimer()
    {
        TaskActivityDescriptor descriptor;
        descriptor.start = m_clock.now().addingTimeInterval(-60);
        descriptor.title = "Write report";
        ASSERT_TRUE(m_tracker->startTaskActivity(descriptor).ok());
        m_clock.runUntilIdle();
    }

    static void recordShortcut(std::optional<std::string> characters)
    {
        KeyboardShortcut shortcut;
        shortcut.keyCode = 17;
        shortcut.characters = std::move(characters);
        shortcut.modifierFlags = kit::ModifierFlags::Control | kit::ModifierFlags::Option;
        setStartTaskShortcut(*HelperPreferences::sharedInstance(), shortcut);
    }

    std::shared_ptr<OngoingTaskActivityManager> m_tracker;
};

constexpr auto kControlOption = kit::ModifierFlags::Control | kit::ModifierFlags::Option;
constexpr auto kNone = kit::ModifierFlags::None;
constexpr auto kOff = kit::ControlStateValue::Off;
constexpr auto kOn = kit::ControlStateValue::On;
constexpr auto kMixed = kit::ControlStateValue::Mixed;

TEST_F(MainWindowControllerMenusTest, OneTableOfRowsDecidesEveryItem)
{
    enum class Timer { None, Running };
    enum class Shortcut { None, WithKey, WithoutKey };
    enum class Layout { None, Details, Overview, Teams };
    // The picker as the set-up leaves it (on today), moved to another range, or taken away.
    enum class Picker { Today, ThisWeek, PastSevenDays, Removed };
    using Availability = MainWindowContentViewController::TimelineAvailability;
    struct Case {
        char const* name;
        char const* action;
        long tag = 0;
        Timer timer = Timer::None;
        Shortcut shortcut = Shortcut::WithKey;
        bool loaded = true;
        Layout layout = Layout::Details;
        Availability availability = Availability::available;
        long modeSegment = 2;
        bool archived = false;
        Picker picker = Picker::Today;
        Shown expected = untouched();
    };
    std::string const start = std::string("Start Timer") + kEllipsis;
    std::string const switching = std::string("Switch Timer") + kEllipsis;
    std::string const editLatest = std::string("Edit Latest Time Entry") + kEllipsis;
    // The cases run in order on one database: until the first timer runs there is no time
    // entry to edit.
    Case const cases[] = {
        { .name = "edit, nothing to edit", .action = MainWindowController::kEditLatestTaskActivityAction,
            .expected = { true, editLatest, kMixed, kUntouchedKey, kUntouchedMask, true } },
        { .name = "an item without action", .action = nullptr, .timer = Timer::Running, .loaded = false, .archived = true },
        { .name = "add a time entry", .action = MainWindowController::kAddTaskActivityAction, .timer = Timer::Running, .loaded = false },

        { .name = "start, no timer", .action = MainWindowController::kStartTaskActivityAction,
            .expected = { true, start, kMixed, "t", kControlOption, true } },
        { .name = "start, a timer runs", .action = MainWindowController::kStartTaskActivityAction, .timer = Timer::Running,
            .expected = { true, switching, kMixed, "", kNone, true } },
        { .name = "start, no shortcut", .action = MainWindowController::kStartTaskActivityAction, .shortcut = Shortcut::None,
            .expected = { true, start, kMixed, "", kNone, true } },
        { .name = "start, a shortcut without text", .action = MainWindowController::kStartTaskActivityAction,
            .shortcut = Shortcut::WithoutKey, .expected = { true, start, kMixed, "", kControlOption, true } },
        { .name = "stop, no timer", .action = MainWindowController::kStopTaskActivityAction,
            .expected = { false, kUntouchedTitle, kMixed, "", kNone, true } },
        { .name = "stop, a timer runs", .action = MainWindowController::kStopTaskActivityAction, .timer = Timer::Running,
            .expected = { true, kUntouchedTitle, kMixed, "t", kControlOption, true } },
        { .name = "stop, a timer runs, no shortcut", .action = MainWindowController::kStopTaskActivityAction, .timer = Timer::Running,
            .shortcut = Shortcut::None, .expected = { true, kUntouchedTitle, kMixed, "", kNone, true } },
        { .name = "stop, a timer runs, a shortcut without text", .action = MainWindowController::kStopTaskActivityAction,
            .timer = Timer::Running, .shortcut = Shortcut::WithoutKey, .expected = { true, kUntouchedTitle, kMixed, "", kControlOption, true } },
        { .name = "edit, a timer runs", .action = MainWindowController::kEditLatestTaskActivityAction, .timer = Timer::Running,
            .expected = { true, std::string("Edit Running Timer") + kEllipsis, kMixed, kUntouchedKey, kUntouchedMask, false } },
        { .name = "edit, the latest entry", .action = MainWindowController::kEditLatestTaskActivityAction,
            .expected = { true, editLatest, kMixed, kUntouchedKey, kUntouchedMask, false } },

        { .name = "archived projects shown", .action = MainWindowController::kToggleArchivedProjectVisibilityGloballyAction,
            .archived = true, .expected = { true, kUntouchedTitle, kOn, kUntouchedKey, kUntouchedMask, true } },
        { .name = "archived projects hidden", .action = MainWindowController::kToggleArchivedProjectVisibilityGloballyAction,
            .expected = { true, kUntouchedTitle, kOff, kUntouchedKey, kUntouchedMask, true } },

        { .name = "all activities, loading", .action = MainWindowController::kCreateTasksFromAllActivitiesAction, .loaded = false,
            .expected = untouched(false) },
        { .name = "all activities, loaded", .action = MainWindowController::kCreateTasksFromAllActivitiesAction },
        { .name = "rules, loading", .action = MainWindowController::kReapplyAllRulesAction, .loaded = false, .expected = untouched(false) },
        { .name = "rules, loaded", .action = MainWindowController::kReapplyAllRulesAction },

        { .name = "the shown layout", .action = MainWindowController::kSelectMainWindowTabAction, .tag = 0,
            .expected = { true, kUntouchedTitle, kOn, kUntouchedKey, kUntouchedMask, true } },
        { .name = "another layout", .action = MainWindowController::kSelectMainWindowTabAction, .tag = 1,
            .expected = { true, kUntouchedTitle, kOff, kUntouchedKey, kUntouchedMask, true } },
        { .name = "teams, not shown", .action = MainWindowController::kSelectMainWindowTabAction, .tag = 3,
            .expected = { true, kUntouchedTitle, kOff, kUntouchedKey, kUntouchedMask, false } },
        { .name = "teams, shown", .action = MainWindowController::kSelectMainWindowTabAction, .tag = 3, .layout = Layout::Teams,
            .expected = { true, kUntouchedTitle, kOn, kUntouchedKey, kUntouchedMask, false } },
        { .name = "a tag past the layouts", .action = MainWindowController::kSelectMainWindowTabAction, .tag = 4,
            .expected = { true, kUntouchedTitle, kOff, kUntouchedKey, kUntouchedMask, true } },
        { .name = "a tag past the layouts, none shown", .action = MainWindowController::kSelectMainWindowTabAction, .tag = 4,
            .layout = Layout::None, .expected = { true, kUntouchedTitle, kOn, kUntouchedKey, kUntouchedMask, true } },
        { .name = "a negative tag, none shown", .action = MainWindowController::kSelectMainWindowTabAction, .tag = -1,
            .layout = Layout::None, .expected = { true, kUntouchedTitle, kOn, kUntouchedKey, kUntouchedMask, true } },
        { .name = "a layout, none shown", .action = MainWindowController::kSelectMainWindowTabAction, .tag = 0, .layout = Layout::None,
            .expected = { true, kUntouchedTitle, kOff, kUntouchedKey, kUntouchedMask, true } },

        { .name = "the shown mode", .action = MainWindowController::kSelectDetailLayoutWithModeAction, .tag = 2,
            .expected = { true, kUntouchedTitle, kOn, kUntouchedKey, kUntouchedMask, true } },
        { .name = "another mode", .action = MainWindowController::kSelectDetailLayoutWithModeAction, .tag = 0,
            .expected = { true, kUntouchedTitle, kOff, kUntouchedKey, kUntouchedMask, true } },
        { .name = "the segment's mode, another layout shown", .action = MainWindowController::kSelectDetailLayoutWithModeAction, .tag = 2,
            .layout = Layout::Overview, .expected = { true, kUntouchedTitle, kOff, kUntouchedKey, kUntouchedMask, true } },
        { .name = "a mode, no layout shown", .action = MainWindowController::kSelectDetailLayoutWithModeAction, .tag = 2,
            .layout = Layout::None, .expected = { true, kUntouchedTitle, kOff, kUntouchedKey, kUntouchedMask, true } },

        { .name = "today, picker on today", .action = MainWindowController::kSelectTodayAction,
            .expected = { true, kUntouchedTitle, kOn, kUntouchedKey, kUntouchedMask, true } },
        { .name = "yesterday, picker on today", .action = MainWindowController::kSelectYesterdayAction,
            .expected = { true, kUntouchedTitle, kOff, kUntouchedKey, kUntouchedMask, true } },
        { .name = "this week, picker on this week", .action = MainWindowController::kSelectThisWeekAction, .picker = Picker::ThisWeek,
            .expected = { true, kUntouchedTitle, kOn, kUntouchedKey, kUntouchedMask, true } },
        { .name = "this month, picker on this week", .action = MainWindowController::kSelectThisMonthAction, .picker = Picker::ThisWeek,
            .expected = { true, kUntouchedTitle, kOff, kUntouchedKey, kUntouchedMask, true } },
        { .name = "this year, picker on today", .action = MainWindowController::kSelectThisYearAction,
            .expected = { true, kUntouchedTitle, kOff, kUntouchedKey, kUntouchedMask, true } },
        { .name = "past 7 days, picker on past 7 days", .action = MainWindowController::kSelectPastDaysAction, .tag = 7,
            .picker = Picker::PastSevenDays, .expected = { true, kUntouchedTitle, kOn, kUntouchedKey, kUntouchedMask, true } },
        { .name = "past 30 days, picker on past 7 days", .action = MainWindowController::kSelectPastDaysAction, .tag = 30,
            .picker = Picker::PastSevenDays, .expected = { true, kUntouchedTitle, kOff, kUntouchedKey, kUntouchedMask, true } },
        { .name = "past 0 days, picker on today", .action = MainWindowController::kSelectPastDaysAction, .tag = 0,
            .expected = { true, kUntouchedTitle, kOff, kUntouchedKey, kUntouchedMask, true } },
        { .name = "today, no picker", .action = MainWindowController::kSelectTodayAction, .picker = Picker::Removed,
            .expected = { true, kUntouchedTitle, kOff, kUntouchedKey, kUntouchedMask, true } },
        { .name = "past 0 days, no picker", .action = MainWindowController::kSelectPastDaysAction, .tag = 0, .picker = Picker::Removed,
            .expected = { true, kUntouchedTitle, kOn, kUntouchedKey, kUntouchedMask, true } },

        { .name = "zoom in, timeline shown", .action = MainWindowController::kZoomTimelineInAction },
        { .name = "zoom out, timeline shown", .action = MainWindowController::kZoomTimelineOutAction },
        { .name = "zoom in, explainer shown", .action = MainWindowController::kZoomTimelineInAction,
            .availability = Availability::unsupportedDateRange, .expected = untouched(false) },
        { .name = "zoom out, nothing shown", .action = MainWindowController::kZoomTimelineOutAction, .layout = Layout::Teams,
            .expected = untouched(false) },
        { .name = "zoom in, no layout", .action = MainWindowController::kZoomTimelineInAction, .layout = Layout::None,
            .expected = untouched(false) },

        { .name = "previous range", .action = MainWindowController::kSelectPreviousDateRangeAction, .timer = Timer::Running, .loaded = false },
        { .name = "next range", .action = MainWindowController::kSelectNextDateRangeAction, .loaded = false, .archived = true },
        { .name = "custom range", .action = MainWindowController::kSelectCustomDateRangeAction, .layout = Layout::None },
        { .name = "clear the selection", .action = MainWindowController::kClearTimelineSelectionAction, .layout = Layout::Teams },
        { .name = "search", .action = "search:", .timer = Timer::Running, .loaded = false },
        { .name = "filters", .action = "showFilters:", .timer = Timer::Running, .archived = true },
        { .name = "new project", .action = MainWindowController::kAddProjectAction, .layout = Layout::None },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.shortcut == Shortcut::None)
            setStartTaskShortcut(*HelperPreferences::sharedInstance(), std::nullopt);
        else
            recordShortcut(c.shortcut == Shortcut::WithKey ? std::optional<std::string>("T") : std::nullopt);
        if (c.timer == Timer::Running)
            startTimer();
        auto controller = keyWindow();
        auto content = controller->mainWindowContentViewController();
        ASSERT_TRUE(content);
        content->hasFinishedLoadingActivitiesRelay().accept(c.loaded);
        controller->detailLayout()->modeSegment()->setSelectedSegment(c.modeSegment);
        std::shared_ptr<MainWindowLayout> layouts[] = { nullptr, controller->detailLayout(), controller->overviewLayout(),
            controller->teamsLayout() };
        content->setLayout(layouts[static_cast<int>(c.layout)]);
        content->setTimelineAvailability(c.availability);
        controller->projectGroupingList()->setDisplaysArchivedElements(c.archived);
        if (c.picker == Picker::ThisWeek)
            controller->dateRangePicker()->setValue(kit::DateRangePickerValue::calendarPeriod(0, kit::CalendarUnit::WeekOfYear, 0));
        if (c.picker == Picker::PastSevenDays)
            controller->dateRangePicker()->setValue(kit::DateRangePickerValue::pastDays(7, 0));
        if (c.picker == Picker::Removed)
            controller->setDateRangePicker(nullptr);

        auto item = makeItem(c.action ? kit::Selector(c.action) : kit::Selector(), c.tag);
        EXPECT_EQ(describe(validated(*controller, *item)), describe(c.expected));
        if (c.timer == Timer::Running) {
            m_tracker->stopRunningActivityWithShowNotification(OngoingTaskActivityManager::StopNotification::Hidden,
                OngoingTaskActivityManager::StopCause::Manual);
            m_clock.runUntilIdle();
        }
    }
}

// Choosing a preset from a menu puts the checkmark on it at the next opening of the menu.
TEST_F(MainWindowControllerMenusTest, AnAppliedPresetIsCheckedAtTheNextValidation)
{
    auto controller = keyWindow();
    auto month = makeItem(MainWindowController::kSelectThisMonthAction);
    auto today = makeItem(MainWindowController::kSelectTodayAction);
    EXPECT_EQ(validatedInMenu(*month).state, kOff);
    EXPECT_EQ(validatedInMenu(*today).state, kOn);
    ASSERT_TRUE(kit::Application::shared()->sendAction(month->action(), nullptr, month));
    EXPECT_EQ(validatedInMenu(*month).state, kOn);
    EXPECT_EQ(validatedInMenu(*today).state, kOff);
}

// The shortcut follows the timer: at any moment it sits on exactly one of the two items.
TEST_F(MainWindowControllerMenusTest, TheShortcutSitsOnExactlyOneTimerItem)
{
    recordShortcut("T");
    auto controller = keyWindow();
    auto startItem = makeItem(MainWindowController::kStartTaskActivityAction);
    auto stopItem = makeItem(MainWindowController::kStopTaskActivityAction);
    auto carriers = [&] {
        validatedInMenu(*startItem);
        validatedInMenu(*stopItem);
        return std::string(startItem->keyEquivalent().empty() ? "" : "start") + (stopItem->keyEquivalent().empty() ? "" : "stop");
    };
    EXPECT_EQ(carriers(), "start");
    startTimer();
    EXPECT_EQ(carriers(), "stop");
    m_tracker->stopRunningActivityWithShowNotification(OngoingTaskActivityManager::StopNotification::Hidden,
        OngoingTaskActivityManager::StopCause::Manual);
    m_clock.runUntilIdle();
    EXPECT_EQ(carriers(), "start");
    setStartTaskShortcut(*HelperPreferences::sharedInstance(), std::nullopt);
    EXPECT_EQ(carriers(), "");
    EXPECT_EQ(startItem->keyEquivalentModifierMask(), kNone);
    EXPECT_EQ(stopItem->keyEquivalentModifierMask(), kNone);
}

// A window whose set-up stopped has no running-timer manager: it knows of no timer and has
// nothing to edit, and validating its items crashes nothing.
TEST_F(MainWindowControllerMenusTest, WithoutARunningTimerManagerNoTimerRuns)
{
    recordShortcut("T");
    startTimer();
    DatabaseWrapper::setSharedInstance(nullptr);
    m_responder.answer(kit::testing::AlertAnswer::button(0));
    auto controller = keyWindow();
    ASSERT_EQ(controller->setUpOutcome(), MainWindowController::SetUpOutcome::MissingDatabase);
    ASSERT_FALSE(controller->ongoingTaskActivityManager());

    auto startItem = makeItem(MainWindowController::kStartTaskActivityAction);
    EXPECT_EQ(describe(validatedInMenu(*startItem)), describe({ true, std::string("Start Timer") + kEllipsis, kMixed, "t", kControlOption, true }));
    auto stopItem = makeItem(MainWindowController::kStopTaskActivityAction);
    EXPECT_EQ(describe(validatedInMenu(*stopItem)), describe({ false, kUntouchedTitle, kMixed, "", kNone, true }));
    auto editItem = makeItem(MainWindowController::kEditLatestTaskActivityAction);
    EXPECT_EQ(describe(validatedInMenu(*editItem)), describe(untouched(false)));
}

// The content's loading and its timeline are read at each validation, not remembered.
TEST_F(MainWindowControllerMenusTest, ItemsFollowTheContentFromOneValidationToTheNext)
{
    auto controller = keyWindow();
    auto content = controller->mainWindowContentViewController();
    content->setLayout(controller->detailLayout());
    content->setTimelineAvailability(MainWindowContentViewController::TimelineAvailability::available);
    auto rules = makeItem(MainWindowController::kReapplyAllRulesAction);
    auto zoom = makeItem(MainWindowController::kZoomTimelineInAction);
    content->hasFinishedLoadingActivitiesRelay().accept(false);
    EXPECT_FALSE(validatedInMenu(*rules).enabled);
    content->hasFinishedLoadingActivitiesRelay().accept(true);
    EXPECT_TRUE(validatedInMenu(*rules).enabled);
    EXPECT_TRUE(validatedInMenu(*zoom).enabled);
    content->setLayout(controller->teamsLayout());
    EXPECT_FALSE(validatedInMenu(*zoom).enabled);
    content->setLayout(controller->detailLayout());
    EXPECT_TRUE(validatedInMenu(*zoom).enabled);
}

// Without the content controller (another kind of content in the window) the items that need
// it are disabled; the others keep working.
TEST_F(MainWindowControllerMenusTest, WithoutTheContentItsItemsAreDisabled)
{
    auto controller = keyWindow();
    controller->window()->setContentViewController(std::make_shared<kit::ViewController>());
    ASSERT_FALSE(controller->mainWindowContentViewController());
    for (auto const* action : { MainWindowController::kCreateTasksFromAllActivitiesAction, MainWindowController::kReapplyAllRulesAction,
             MainWindowController::kZoomTimelineInAction, MainWindowController::kZoomTimelineOutAction }) {
        SCOPED_TRACE(action);
        EXPECT_EQ(describe(validated(*controller, *makeItem(action))), describe(untouched(false)));
    }
    EXPECT_TRUE(validated(*controller, *makeItem(MainWindowController::kAddTaskActivityAction)).enabled);
    EXPECT_TRUE(validated(*controller, *makeItem(MainWindowController::kClearTimelineSelectionAction)).enabled);
}

}
