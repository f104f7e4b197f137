#include "Movira/mainwindow/MainWindowController.h"

#include <gtest/gtest.h>

#include "MainWindowTestSupport.h"
#include "Movira/layouts/DetailLayout.h"
#include "Movira/layouts/TeamsLayout.h"
#include "Movira/mainwindow/SidebarContentController.h"
#include "frameworks/MoviraUI/ScreenDurationTracker.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/MenuItem.h"

using namespace mainwindowtest;

namespace {

// The measurements a test saw end: the screen's name and the rounded duration.
struct Measurement {
    std::string screenName;
    std::string duration;
    bool operator==(Measurement const&) const = default;
};

std::ostream& operator<<(std::ostream& out, Measurement const& measurement)
{
    return out << measurement.screenName << " " << measurement.duration;
}

class MainWindowKeyWindowTrackingTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_controller = loaded();
        ASSERT_EQ(m_controller->setUpOutcome(), MainWindowController::SetUpOutcome::Completed);
        m_other = kit::Window::make({ { 0, 0 }, { 300, 200 } });
    }

    void becomeKey() { m_controller->window()->makeKeyAndOrderFront(); }
    // Another window takes the key status.
    void resignKey() { m_other->makeKeyAndOrderFront(); }

    static std::vector<Measurement> measurements()
    {
        std::vector<Measurement> ended;
        for (auto const& event : AnalyticsWrapper::loggedEvents()) {
            if (event.name != ScreenDurationTracker::kEvent || !event.attributes)
                continue;
            auto const& attributes = *event.attributes;
            ended.push_back({ attributes.at(ScreenDurationTracker::kScreenNameAttribute).asText().value_or(""),
                attributes.at(ScreenDurationTracker::kDurationAttribute).asText().value_or("") });
        }
        return ended;
    }
    std::string runningName() const
    {
        auto const& tracker = m_controller->screenDurationTracker();
        return tracker && tracker->isTracking() ? tracker->screenName() : "(none)";
    }
    void clickRow(long row) { m_controller->sidebarViewController()->sidebarContentController()->tableView()->clickRow(row); }

    std::shared_ptr<MainWindowController> m_controller;
    std::shared_ptr<kit::Window> m_other;
};

TEST_F(MainWindowKeyWindowTrackingTest, BecomingKeyLogsTheInteractionAndStartsOneTracker)
{
    std::vector<std::string> trackerAtEmission;
    auto subscription = m_controller->windowDidBecomeKeySubject().asObservable().subscribe(
        [this, &trackerAtEmission](kit::rx::Unit) { trackerAtEmission.push_back(runningName()); });

    becomeKey();
    auto names = eventNames();
    std::vector<std::string> const expected { MainWindowController::kUserInteractionEvent, MainWindowController::kWindowDidBecomeKeyEvent,
        HelperHelper::kLaunchEvent };
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()), expected);
    EXPECT_EQ(runningName(), "DetailLayout.UnifiedGrouping");
    // The subject emits before the tracking is updated.
    EXPECT_EQ(trackerAtEmission, (std::vector<std::string> { "(none)" }));
    EXPECT_TRUE(measurements().empty());

    m_clock.advance(40);
    resignKey();
    EXPECT_EQ(m_controller->screenDurationTracker(), nullptr);
    EXPECT_EQ(measurements(), (std::vector<Measurement> { { "DetailLayout.UnifiedGrouping", "50" } }));

    // Again: the two events and the subject again, a new tracker of the same name, no launch events.
    becomeKey();
    EXPECT_EQ(countOf(MainWindowController::kUserInteractionEvent), 2);
    EXPECT_EQ(countOf(MainWindowController::kWindowDidBecomeKeyEvent), 2);
    EXPECT_EQ(countOf(HelperHelper::kLaunchEvent), 1);
    EXPECT_EQ(trackerAtEmission.size(), 2u);
    EXPECT_EQ(runningName(), "DetailLayout.UnifiedGrouping");
    subscription.dispose();
}

TEST_F(MainWindowKeyWindowTrackingTest, ChoosingTheShownModeKeepsTheTrackerAndAnotherModeRestartsIt)
{
    becomeKey();
    auto first = m_controller->screenDurationTracker();
    m_clock.advance(3);
    m_controller->selectDetailLayoutWithModeIndex(0);
    EXPECT_EQ(m_controller->screenDurationTracker(), first);
    EXPECT_TRUE(measurements().empty());

    m_controller->selectDetailLayoutWithModeIndex(2);
    EXPECT_EQ(measurements(), (std::vector<Measurement> { { "DetailLayout.UnifiedGrouping", "5" } }));
    EXPECT_EQ(runningName(), "DetailLayout.ChronologicalGrouping");

    clickRow(1);
    EXPECT_EQ(measurements().back(), (Measurement { "DetailLayout.ChronologicalGrouping", "0" }));
    EXPECT_EQ(runningName(), "OverviewLayout");
}

TEST_F(MainWindowKeyWindowTrackingTest, NoTrackerRunsWhileTheWindowIsNotKeyOrShowsNoLayout)
{
    clickRow(1);
    m_controller->selectDetailLayoutWithModeIndex(2);
    EXPECT_EQ(m_controller->screenDurationTracker(), nullptr);

    becomeKey();
    ASSERT_EQ(runningName(), "DetailLayout.ChronologicalGrouping");
    m_controller->mainWindowContentViewController()->setLayout(nullptr);
    m_controller->updateScreenDurationTracking();
    EXPECT_EQ(m_controller->screenDurationTracker(), nullptr);
    EXPECT_EQ(measurements().size(), 1u);
}

TEST_F(MainWindowKeyWindowTrackingTest, AHiddenLayoutShownFromTheMenuIsMeasuredUnderItsOwnName)
{
    preferences().setStrings({ "TeamsLayout" }, MainWindowController::kHiddenLayoutIdentifiersKey);
    becomeKey();
    auto item = kit::MenuItem::make("Teams", MainWindowController::kSelectMainWindowTabAction);
    item->setTag(3);
    m_controller->selectMainWindowTab(item);
    EXPECT_EQ(m_controller->mainWindowContentViewController()->layout(), std::static_pointer_cast<MainWindowLayout>(m_controller->teamsLayout()));
    EXPECT_EQ(runningName(), "TeamsLayout");
    EXPECT_EQ(measurements(), (std::vector<Measurement> { { "DetailLayout.UnifiedGrouping", "0" } }));
}

TEST_F(MainWindowKeyWindowTrackingTest, ClosingTheWindowEndsTheTracker)
{
    becomeKey();
    m_clock.advance(120);
    m_controller->window()->close();
    EXPECT_EQ(m_controller->screenDurationTracker(), nullptr);
    EXPECT_EQ(measurements(), (std::vector<Measurement> { { "DetailLayout.UnifiedGrouping", "200" } }));
}

TEST_F(MainWindowKeyWindowTrackingTest, TerminatingTheProgramEndsTheTracker)
{
    becomeKey();
    m_clock.advance(7);
    kit::NotificationCenter::defaultCenter().post(kit::Application::kWillTerminateNotification);
    EXPECT_EQ(m_controller->screenDurationTracker(), nullptr);
    EXPECT_EQ(measurements(), (std::vector<Measurement> { { "DetailLayout.UnifiedGrouping", "10" } }));
}

TEST_F(MainWindowKeyWindowTrackingTest, ReleasingTheControllerEndsTheTracker)
{
    becomeKey();
    m_clock.advance(1);
    std::weak_ptr<MainWindowController> weak = m_controller;
    m_controller.reset();
    m_clock.runUntilIdle();
    ASSERT_TRUE(weak.expired());
    EXPECT_EQ(measurements(), (std::vector<Measurement> { { "DetailLayout.UnifiedGrouping", "1" } }));
}

}
