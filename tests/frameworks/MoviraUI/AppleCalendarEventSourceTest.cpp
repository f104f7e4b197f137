#include "frameworks/MoviraUI/AppleCalendarEventSource.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "frameworks/MoviraUI/Appearance.h"
#include "frameworks/MoviraUI/CalendarSettings.h"
#include "kit/desktop/SimulatedCalendarStore.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/RxRecorder.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

namespace {

using Status = kit::CalendarAuthorizationStatus;

class AppleCalendarEventSourceTest : public ::testing::Test {
protected:
    AppleCalendarEventSourceTest()
    {
        kit::CalendarStoreBackend::install(store);
        store->setAuthorizationStatus(Status::FullAccess);
        store->setCalendars({
            { .calendarIdentifier = "home", .title = "Home", .colorHex = "#00FF00", .displayOrder = 2 },
            { .calendarIdentifier = "work", .title = "Work", .colorHex = "not a colour", .displayOrder = 1 },
            { .calendarIdentifier = "birthdays", .title = "Birthdays", .colorHex = std::nullopt, .displayOrder = 2 },
        });
        addEvent("standup", "work", 9, 9.25);
        addEvent("review", "work", 14, 15, /*cancelled*/ true);
        addEvent("dentist", "home", 11, 12);
        addEvent("tomorrow", "home", 33, 34);
        addEvent("anna", "birthdays", 0, 24);
        setCalendarIntegrationEnabledWithDefaultValue(*preferences, true);
    }
    ~AppleCalendarEventSourceTest() override { kit::CalendarStoreBackend::install(nullptr); }

    void addEvent(std::string const& title, std::string const& calendar, double startHour, double endHour, bool cancelled = false)
    {
        store->addEvent({ .eventIdentifier = title,
            .calendarIdentifier = calendar,
            .title = title,
            .startDate = at(startHour),
            .endDate = at(endHour),
            .isAllDay = false,
            .isCancelled = cancelled });
    }

    static kit::Date at(double hour) { return kit::Date(1798243200 + hour * 3600); } // 2026-12-26 00:00 UTC

    std::vector<std::string> titlesToday() const
    {
        std::vector<std::string> titles;
        for (auto const& event : source->events({ at(0), at(24) }))
            titles.push_back(event.title);
        return titles;
    }

    movirauitest::TemporaryHome home;
    std::shared_ptr<kit::SimulatedCalendarStore> store = kit::SimulatedCalendarStore::make();
    std::shared_ptr<MainAppPreferences> preferences = MainAppPreferences::sharedInstance();
    std::shared_ptr<AppleCalendarEventSource> source = std::make_shared<AppleCalendarEventSource>(preferences);
};

}

TEST_F(AppleCalendarEventSourceTest, OnlyFullAccessGivesCalendarsAndEvents)
{
    struct Case {
        Status status;
        long rawValue;
        bool readable;
    };
    Case const cases[] = {
        { Status::NotDetermined, 0, false },
        { Status::Restricted, 1, false },
        { Status::Denied, 2, false },
        { Status::FullAccess, 3, true },
        { Status::WriteOnly, 4, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.rawValue);
        store->setAuthorizationStatus(c.status);
        EXPECT_EQ(static_cast<long>(source->authorizationStatus(kit::CalendarEntityType::Event)), c.rawValue);
        EXPECT_EQ(!source->getAvailableCalendars().empty(), c.readable);
        EXPECT_EQ(!titlesToday().empty(), c.readable);
    }
}

TEST_F(AppleCalendarEventSourceTest, CalendarsComeInDisplayOrderWithAColourOnlyWhereOneIsReadable)
{
    auto calendars = source->getAvailableCalendars();
    ASSERT_EQ(calendars.size(), 3u);
    EXPECT_EQ(calendars[0].calendarIdentifier, "work");
    EXPECT_EQ(calendars[1].calendarIdentifier, "birthdays") << "same place: by title";
    EXPECT_EQ(calendars[2].calendarIdentifier, "home");
    EXPECT_FALSE(calendars[0].color);
    EXPECT_FALSE(calendars[1].color);
    EXPECT_EQ(calendars[2].color, kit::Color::fromHex("#00FF00"));
}

TEST_F(AppleCalendarEventSourceTest, TheAccessAnswerComesFromAnotherThreadAndSettlesTheStatus)
{
    struct Case {
        bool userGrants;
        Status after;
    };
    for (auto const& c : { Case { true, Status::FullAccess }, Case { false, Status::Denied } }) {
        SCOPED_TRACE(c.userGrants);
        store->setAuthorizationStatus(Status::NotDetermined);
        store->setAnswersAccessRequestWith(c.userGrants);
        std::promise<std::pair<bool, std::thread::id>> answer;
        source->requestAccess(kit::CalendarEntityType::Event,
            [&answer](bool granted, std::optional<kit::Error>) { answer.set_value({ granted, std::this_thread::get_id() }); });
        auto [granted, thread] = answer.get_future().get();
        EXPECT_EQ(granted, c.userGrants);
        EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_EQ(source->authorizationStatus(kit::CalendarEntityType::Event), c.after);
    }
    std::promise<bool> again;
    source->requestAccess(kit::CalendarEntityType::Event, [&again](bool granted, std::optional<kit::Error>) { again.set_value(granted); });
    EXPECT_FALSE(again.get_future().get()) << "a refusal is not asked again";
    EXPECT_EQ(store->accessRequestCount(), 3);
}

TEST_F(AppleCalendarEventSourceTest, TheChangeStreamEmitsForEachStoreChangeAndNotForSettings)
{
    kit::testing::RxRecorder<kit::rx::Unit> changes(source->changes());
    EXPECT_TRUE(changes.values().empty()) << "nothing on subscription";
    addEvent("lunch", "home", 12, 13);
    store->removeEvent("lunch");
    setCalendarSelectionMode(*preferences, CalendarSelectionMode::include);
    EXPECT_EQ(changes.values().size(), 2u);
    source->refreshSourcesIfNecessary();
    EXPECT_EQ(store->refreshCount(), 1);
}

TEST_F(AppleCalendarEventSourceTest, TheSelectionModeDecidesTheCalendarsAndGoneIdentifiersCountForNothing)
{
    EXPECT_EQ(titlesToday(), (std::vector<std::string> { "anna", "standup", "dentist", "review" })) << "hide mode, nothing hidden";

    setHiddenCalendarIdentifiers(*preferences, { "birthdays", "deleted-calendar" });
    EXPECT_EQ(titlesToday(), (std::vector<std::string> { "standup", "dentist", "review" }));

    setCalendarSelectionMode(*preferences, CalendarSelectionMode::include);
    EXPECT_TRUE(titlesToday().empty()) << "include mode, nothing included";
    setIncludedCalendarIdentifiers(*preferences, { "deleted-calendar", "home", "birthdays" });
    EXPECT_EQ(titlesToday(), (std::vector<std::string> { "anna", "dentist" })) << "the hidden list no longer counts";
    setIncludedCalendarIdentifiers(*preferences, { "deleted-calendar" });
    EXPECT_TRUE(titlesToday().empty());

    setCalendarSelectionMode(*preferences, CalendarSelectionMode::include);
    setIncludedCalendarIdentifiers(*preferences, { "home" });
    setCalendarIntegrationEnabledWithDefaultValue(*preferences, false);
    EXPECT_TRUE(titlesToday().empty()) << "the integration switched off";
}

TEST_F(AppleCalendarEventSourceTest, CancelledEventsAreDroppedOnlyWhenTheSettingSaysSo)
{
    setHiddenCalendarIdentifiers(*preferences, { "home", "birthdays" });
    EXPECT_EQ(titlesToday(), (std::vector<std::string> { "standup", "review" }));
    setCalendarIntegrationExcludeCanceledEvents(*preferences, true);
    EXPECT_EQ(titlesToday(), (std::vector<std::string> { "standup" }));
    setCalendarIntegrationExcludeCanceledEvents(*preferences, false);
    EXPECT_EQ(titlesToday(), (std::vector<std::string> { "standup", "review" }));
}

TEST_F(AppleCalendarEventSourceTest, TitlesFromTheStoreBecomeValidText)
{
    store->setCalendars({ { .calendarIdentifier = "odd", .title = "Caf\xC3 plans", .colorHex = std::nullopt, .displayOrder = 0 } });
    store->addEvent({ .eventIdentifier = "x", .calendarIdentifier = "odd", .title = "Meet\xFF", .startDate = at(1), .endDate = at(2),
        .isAllDay = false, .isCancelled = false });
    EXPECT_EQ(source->getAvailableCalendars().at(0).title, "Caf\xEF\xBF\xBD plans");
    EXPECT_EQ(titlesToday(), (std::vector<std::string> { "Meet\xEF\xBF\xBD" }));
}

TEST(CalendarSettings, DefaultsAndWrongTypes)
{
    movirauitest::TemporaryHome home;
    using namespace MainAppPreferencesKeys;
    auto preferences = MainAppPreferences::sharedInstance();
    EXPECT_FALSE(calendarIntegrationEnabledWithDefaultValue(*preferences));
    EXPECT_FALSE(calendarIntegrationExcludeCanceledEvents(*preferences));
    EXPECT_EQ(calendarSelectionMode(*preferences), CalendarSelectionMode::hide);
    EXPECT_TRUE(isCalendarSelected(*preferences, "any"));
    preferences->setInt(5, kCalendarSelectionModeKey);
    EXPECT_EQ(calendarSelectionMode(*preferences), CalendarSelectionMode::hide);
    preferences->setObject(kit::Value(kit::Value::Array { kit::Value("a"), kit::Value(3LL), kit::Value("b") }), kHiddenCalendarIdentifiersKey);
    EXPECT_EQ(hiddenCalendarIdentifiers(*preferences), (std::vector<std::string> { "a", "b" }));
    preferences->setObject(kit::Value("a"), kIncludedCalendarIdentifiersKey);
    EXPECT_TRUE(includedCalendarIdentifiers(*preferences).empty());
}

TEST_F(AppleCalendarEventSourceTest, TheTimelineRowIsReadOffTheMainThreadInTheCalendarsColoursAndFollowsTheStore)
{
    kit::testing::ManualClock clock;
    kit::testing::RxRecorder<std::vector<TimelineEvent>> row(source->timelineEvents({ at(8), at(13) }));
    EXPECT_TRUE(row.values().empty()) << "read on the source's queue, delivered later";
    clock.runUntilIdle();
    ASSERT_EQ(row.values().size(), 1u);
    auto const& first = row.values().back();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].title, "anna");
    EXPECT_EQ(first[0].color, Appearance::colors::chartContents()) << "a calendar without a colour";
    EXPECT_EQ(first[1].title, "standup");
    EXPECT_EQ(first[1].color, Appearance::colors::chartContents()) << "a colour that does not read";
    EXPECT_EQ(first[2].title, "dentist");
    EXPECT_EQ(first[2].color, *kit::Color::fromHex("#00FF00"));
    EXPECT_EQ(first[2].range, (DateRangeHolder { at(11), at(12) }));

    addEvent("lunch", "home", 12, 12.5);
    clock.runUntilIdle();
    ASSERT_EQ(row.values().size(), 2u);
    EXPECT_EQ(row.values().back().back().title, "lunch");
}
