#include "frameworks/MoviraUI/ExportSettingsController.h"

#include <cmath>

#include <gtest/gtest.h>

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/TemporaryHome.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/KeyValueObserving.h"

namespace {

using ExportType = ExportSettings::ExportType;
using DurationFormat = ExportSettings::DurationFormat;

TEST(ExportSettingsTest, ExportTypesPrintTheirNamesAndProposeExtensions)
{
    struct Case {
        int raw;
        std::string name;
        std::optional<std::string> extension;
    };
    std::vector<Case> cases = {
        { 0, "xlsx", "xlsx" },
        { 1, "csv", "csv" },
        { 2, "print", std::nullopt },
        { 3, "html", "html" },
        { 4, "json", "json" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto type = exportTypeFromRawValue(c.raw);
        ASSERT_TRUE(type);
        EXPECT_EQ(static_cast<int>(*type), c.raw);
        EXPECT_EQ(name(*type), c.name);
        EXPECT_EQ(fileExtension(*type), c.extension);
    }
    EXPECT_FALSE(exportTypeFromRawValue(5));
    EXPECT_FALSE(exportTypeFromRawValue(-1));
}

TEST(ExportSettingsTest, DurationFormatsWriteDurations)
{
    struct Case {
        DurationFormat format;
        std::string name;
        double seconds;
        std::string expected;
    };
    std::vector<Case> cases = {
        { DurationFormat::hoursMinutesSeconds, "hoursMinutesSeconds", 3907, "1:05:07" },
        { DurationFormat::hoursMinutes, "hoursMinutes", 3907, "1:05" },
        { DurationFormat::decimalHours, "decimalHours", 3907, "1.09" },
        { DurationFormat::decimalHours, "decimalHours", 0, "0.00" },
        { DurationFormat::hoursMinutesSeconds, "hoursMinutesSeconds", NAN, "" },
        { DurationFormat::decimalHours, "decimalHours", INFINITY, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(name(c.format), c.name);
        EXPECT_EQ(format(c.format, c.seconds), c.expected);
    }
}

class RecordingDelegate : public ExportSettingsControllerDelegate {
public:
    void exportButtonPressed(ExportSettingsController& controller) override { pressed.push_back(controller.exportSettingsBuilder()->exportSettings()); }
    std::vector<ExportSettings> pressed;
};

class ExportSettingsControllerTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::TemporaryHome home;
    kit::testing::UIEnvironment ui;
};

TEST_F(ExportSettingsControllerTest, ChoicesReachTheBuilderAndComeBackNextTime)
{
    auto controller = ExportSettingsController::make();
    EXPECT_EQ(controller->exportSettingsBuilder()->exportSettings(), ExportSettings {});
    int changes = 0;
    auto observation = controller->observeValueForKey("exportSettingsBuilder", kit::KeyValueObservingOptions::New,
        [&](kit::KeyValueChange const&) { ++changes; });

    ASSERT_TRUE(controller->exportTypePopUpButton()->chooseItem(1));
    ASSERT_TRUE(controller->durationFormatPopUpButton()->chooseItem(2));
    controller->includeShortEntriesSwitch()->performClick();
    controller->shouldGroupSwitch()->performClick();
    ExportSettings expected { ExportType::csv, DurationFormat::decimalHours, true, false };
    EXPECT_EQ(controller->exportSettingsBuilder()->exportSettings(), expected);
    EXPECT_EQ(changes, 4);

    auto delegate = std::make_shared<RecordingDelegate>();
    controller->setDelegate(delegate);
    controller->exportButton()->performClick();
    EXPECT_EQ(delegate->pressed, std::vector<ExportSettings> { expected });

    auto next = ExportSettingsController::make();
    EXPECT_EQ(next->exportSettingsBuilder()->exportSettings(), expected);
    EXPECT_EQ(next->exportTypePopUpButton()->indexOfSelectedItem(), 1);
    EXPECT_EQ(next->includeShortEntriesSwitch()->state(), kit::ControlStateValue::On);
    observation.dispose();
}

TEST_F(ExportSettingsControllerTest, StoredChoicesOutOfRangeReadAsTheDefaults)
{
    auto preferences = MainAppPreferences::sharedInstance();
    preferences->setInt(9, ExportSettingsController::kExportTypeKey);
    preferences->setInt(-1, ExportSettingsController::kDurationFormatKey);
    preferences->setString("yes", ExportSettingsController::kGroupInExportKey);
    EXPECT_EQ(ExportSettingsController::make()->exportSettingsBuilder()->exportSettings(), ExportSettings {});
}

TEST_F(ExportSettingsControllerTest, SwitchesFollowBoundStates)
{
    auto controller = ExportSettingsController::make();
    auto source = std::make_shared<kit::Object>();
    bool grouping = true;
    source->registerKey("notGroupingByRawData", [&] { return std::any(grouping); });
    auto binding = kit::bind(controller->includeShortEntriesSwitch(), kit::BindingName::Enabled, source, "notGroupingByRawData");
    auto hidden = kit::bind(controller->shouldGroupSwitch(), kit::BindingName::Hidden, source, "notGroupingByRawData");
    EXPECT_TRUE(controller->includeShortEntriesSwitch()->isEnabled());
    EXPECT_TRUE(controller->shouldGroupSwitch()->isHidden());
    grouping = false;
    source->didChangeValueForKey("notGroupingByRawData");
    EXPECT_FALSE(controller->includeShortEntriesSwitch()->isEnabled());
    EXPECT_FALSE(controller->shouldGroupSwitch()->isHidden());
    controller->setExportButtonEnabled(false);
    EXPECT_FALSE(controller->isExportButtonEnabled());
    binding.dispose();
    hidden.dispose();
}

}
