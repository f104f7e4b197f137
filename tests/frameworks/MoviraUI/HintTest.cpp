#include "frameworks/MoviraUI/Hint.h"

#include <gtest/gtest.h>

#include "kit/desktop/UserNotificationCenter.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Popover.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <atomic>
#include <thread>
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;

namespace {

class HintTest : public ::testing::Test {
protected:
    void TearDown() override { Hint::resetForTesting(); }

    kit::testing::ManualClock clock;
    TemporaryHome home;
    kit::testing::InstalledDesktop desktop;
};

TEST_F(HintTest, AHintIsToldOnceAfterAShortDelay)
{
    auto const& hint = Hint::advancedAccessibilityTrackingEnabled();
    hint.enqueueForNotification();
    hint.enqueueForNotification();
    clock.advance(Hint::kDeliveryDelay - 0.1);
    EXPECT_TRUE(kit::UserNotificationCenter::current().deliveredNotifications().empty());
    clock.advance(0.1);
    clock.runUntilIdle();

    auto delivered = kit::UserNotificationCenter::current().deliveredNotifications();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].request.content.title, hint.title());
    EXPECT_TRUE(hint.hasBeenShown());

    kit::UserNotificationCenter::current().removeAllDeliveredNotifications();
    kit::UserDefaults::resetForTesting();
    hint.enqueueForNotification();
    clock.advance(Hint::kDeliveryDelay * 2);
    EXPECT_TRUE(kit::UserNotificationCenter::current().deliveredNotifications().empty()) << "remembered in the settings";
}

TEST_F(HintTest, HintsAreToldIndependently)
{
    Hint first("first", "First", "One");
    Hint second("second", "Second", "Two");
    first.enqueueForNotification();
    second.enqueueForNotification();
    clock.advance(Hint::kDeliveryDelay);
    clock.runUntilIdle();
    EXPECT_EQ(kit::UserNotificationCenter::current().deliveredNotifications().size(), 2u);
}

class HintViewTest : public HintTest {
protected:
    void SetUp() override
    {
        window = kit::Window::make({ 100, 100, 800, 600 });
        anchor = kit::View::make({ 50, 50, 300, 100 });
        window->contentView()->addSubview(anchor);
        window->makeKeyAndOrderFront();
    }

    // A getter that counts its calls, checks their thread and gives the anchor while `visible`.
    Hint::ViewGetter getter()
    {
        return [this]() -> std::optional<Hint::Anchor> {
            ++calls;
            if (!kit::isMainThread())
                ++callsOffMainThread;
            if (!visible)
                return std::nullopt;
            return Hint::Anchor { anchor, { 10, 10, 20, 20 } };
        };
    }

    kit::testing::UIEnvironment ui;
    std::shared_ptr<kit::Window> window;
    std::shared_ptr<kit::View> anchor;
    std::atomic<int> calls { 0 };
    std::atomic<int> callsOffMainThread { 0 };
    bool visible = true;
};

TEST_F(HintViewTest, AHintQueuedFromAnyThreadIsShownOnceNextToItsViewOnTheMainThread)
{
    auto const& hint = Hint::clickTaskSuggestions();
    std::thread worker([&] {
        hint.enqueue(getter());
        hint.enqueue(getter());
    });
    worker.join();
    EXPECT_EQ(calls, 0) << "the getter waits for the main thread";
    clock.advance(Hint::kDeliveryDelay);
    clock.runUntilIdle();

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callsOffMainThread, 0);
    auto popover = Hint::shownPopover();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->positioningView(), anchor);
    EXPECT_EQ(popover->positioningRect(), kit::Rect(10, 10, 20, 20));
    EXPECT_TRUE(hint.hasBeenShownNextToView());
    EXPECT_FALSE(hint.hasBeenShown()) << "the tracker's notification hints are apart";
    auto stored = MainAppPreferences::sharedInstance()->object(Hint::kShownViewHintsKey);
    EXPECT_EQ(stored, kit::Value(kit::Value::Array { "clickTaskSuggestions" }));

    popover->close();
    hint.enqueue(getter());
    clock.advance(Hint::kDeliveryDelay + Hint::kRetryInterval);
    EXPECT_EQ(calls, 1) << "shown once";
    EXPECT_FALSE(Hint::shownPopover());
}

TEST_F(HintViewTest, AGetterThatGivesNothingLeavesTheHintQueued)
{
    visible = false;
    Hint::dragElementOntoProject().enqueue(getter());
    clock.advance(Hint::kDeliveryDelay);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Hint::shownPopover());
    EXPECT_FALSE(Hint::dragElementOntoProject().hasBeenShownNextToView());
    clock.advance(Hint::kRetryInterval);
    EXPECT_EQ(calls, 2) << "asked again later";

    visible = true;
    clock.advance(Hint::kRetryInterval);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(Hint::shownPopover());
    EXPECT_TRUE(Hint::dragElementOntoProject().hasBeenShownNextToView());
    clock.advance(Hint::kRetryInterval * 3);
    EXPECT_EQ(calls, 3) << "nothing is left in the queue";
}

TEST_F(HintViewTest, OneHintAtATimeAndAViewThatIsGoneShowsNothing)
{
    Hint::dragElementOntoProject().enqueue(getter());
    Hint::optionDragElementOntoProject().enqueue(getter());
    clock.advance(Hint::kDeliveryDelay);
    ASSERT_TRUE(Hint::shownPopover());
    EXPECT_TRUE(Hint::dragElementOntoProject().hasBeenShownNextToView());
    EXPECT_FALSE(Hint::optionDragElementOntoProject().hasBeenShownNextToView()) << "waits while another hint is up";
    Hint::shownPopover()->close();
    clock.advance(Hint::kRetryInterval);
    EXPECT_TRUE(Hint::optionDragElementOntoProject().hasBeenShownNextToView());
    Hint::shownPopover()->close();

    Hint hint("other", "Other", "Text");
    auto loose = kit::View::make({ 0, 0, 10, 10 });
    hint.enqueue({ 0, 0, 5, 5 }, loose);
    clock.advance(Hint::kDeliveryDelay);
    EXPECT_FALSE(Hint::shownPopover()) << "a view outside a window is not to be seen";
    loose.reset();
    clock.advance(Hint::kRetryInterval * 2);
    EXPECT_FALSE(hint.hasBeenShownNextToView());
}

TEST_F(HintViewTest, TheDragWarningNamesTheEntriesAndIsToldEachTime)
{
    EXPECT_FALSE(Hint::makeDraggedAppActivityIsAssociatedWithTaskWarning({}).has_value());
    TaskActivity first;
    first.title = "Standup";
    TaskActivity second;
    auto warning = Hint::makeDraggedAppActivityIsAssociatedWithTaskWarning({ first, second });
    ASSERT_TRUE(warning);
    EXPECT_NE(warning->body().find("Standup"), std::string::npos);
    EXPECT_NE(warning->body().find("Untitled"), std::string::npos);
    for (int i = 0; i < 2; ++i) {
        warning->enqueue(getter());
        clock.advance(Hint::kDeliveryDelay);
        ASSERT_TRUE(Hint::shownPopover()) << "time " << i;
        Hint::shownPopover()->close();
    }
}

TEST_F(HintViewTest, TheCriteriaCountInTheMainProgramsSettings)
{
    EXPECT_EQ(HintCriteria::numberOfDropsOntoGroupingItem(), 0);
    HintCriteria::setNumberOfDropsOntoGroupingItem(HintCriteria::numberOfDropsOntoGroupingItem() + 1);
    HintCriteria::setNumberOfOptionDropsOntoGroupingItem(3);
    EXPECT_EQ(HintCriteria::numberOfDropsOntoGroupingItem(), 1);
    EXPECT_EQ(HintCriteria::numberOfOptionDropsOntoGroupingItem(), 3);
    EXPECT_EQ(MainAppPreferences::sharedInstance()->getInt(HintCriteria::kNumberOfDropsOntoGroupingItemKey), 1);
    MainAppPreferences::sharedInstance()->setString("many", HintCriteria::kNumberOfDropsOntoGroupingItemKey);
    EXPECT_EQ(HintCriteria::numberOfDropsOntoGroupingItem(), 0) << "a value of another type counts as none";
}

}
