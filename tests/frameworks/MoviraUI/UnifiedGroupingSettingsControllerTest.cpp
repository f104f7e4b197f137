#include "frameworks/MoviraUI/UnifiedGroupingSettingsController.h"

#include <gtest/gtest.h>

#include "kit/testing/ManualClock.h"
#include "kit/testing/RxRecorder.h"
#include "kit/testing/TemporaryHome.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Describe.h"

namespace {

class UnifiedGroupingSettingsControllerTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::TemporaryHome home;
    kit::testing::UIEnvironment ui;
};

TEST_F(UnifiedGroupingSettingsControllerTest, AChangeRegroupsTheUnifiedList)
{
    auto grouping = std::make_shared<UnifiedGrouping>();
    kit::testing::RxRecorder updates(grouping->updateSubject());
    auto controller = UnifiedGroupingSettingsController::make(grouping, true);
    ASSERT_TRUE(controller->wrapInTaskActivityGroupSwitch());
    EXPECT_EQ(controller->groupByApplicationSwitch()->state(), kit::ControlStateValue::On);

    controller->groupByApplicationSwitch()->performClick();
    EXPECT_FALSE(grouping->groupByApplication());
    EXPECT_EQ(updates.values().size(), 1u);
    EXPECT_EQ(grouping->levels(),
        (std::vector<GroupingLevel> { GroupingLevel::project, GroupingLevel::taskActivityKind, GroupingLevel::taskTitle,
            GroupingLevel::taskActivity, GroupingLevel::windowTitle }));

    controller->wrapInTaskActivityGroupSwitch()->performClick();
    EXPECT_FALSE(grouping->wrapInTaskActivityGroup());
    EXPECT_EQ(updates.values().size(), 2u);
    // A later popover shows the settings as they are.
    EXPECT_EQ(UnifiedGroupingSettingsController::make(grouping, true)->wrapInTaskActivityGroupSwitch()->state(),
        kit::ControlStateValue::Off);
}

TEST_F(UnifiedGroupingSettingsControllerTest, AdditionalSettingsOnlyWhenAsked)
{
    auto controller = UnifiedGroupingSettingsController::make(std::make_shared<UnifiedGrouping>(), false);
    EXPECT_TRUE(controller->groupByApplicationSwitch());
    EXPECT_FALSE(controller->wrapInTaskActivityGroupSwitch());
    EXPECT_EQ(kit::describe(*controller->view()).find("time entries"), std::string::npos);
}

}
