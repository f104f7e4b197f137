#include "kit/ui/Toolbar.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Describe.h"
#include "kit/ui/SearchField.h"
#include "kit/ui/SplitView.h"
#include "kit/ui/TouchBar.h"
#include "kit/ui/Window.h"

namespace {

constexpr auto kNewProject = "info.quenfold.test.newProject";
constexpr auto kSearch = "info.quenfold.test.search";
constexpr auto kSeparator = "info.quenfold.test.separator";

// Supplies three items, the last a separator over a split view's first divider.
class ToolbarOwner : public kit::Object, public kit::ToolbarDelegate, public kit::TouchBarDelegate {
public:
    ToolbarOwner()
    {
        addAction("addProject:", [this](std::shared_ptr<kit::Object> const&) { ++added; });
        newProject->setLabel("New Project");
        newProject->setAction("addProject:");
        search->setPreferredWidthForSearchField(200);
    }
    std::shared_ptr<kit::ToolbarItem> itemForItemIdentifier(kit::Toolbar&, std::string const& identifier, bool) override
    {
        asked.push_back(identifier);
        if (identifier == kNewProject)
            return newProject;
        if (identifier == kSearch)
            return search;
        if (identifier == kSeparator)
            return kit::TrackingSeparatorToolbarItem::make(kSeparator, split, 0);
        return nullptr;
    }
    std::vector<std::string> defaultItemIdentifiers(kit::Toolbar&) override
    {
        return { kit::kToolbarFlexibleSpaceItemIdentifier, kSearch, "unknown" };
    }
    std::shared_ptr<kit::TouchBarItem> makeItemForIdentifier(kit::TouchBar&, std::string const& identifier) override
    {
        ++touchItemsMade;
        if (identifier == "picker") {
            auto item = kit::PopoverTouchBarItem::make(identifier);
            item->setCollapsedRepresentationLabel("This Week");
            return item;
        }
        return identifier == "start" ? kit::TouchBarItem::make(identifier) : nullptr;
    }

    std::shared_ptr<kit::ToolbarItem> newProject = kit::ToolbarItem::make(kNewProject);
    std::shared_ptr<kit::SearchToolbarItem> search = kit::SearchToolbarItem::make(kSearch);
    std::shared_ptr<kit::SplitView> split = kit::SplitView::make();
    std::vector<std::string> asked;
    int added = 0;
    int touchItemsMade = 0;
};

class ToolbarTest : public ::testing::Test {
protected:
    std::vector<std::string> identifiers() const
    {
        std::vector<std::string> result;
        for (auto const& item : toolbar->items())
            result.push_back(item->itemIdentifier());
        return result;
    }

    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::shared_ptr<ToolbarOwner> owner = std::make_shared<ToolbarOwner>();
    std::shared_ptr<kit::Toolbar> toolbar = kit::Toolbar::make("Main");
};

TEST_F(ToolbarTest, ItemsComeFromTheDelegateAndAnUnsuppliedIdentifierAddsNothing)
{
    toolbar->setDelegate(owner);
    toolbar->loadDefaultItems();
    EXPECT_EQ(identifiers(), (std::vector<std::string> { kit::kToolbarFlexibleSpaceItemIdentifier, kSearch }));
    toolbar->insertItemWithItemIdentifier(kSeparator, 1);
    toolbar->insertItemWithItemIdentifier(kNewProject, 1);
    EXPECT_EQ(identifiers(), (std::vector<std::string> { kit::kToolbarFlexibleSpaceItemIdentifier, kNewProject, kSeparator, kSearch }));
    auto separator = std::dynamic_pointer_cast<kit::TrackingSeparatorToolbarItem>(toolbar->items()[2]);
    ASSERT_TRUE(separator);
    EXPECT_EQ(separator->splitView(), owner->split);
    EXPECT_EQ(owner->search->searchField(), owner->search->view());

    owner->newProject->setTarget(owner);
    EXPECT_TRUE(toolbar->clickItem(owner->newProject));
    owner->newProject->setEnabled(false);
    toolbar->clickItem(owner->newProject);
    EXPECT_EQ(owner->added, 1);
}

TEST_F(ToolbarTest, AWindowsToolbarTakesRoomFromAFullSizeContentViewsLayoutGuide)
{
    auto window = kit::Window::make({ 0, 0, 400, 300 }, kit::Window::kDefaultStyle | kit::WindowStyleMask::FullSizeContentView);
    auto guide = window->contentLayoutGuide();
    EXPECT_EQ(guide->frame(), (kit::Rect { 0, 0, 400, 300 - kit::Window::kTitleBarHeight }));
    window->setToolbar(toolbar);
    window->setToolbarStyle(kit::WindowToolbarStyle::UnifiedCompact);
    EXPECT_EQ(guide->frame().height(), 300 - kit::Window::kTitleBarHeight - kit::Toolbar::kHeight);
    EXPECT_EQ(static_cast<long>(window->toolbarStyle()), 4);
    // The guide shows nowhere and a view can be pinned below it.
    EXPECT_EQ(kit::describe(*window), "Window \"\" hidden\n  View\n");
    auto content = kit::View::make();
    window->contentView()->addSubview(content);
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    kit::LayoutConstraint::activate({ content->topAnchor().constraintEqualTo(guide->topAnchor()),
        content->leadingAnchor().constraintEqualTo(window->contentView()->leadingAnchor()),
        content->heightAnchor().constraintEqualToConstant(10), content->widthAnchor().constraintEqualToConstant(10) });
    EXPECT_EQ(content->frame().maxY(), 300 - kit::Window::kTitleBarHeight - kit::Toolbar::kHeight);
}

TEST_F(ToolbarTest, ATouchBarAsksItsDelegateOncePerIdentifier)
{
    auto touchBar = kit::TouchBar::make();
    touchBar->setDelegate(owner);
    touchBar->setCustomizationIdentifier("info.quenfold.test.touchBar");
    touchBar->setDefaultItemIdentifiers({ "start", kit::kTouchBarItemIdentifierFlexibleSpace, "picker" });
    touchBar->setPrincipalItemIdentifier("picker");
    auto items = touchBar->items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[1]->isPopoverItem());
    touchBar->items();
    EXPECT_EQ(owner->touchItemsMade, 3);
    auto window = kit::Window::make({ 0, 0, 100, 100 });
    window->setTouchBar(touchBar);
    EXPECT_EQ(window->touchBar(), touchBar);
}

TEST(ChildWindows, AChildMovesWithItsParentUntilItIsRemoved)
{
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    auto parent = kit::Window::make({ 100, 100, 400, 300 });
    auto child = kit::Window::make({ 150, 150, 100, 50 });
    parent->addChildWindow(child, kit::WindowOrderingMode::Above);
    EXPECT_EQ(child->parentWindow(), parent);
    parent->setFrameOrigin({ 120, 90 });
    EXPECT_EQ(child->frame().origin, (kit::Point { 170, 140 }));
    parent->removeChildWindow(child);
    parent->setFrameOrigin({ 0, 0 });
    EXPECT_EQ(child->frame().origin, (kit::Point { 170, 140 }));
    EXPECT_FALSE(child->parentWindow());
}

}
