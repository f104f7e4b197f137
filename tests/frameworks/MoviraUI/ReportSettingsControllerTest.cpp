#include "frameworks/MoviraUI/ReportSettingsController.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/RxRecorder.h"
#include "kit/testing/TemporaryHome.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/KeyValueObserving.h"

namespace {

using Grouping = ReportSettings::Grouping;

class ReportSettingsControllerTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::TemporaryHome home;
    kit::testing::UIEnvironment ui;
};

TEST_F(ReportSettingsControllerTest, ChoicesReachTheBuilderAndComeBackNextTime)
{
    auto controller = ReportSettingsController::make();
    auto builder = kit::observeKey<std::shared_ptr<ReportSettings::Builder>>(controller, "reportSettingsBuilder");
    kit::testing::RxRecorder builders(builder);
    ASSERT_EQ(builders.values().size(), 1u);
    kit::testing::RxRecorder settings(builders.values()[0]->reportSettingsObservable());
    EXPECT_EQ(settings.values().back(), ReportSettings {});

    ASSERT_TRUE(controller->groupingPopUpButton()->chooseItem(2));
    auto const& buttons = controller->switchButtons();
    ASSERT_EQ(buttons.size(), 11u);
    buttons[1]->performClick(); // no grouping by entry title
    buttons[4]->performClick(); // app activities during entries too
    buttons[7]->performClick(); // no notes
    ReportSettings expected;
    expected.groupings = { Grouping::day, Grouping::project };
    expected.alsoGroupByTaskActivityTitle = false;
    expected.includeAppActivitiesThatArePartOfATaskActivity = true;
    expected.taskActivityProperties.rawValue = 3;
    EXPECT_EQ(settings.values().back(), expected);
    EXPECT_EQ(settings.values().size(), 5u);

    auto next = ReportSettingsController::make();
    EXPECT_EQ(next->reportSettingsBuilder()->reportSettings(), expected);
    EXPECT_EQ(next->groupingPopUpButton()->indexOfSelectedItem(), 2);
    EXPECT_EQ(next->switchButtons()[7]->state(), kit::ControlStateValue::Off);
}

TEST_F(ReportSettingsControllerTest, RawDataTurnsOffGroupedEntries)
{
    auto controller = ReportSettingsController::make();
    kit::testing::RxRecorder grouping(kit::observeKey<bool>(controller, "notGroupingByRawData"));
    auto rawData = static_cast<std::size_t>(ReportSettingsController::groupingChoices().size() - 1);
    ASSERT_TRUE(controller->groupingPopUpButton()->chooseItem(rawData));
    ASSERT_TRUE(controller->groupingPopUpButton()->chooseItem(0));
    EXPECT_EQ(grouping.values(), (std::vector<bool> { true, false, true }));
}

TEST_F(ReportSettingsControllerTest, StoredChoicesOutOfRangeReadAsTheDefaults)
{
    auto preferences = MainAppPreferences::sharedInstance();
    preferences->setInt(17, ReportSettingsController::kGroupingKey);
    preferences->setInt(0xff, ReportSettingsController::kTaskActivityPropertiesKey);
    preferences->setString("no", "ReportSettingsController_taskActivitiesIncluded");
    EXPECT_EQ(ReportSettingsController::make()->reportSettingsBuilder()->reportSettings(), ReportSettings {});
}

}
