#include "kit/ui/PreferencesWindowController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace {

class Pane final : public kit::ViewController, public kit::PreferencePane {
public:
    Pane(std::string name, kit::Size size) : m_name(std::move(name)), m_size(size) { }

    std::string preferencePaneIdentifier() const override
    {
        ++identityReads;
        return "panes." + m_name;
    }
    std::string preferencePaneTitle() const override { return "Title " + m_name; }
    std::optional<kit::Image> toolbarItemIcon() const override { return kit::Image::systemSymbol(m_name + ".icon"); }
    void loadView() override { setView(kit::View::make({ { 0, 0 }, m_size })); }

    mutable int identityReads = 0;

private:
    std::string m_name;
    kit::Size m_size;
};

// A view controller without pane identity: shown like any pane, but its item has no identifier.
class PlainController final : public kit::ViewController { };

class PreferencesWindowControllerTest : public ::testing::Test {
protected:
    std::shared_ptr<kit::PreferencesWindowController> makeController()
    {
        auto controller = std::make_shared<kit::PreferencesWindowController>();
        controller->setPanes({ general, tracking, advanced });
        return controller;
    }
    static std::vector<std::string> itemIdentifiers(kit::Window& window)
    {
        std::vector<std::string> identifiers;
        for (auto const& item : window.toolbar()->items())
            identifiers.push_back(item->itemIdentifier());
        return identifiers;
    }

    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::shared_ptr<Pane> general = std::make_shared<Pane>("general", kit::Size { 500, 300 });
    std::shared_ptr<Pane> tracking = std::make_shared<Pane>("tracking", kit::Size { 500, 420 });
    std::shared_ptr<Pane> advanced = std::make_shared<Pane>("advanced", kit::Size { 600, 200 });
};

TEST_F(PreferencesWindowControllerTest, OneToolbarItemPerPaneInListOrderWithTitleAndIcon)
{
    auto controller = makeController();
    auto window = controller->window();
    ASSERT_TRUE(window && window->toolbar());
    EXPECT_EQ(itemIdentifiers(*window), (std::vector<std::string> { "panes.general", "panes.tracking", "panes.advanced" }));
    auto const& item = window->toolbar()->items()[1];
    EXPECT_EQ(item->label(), "Title tracking");
    ASSERT_TRUE(item->image().has_value());
    EXPECT_EQ(item->image()->name(), "tracking.icon");
    EXPECT_TRUE(item->toolTip().empty());
    EXPECT_EQ(controller->panes().size(), 3u);
}

TEST_F(PreferencesWindowControllerTest, TheFirstPaneIsShownWhenThePanesArrive)
{
    auto controller = makeController();
    EXPECT_EQ(controller->activePane(), general);
    EXPECT_EQ(controller->window()->contentViewController(), general);
    EXPECT_EQ(controller->window()->toolbar()->selectedItemIdentifier(), "panes.general");
    EXPECT_EQ(controller->window()->title(), "Title general");
}

TEST_F(PreferencesWindowControllerTest, ClickingAnItemShowsItsPaneAnimatedAndKeepsTheTopEdge)
{
    auto controller = makeController();
    auto window = controller->window();
    window->setFrameOrigin({ 100, 200 });
    double top = window->frame().maxY();

    ASSERT_TRUE(window->toolbar()->clickItem(window->toolbar()->items()[1]));

    EXPECT_EQ(controller->activePane(), tracking);
    EXPECT_EQ(controller->lastTransition(), kit::PaneTransition::Animated);
    EXPECT_EQ(window->toolbar()->selectedItemIdentifier(), "panes.tracking");
    EXPECT_EQ(window->contentRectForFrameRect(window->frame()).size, (kit::Size { 500, 420 }));
    EXPECT_DOUBLE_EQ(window->frame().maxY(), top);
    EXPECT_DOUBLE_EQ(window->frame().minX(), 100);
    EXPECT_EQ(window->title(), "Title tracking");
}

TEST_F(PreferencesWindowControllerTest, ActivatingWithoutAnimationAndIgnoringStrangers)
{
    auto controller = makeController();
    controller->activatePane(advanced, kit::PaneTransition::Immediate);
    EXPECT_EQ(controller->activePane(), advanced);
    EXPECT_EQ(controller->lastTransition(), kit::PaneTransition::Immediate);

    auto stranger = std::make_shared<Pane>("stranger", kit::Size { 10, 10 });
    controller->activatePane(stranger, kit::PaneTransition::Animated);
    EXPECT_EQ(controller->activePane(), advanced);
    EXPECT_EQ(controller->lastTransition(), kit::PaneTransition::Immediate);
    EXPECT_EQ(controller->window()->toolbar()->selectedItemIdentifier(), "panes.advanced");
}

TEST_F(PreferencesWindowControllerTest, CentringFlanksThePaneItemsWithFlexibleSpaces)
{
    auto controller = makeController();
    controller->activatePane(tracking, kit::PaneTransition::Immediate);
    controller->setCentersToolbarItems(true);
    auto window = controller->window();
    EXPECT_EQ(itemIdentifiers(*window),
        (std::vector<std::string> { kit::kToolbarFlexibleSpaceItemIdentifier, "panes.general", "panes.tracking", "panes.advanced",
            kit::kToolbarFlexibleSpaceItemIdentifier }));
    EXPECT_EQ(window->toolbar()->selectedItemIdentifier(), "panes.tracking");
    controller->setCentersToolbarItems(false);
    EXPECT_EQ(itemIdentifiers(*window), (std::vector<std::string> { "panes.general", "panes.tracking", "panes.advanced" }));
}

TEST_F(PreferencesWindowControllerTest, IdentityIsAskedAgainOnEveryBuild)
{
    auto controller = makeController();
    int before = general->identityReads;
    controller->setCentersToolbarItems(true);
    EXPECT_GT(general->identityReads, before);
}

TEST_F(PreferencesWindowControllerTest, APaneWithoutIdentityClearsTheSelectionAndHasNoItem)
{
    auto controller = std::make_shared<kit::PreferencesWindowController>();
    auto plain = std::make_shared<PlainController>();
    controller->setPanes({ general, plain });
    auto window = controller->window();
    EXPECT_EQ(itemIdentifiers(*window), (std::vector<std::string> { "panes.general" }));
    controller->activatePane(plain, kit::PaneTransition::Immediate);
    EXPECT_EQ(controller->activePane(), plain);
    EXPECT_FALSE(window->toolbar()->selectedItemIdentifier().has_value());
}

TEST_F(PreferencesWindowControllerTest, ShowBringsTheWindowOnScreen)
{
    auto controller = makeController();
    EXPECT_FALSE(controller->window()->isVisible());
    controller->show();
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(kit::Application::shared()->keyWindow(), controller->window());
}

TEST_F(PreferencesWindowControllerTest, WithoutAWindowPanesAreStillKeptAndActivated)
{
    auto controller = std::make_shared<kit::PreferencesWindowController>(nullptr);
    controller->setPanes({ general, tracking });
    controller->setCentersToolbarItems(true);
    EXPECT_EQ(controller->window(), nullptr);
    controller->activatePane(tracking, kit::PaneTransition::Immediate);
    EXPECT_EQ(controller->activePane(), tracking);
    controller->show();
}

TEST(PreferencesWindowControllerDeathTest, ThePanesAreSetOnce)
{
    kit::testing::UIEnvironment ui;
    auto controller = std::make_shared<kit::PreferencesWindowController>();
    controller->setPanes({});
    EXPECT_DEATH(controller->setPanes({}), "set once");
}

}
