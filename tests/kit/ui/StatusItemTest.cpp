#include "kit/ui/StatusItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/StatusBar.h"
#include "kit/ui/StatusBarButton.h"

namespace {

using kit::StatusBar;

class StatusItemTest : public ::testing::Test {
protected:
    std::shared_ptr<kit::StatusItem> makeItem() { return StatusBar::system()->statusItemWithLength(StatusBar::kVariableLength); }

    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
};

TEST_F(StatusItemTest, AVariableLengthItemIsAsWideAsItsContentWithinItsWidthLimit)
{
    auto item = makeItem();
    auto button = item->button();
    button->setTitle("Project A · 1:23");
    double natural = button->intrinsicContentSize().width;
    EXPECT_EQ(button->frame().width(), natural);
    EXPECT_EQ(button->frame().height(), StatusBar::system()->thickness());

    auto limit = button->widthAnchor().constraintLessThanOrEqualToConstant(80);
    limit->setActive(true);
    EXPECT_EQ(button->frame().width(), 80);
    button->setTitle("A very long project name that goes on and on");
    EXPECT_EQ(button->frame().width(), 80);

    button->setAlignment(kit::TextAlignment::Right);
    button->setLineBreakMode(kit::LineBreakMode::ByTruncatingMiddle);
    // 80 points less the padding hold 8 characters of the menu bar font: the middle goes.
    auto shown = button->displayedStringValue();
    EXPECT_EQ(shown, "A ve… on");
    EXPECT_LE(button->font().widthOf(shown), 80 - 12);

    limit->setActive(false);
    EXPECT_GT(button->frame().width(), 80);
}

TEST_F(StatusItemTest, FixedAndSquareLengths)
{
    auto fixed = StatusBar::system()->statusItemWithLength(44);
    fixed->button()->setTitle("A long title that does not count");
    EXPECT_EQ(fixed->button()->frame().width(), 44);
    auto square = StatusBar::system()->statusItemWithLength(StatusBar::kSquareLength);
    EXPECT_EQ(square->button()->frame().width(), StatusBar::system()->thickness());
}

class RecordingMenuDelegate : public kit::MenuDelegate {
public:
    void menuWillOpen(kit::Menu&) override { ++opened; }
    void menuDidClose(kit::Menu&) override { ++closed; }
    int opened = 0;
    int closed = 0;
};

TEST_F(StatusItemTest, AClickOpensTheMenuAndHighlightsTheButtonUntilItCloses)
{
    auto item = makeItem();
    auto delegate = std::make_shared<RecordingMenuDelegate>();
    auto menu = kit::Menu::make();
    menu->setDelegate(delegate);
    item->setMenu(menu);

    item->button()->performClick();
    EXPECT_TRUE(menu->isOpen());
    EXPECT_TRUE(item->button()->isHighlighted());
    EXPECT_EQ(delegate->opened, 1);

    menu->close();
    EXPECT_FALSE(item->button()->isHighlighted());
    EXPECT_EQ(delegate->closed, 1);
}

TEST_F(StatusItemTest, WithoutMenuAClickSendsTheButtonsAction)
{
    auto item = makeItem();
    int clicks = 0;
    auto target = std::make_shared<kit::Object>();
    target->addAction("statusItemClicked:", [&](std::shared_ptr<kit::Object> const&) { ++clicks; });
    item->button()->setTarget(target);
    item->button()->setAction("statusItemClicked:");
    item->button()->performClick();
    EXPECT_EQ(clicks, 1);
}

TEST_F(StatusItemTest, TheBarHoldsItsItemsWeaklyUntilRemoved)
{
    auto bar = StatusBar::system();
    auto kept = makeItem();
    makeItem();
    EXPECT_EQ(bar->items(), std::vector<std::shared_ptr<kit::StatusItem>> { kept });
    kept->setAutosaveName("info.quenfold.MoviraHelper.mainStatusItem");
    bar->removeStatusItem(kept);
    EXPECT_TRUE(bar->items().empty());
    EXPECT_EQ(kept->statusBar(), nullptr);
}

TEST_F(StatusItemTest, TheButtonsEffectiveAppearanceFollowsTheDesktopAndIsObservable)
{
    auto item = makeItem();
    std::vector<std::string> changes;
    kit::DisposeBag observation;
    item->button()->observeEffectiveAppearance(
        [&](kit::Appearance const& now, kit::Appearance const& old) { changes.push_back(old.name() + " -> " + now.name()); }).disposedBy(observation);

    auto app = kit::Application::shared();
    // The application's own appearance does not reach the menu bar.
    app->setAppearance(kit::Appearance::darkAqua());
    EXPECT_TRUE(changes.empty());
    app->setSystemAppearance(kit::Appearance::darkAqua());
    app->setSystemAppearance(kit::Appearance::darkAqua());
    app->setSystemAppearance(kit::Appearance::aqua());
    EXPECT_EQ(changes, (std::vector<std::string> { "NSAppearanceNameAqua -> NSAppearanceNameDarkAqua",
                           "NSAppearanceNameDarkAqua -> NSAppearanceNameAqua" }));
}

TEST_F(StatusItemTest, TheEffectiveAppearanceIsAlsoAStream)
{
    auto item = makeItem();
    std::vector<bool> dark;
    auto subscription = item->button()->effectiveAppearanceChanges().subscribe([&](kit::Appearance const& a) { dark.push_back(a.isDark()); });
    auto app = kit::Application::shared();
    app->setSystemAppearance(kit::Appearance::darkAqua());
    subscription.dispose();
    app->setSystemAppearance(kit::Appearance::aqua());
    EXPECT_EQ(dark, std::vector<bool> { true });
}

}
