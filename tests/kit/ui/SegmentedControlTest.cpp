#include "kit/ui/SegmentedControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/rx/DisposeBag.h"
#include "kit/rx/PublishRelay.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/RxRecorder.h"
#include "kit/testing/UIEnvironment.h"

namespace {

class ChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (auto action : { "unitChanged:", "customRange:" })
            target->addAction(action, [this, action](std::shared_ptr<kit::Object> const&) { log.push_back(action); });
    }
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::shared_ptr<kit::Object> target = std::make_shared<kit::Object>();
    std::vector<std::string> log;
};

using SegmentedControlTest = ChoiceTest;

TEST_F(SegmentedControlTest, EachTrackingModeSelectsItsOwnWay)
{
    auto one = kit::SegmentedControl::make({ "Day", "Week", "Month" }, kit::SegmentSwitchTracking::SelectOne, "unitChanged:", target);
    one->clickSegment(1);
    one->clickSegment(2);
    EXPECT_EQ(one->selectedSegment(), 2);
    EXPECT_FALSE(one->isSelected(1));

    auto any = kit::SegmentedControl::make({ "B", "I", "U" }, kit::SegmentSwitchTracking::SelectAny, "unitChanged:", target);
    any->clickSegment(0);
    any->clickSegment(2);
    any->clickSegment(0);
    EXPECT_FALSE(any->isSelected(0));
    EXPECT_TRUE(any->isSelected(2));

    auto momentary = kit::SegmentedControl::make({ "‹", "›" }, kit::SegmentSwitchTracking::Momentary, {}, target);
    long selectedDuringAction = -1;
    target->addAction("step:", [&](std::shared_ptr<kit::Object> const&) { selectedDuringAction = momentary->selectedSegment(); });
    momentary->setAction("step:");
    momentary->clickSegment(1);
    EXPECT_EQ(selectedDuringAction, 1);
    EXPECT_FALSE(momentary->isSelected(1));
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(SegmentedControlTest, ADisabledSegmentIgnoresClicks)
{
    auto control = kit::SegmentedControl::make({ "Day", "Week" }, kit::SegmentSwitchTracking::SelectOne, "unitChanged:", target);
    control->setEnabled(false, 1);
    EXPECT_FALSE(control->clickSegment(1));
    EXPECT_EQ(control->selectedSegment(), -1);
    EXPECT_TRUE(log.empty());
}

TEST_F(SegmentedControlTest, EachClickIsAChangeOfTheSelectedSegment)
{
    auto control = kit::SegmentedControl::make({ "Day", "Week", "Month" }, kit::SegmentSwitchTracking::SelectOne, "unitChanged:", target);
    control->setEnabled(false, 2);
    kit::testing::RxRecorder<long> segments(control->selectedSegmentProperty());
    control->clickSegment(1);
    control->setSelectedSegment(0);
    control->clickSegment(2);
    control->clickSegment(0);
    EXPECT_EQ(segments.values(), (std::vector<long> { -1, 1, 0 }));

    kit::rx::PublishRelay<long> mode;
    kit::rx::DisposeBag bag;
    mode.asObservable().bind(control->selectedSegmentProperty()).disposedBy(bag);
    mode.accept(1);
    EXPECT_EQ(control->selectedSegment(), 1);
    EXPECT_EQ(log.size(), 2u);
}

}
