#include "frameworks/MoviraUI/IntegrationEventViewModel.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "kit/rx/BehaviorRelay.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/RxRecorder.h"
#include "tests/frameworks/MoviraDatabase/DatabaseTestSupport.h"

namespace {

// A source of reminders: one event per shown list, at the start of every asked range, plus one
// outside it; it notes what it was asked and can be made to fail.
class FakeReminders final : public IntegrationEventProvider {
public:
    std::string descriptorIdentifier() const override { return "com.apple.Reminders"; }
    kit::Result<std::vector<IntegrationEvent>> events(Integration const& integration,
        std::vector<IntegrationProject> const& shownProjects, DateRangeHolder const& range) override
    {
        asked.push_back(range);
        if (failure)
            return *failure;
        std::vector<IntegrationEvent> events;
        for (auto const& project : shownProjects) {
            events.push_back({ integration.identifier, integration.displayTitle(), project.title, "Done: " + project.title + "\xFF",
                { range.start.addingTimeInterval(60.0 * project.order), range.start.addingTimeInterval(60.0 * project.order + 30) } });
        }
        events.push_back({ integration.identifier, integration.displayTitle(), std::nullopt, "Later", { range.end, range.end.addingTimeInterval(60) } });
        return events;
    }

    std::vector<DateRangeHolder> asked;
    std::optional<kit::Error> failure;
};

class IntegrationEventViewModelTest : public databasetest::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
            auto reminders = Integration::insert(m, { .descriptorIdentifier = "com.apple.Reminders", .name = "Reminders" });
            (void)Integration::insert(m, { .descriptorIdentifier = "com.apple.CallHistory", .name = "Calls" });
            for (auto const* title : { "Work", "Home" })
                (void)IntegrationProject::insert(m, reminders->identifier, title, title);
            (void)IntegrationProject::insert(m, reminders->identifier, "hidden", "Hidden", true);
            return {};
        });
        model = std::make_unique<IntegrationEventViewModel>(db, dateRange.asObservable(), timelineIsActive.asObservable(),
            kit::OperationQueue::make("long-running"), IntegrationEventViewModel::Providers { provider });
    }

    static DateRangeHolder day(int index)
    {
        kit::Date start(1798243200.0 + 86400.0 * index);
        return { start, start.addingTimeInterval(86400) };
    }

    static std::vector<std::string> titles(std::vector<IntegrationEvent> const& events)
    {
        std::vector<std::string> result;
        for (auto const& event : events)
            result.push_back(event.title);
        return result;
    }

    kit::testing::ManualClock clock;
    std::shared_ptr<FakeReminders> provider = std::make_shared<FakeReminders>();
    kit::rx::BehaviorRelay<DateRangeHolder> dateRange { day(0) };
    kit::rx::BehaviorRelay<bool> timelineIsActive { false };
    std::unique_ptr<IntegrationEventViewModel> model;
};

}

TEST_F(IntegrationEventViewModelTest, NothingIsComputedWhileTheTimelineIsInactive)
{
    kit::testing::RxRecorder<std::vector<IntegrationEvent>> events(model->events());
    dateRange.accept(day(1));
    clock.runUntilIdle();
    EXPECT_TRUE(provider->asked.empty());
    EXPECT_TRUE(events.values().empty());

    timelineIsActive.accept(true);
    EXPECT_TRUE(events.values().empty()) << "computed on the queue, delivered later";
    clock.runUntilIdle();
    EXPECT_EQ(provider->asked, (std::vector<DateRangeHolder> { day(1) }));
    ASSERT_EQ(events.values().size(), 1u);
    EXPECT_EQ(titles(events.values()[0]), (std::vector<std::string> { "Done: Work\xEF\xBF\xBD", "Done: Home\xEF\xBF\xBD" }))
        << "hidden lists and events outside the range left out, titles made valid";
    EXPECT_EQ(events.values()[0][0].integrationTitle, "Reminders");
}

TEST_F(IntegrationEventViewModelTest, OnlyTheNewestRangesEventsAreDelivered)
{
    timelineIsActive.accept(true);
    kit::testing::RxRecorder<std::vector<IntegrationEvent>> events(model->events());
    dateRange.accept(day(1));
    dateRange.accept(day(2));
    clock.runUntilIdle();
    ASSERT_EQ(events.values().size(), 1u);
    EXPECT_EQ(events.values()[0].at(0).range.start, day(2).start);
    EXPECT_EQ(provider->asked, (std::vector<DateRangeHolder> { day(2) })) << "superseded work does not start";

    dateRange.accept(day(3));
    timelineIsActive.accept(false);
    clock.runUntilIdle();
    EXPECT_EQ(events.values().size(), 1u) << "a range left before its events came delivers nothing";
}

TEST_F(IntegrationEventViewModelTest, AFailureEndsTheStream)
{
    timelineIsActive.accept(true);
    provider->failure = kit::Error("the reminders store is locked");
    kit::testing::RxRecorder<std::vector<IntegrationEvent>> events(model->events());
    clock.runUntilIdle();
    ASSERT_TRUE(events.error());
    EXPECT_EQ(events.error()->message, "the reminders store is locked");
    provider->failure.reset();
    dateRange.accept(day(1));
    clock.runUntilIdle();
    EXPECT_TRUE(events.values().empty());
    EXPECT_EQ(provider->asked.size(), 1u);
}
