#include "frameworks/MoviraUI/TimeRecapNotifier.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/desktop/UserNotificationCenter.h"
#include "kit/testing/InstalledDesktop.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using Frequency = TimeRecapNotifier::Frequency;

namespace {

class TimeRecapNotifierTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        TimeRecapNotifier::resetSharedInstanceForTesting();
        UserNotificationCenter::sharedInstance().resetForTesting();
    }

    std::vector<kit::UserNotification> delivered() const { return kit::UserNotificationCenter::current().deliveredNotifications(); }

    kit::testing::ManualClock clock;
    movirauitest::TemporaryHome home;
    kit::testing::InstalledDesktop desktop;
};

TEST_F(TimeRecapNotifierTest, TheFrequencyIsASettingInCalendarUnits)
{
    struct Case {
        Frequency frequency;
        std::optional<kit::CalendarUnit> unit;
        unsigned bits;
    };
    Case const cases[] = {
        { Frequency::none, std::nullopt, 0 },
        { Frequency::day, kit::CalendarUnit::Day, 16 },
        { Frequency::week, kit::CalendarUnit::WeekOfYear, 8192 },
        { Frequency::month, kit::CalendarUnit::Month, 8 },
    };
    auto notifier = TimeRecapNotifier::create();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.bits);
        notifier->frequency().accept(c.frequency);
        EXPECT_EQ(notifier->notificationFrequencyCalendarComponent(), c.unit);
        EXPECT_EQ(notifier->notificationFrequencyUnit(), c.bits);
        auto stored = MainAppPreferences::sharedInstance()->getInt(TimeRecapNotifier::kNotificationFrequencyKey);
        EXPECT_EQ(stored, c.bits ? std::optional<long long>(c.bits) : std::nullopt);
        EXPECT_EQ(TimeRecapNotifier::create()->frequency().value(), c.frequency) << "read back at the next launch";
    }
    for (long long stray : { 4LL, 32LL, -16LL, 1LL << 40 })
        EXPECT_EQ(TimeRecapNotifier::frequencyOfUnit(stray), Frequency::none) << stray;
}

TEST_F(TimeRecapNotifierTest, TheRecapComesAtTheEndOfEachPeriodFromTheDayStartHour)
{
    MainAppPreferences::sharedInstance()->setInt(4, MainAppPreferences::kHourShiftKey);
    auto notifier = TimeRecapNotifier::create();
    std::vector<std::string> opened;
    notifier->openURL = [&](std::string const& url) { opened.push_back(url); };
    notifier->frequency().accept(Frequency::day);

    auto calendar = kit::Calendar::current();
    auto now = kit::Date::now();
    auto due = *notifier->nextRecapDate(now);
    auto dayStart = calendar.startOfDay(now.addingTimeInterval(-4 * 3600)).addingTimeInterval(4 * 3600);
    EXPECT_EQ(due, *calendar.dateByAdding(kit::CalendarUnit::Day, 1, dayStart));

    clock.advance(due.timeIntervalSince(now) - 1);
    EXPECT_TRUE(delivered().empty());
    clock.advance(1);
    clock.runUntilIdle();
    ASSERT_EQ(delivered().size(), 1u);
    EXPECT_EQ(delivered()[0].request.content.title, "Your time recap is ready");

    ASSERT_TRUE(kit::UserNotificationCenter::current()
                    .receiveResponse(delivered()[0].request.identifier, kit::kUserNotificationDefaultActionIdentifier)
                    .ok());
    clock.runUntilIdle();
    EXPECT_EQ(opened, std::vector<std::string> { TimeRecapNotifier::kShowRecapURL });

    // The next day's recap follows; switching recaps off cancels it.
    auto next = *notifier->nextRecapDate(kit::Date::now());
    EXPECT_GT(next, due);
    notifier->frequency().accept(Frequency::none);
    clock.advance(next.timeIntervalSince(kit::Date::now()) + 1);
    EXPECT_TRUE(delivered().empty());
}

}
