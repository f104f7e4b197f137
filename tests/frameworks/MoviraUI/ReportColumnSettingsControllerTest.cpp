#include "frameworks/MoviraUI/ReportColumnSettingsController.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/RxRecorder.h"
#include "kit/testing/TemporaryHome.h"
#include "kit/testing/UIEnvironment.h"

namespace {

using Kind = ReportColumnType;
using Settings = ReportColumnGrouping::Settings;

class RecordingDelegate : public ReportColumnSettingsControllerDelegate {
public:
    void reportColumnSettingsController(ReportColumnSettingsController&, ReportColumnSettingsRequest const& request) override
    {
        requests.push_back(request.sortDescriptorPrototypes);
    }
    std::vector<std::optional<ReportColumnSortDescriptorPrototypes>> requests;
};

class ReportColumnSettingsControllerTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::TemporaryHome home;
    kit::testing::UIEnvironment ui;
};

TEST_F(ReportColumnSettingsControllerTest, SwitchesChangeTheSettingsAndComeBackNextTime)
{
    auto controller = ReportColumnSettingsController::make();
    kit::testing::RxRecorder settings(controller->reportColumnGroupingSettings().asObservable());
    EXPECT_EQ(settings.values().back(), Settings {});
    auto const& buttons = controller->switchButtons();
    ASSERT_EQ(buttons.size(), 6u);
    buttons[0]->performClick(); // project off
    buttons[2]->performClick(); // notes on
    buttons[5]->performClick(); // time entries off
    Settings expected { { Kind::title, Kind::notes }, { ActivityType::appActivity } };
    EXPECT_EQ(settings.values().back(), expected);
    EXPECT_EQ(settings.values().size(), 4u);
    // The last kind of record stays on.
    buttons[4]->performClick();
    EXPECT_EQ(buttons[4]->state(), kit::ControlStateValue::On);
    EXPECT_EQ(settings.values().size(), 4u);

    auto next = ReportColumnSettingsController::make();
    EXPECT_EQ(next->reportColumnGroupingSettings().value(), expected);
    EXPECT_EQ(next->switchButtons()[2]->state(), kit::ControlStateValue::On);
}

TEST_F(ReportColumnSettingsControllerTest, ASortChoiceGoesToTheDelegate)
{
    auto controller = ReportColumnSettingsController::make();
    auto delegate = std::make_shared<RecordingDelegate>();
    controller->setDelegate(delegate);
    ASSERT_TRUE(controller->sortPopUpButton()->chooseItem(2));
    ASSERT_TRUE(controller->sortPopUpButton()->chooseItem(0));
    ReportColumnSortDescriptorPrototypes byTitle { { Kind::title, false }, { Kind::duration, true } };
    ReportColumnSortDescriptorPrototypes longest { { Kind::duration, true } };
    EXPECT_EQ(delegate->requests, (std::vector<std::optional<ReportColumnSortDescriptorPrototypes>> { byTitle, longest }));
}

TEST_F(ReportColumnSettingsControllerTest, StoredSetsWithoutRecordsReadAsBothKinds)
{
    auto preferences = MainAppPreferences::sharedInstance();
    preferences->setInt(0, ReportColumnSettingsController::kActivityTypesKey);
    preferences->setInt(1 << 3, ReportColumnSettingsController::kColumnTypesKey);
    auto settings = ReportColumnSettingsController::make()->reportColumnGroupingSettings().value();
    EXPECT_EQ(settings, (Settings { { Kind::notes }, { ActivityType::appActivity, ActivityType::taskActivity } }));
}

}
