#include "frameworks/MoviraUI/PlatformExtensions.h"

#include <gtest/gtest.h>

#include "kit/rx/BehaviorRelay.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Popover.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace {

class PlatformExtensionsTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
};

}

TEST_F(PlatformExtensionsTest, AncestorsAreFoundFromTheSuperviewUp)
{
    auto outer = kit::View::make({ 0, 0, 300, 300 });
    auto middle = kit::View::make({ 0, 0, 200, 200 });
    auto field = kit::TextField::make("x");
    outer->addSubview(middle);
    middle->addSubview(field);
    auto wide = [](kit::View const& view) { return view.frame().size.width >= 200; };
    EXPECT_EQ(firstAncestor(*field, wide), middle);
    EXPECT_EQ(firstAncestor(*middle, wide), outer) << "not the view itself";
    EXPECT_EQ(firstAncestor(*outer, [](kit::View const&) { return true; }), nullptr);
    EXPECT_EQ(topmostParent(field), outer);
    EXPECT_EQ(topmostParent(outer), outer);
}

TEST_F(PlatformExtensionsTest, MenusStatesFirstRespondersAndVisibility)
{
    EXPECT_EQ(stateValue(true), kit::ControlStateValue::On);
    EXPECT_EQ(stateValue(false), kit::ControlStateValue::Off);

    auto menu = kit::Menu::make();
    auto item = addItem(*menu, "Team A", {}, std::any(std::int64_t(42)));
    ASSERT_EQ(menu->numberOfItems(), 1u);
    EXPECT_EQ(std::any_cast<std::int64_t>(item->representedObject()), 42);

    auto field = kit::TextField::make("x");
    EXPECT_FALSE(makeSelfFirstResponder(field)) << "no window yet";
    auto window = kit::Window::make({ 0, 0, 300, 200 });
    window->contentView()->addSubview(field);
    EXPECT_TRUE(makeSelfFirstResponder(field));
    EXPECT_EQ(window->firstResponder(), field);

    kit::rx::BehaviorRelay<bool> visible { false };
    auto subscription = visible.asObservable().subscribe(isVisible(field).asObserver());
    EXPECT_TRUE(field->isHidden());
    visible.accept(true);
    EXPECT_FALSE(field->isHidden());
    subscription.dispose();
}

TEST_F(PlatformExtensionsTest, DarkModeEventsComeOnlyWhenTheLightnessChanges)
{
    auto window = kit::Window::make({ 0, 0, 300, 200 });
    auto view = kit::View::make({ 0, 0, 100, 100 });
    window->contentView()->addSubview(view);
    std::vector<bool> events;
    kit::DisposeBag bag;
    isDarkMode(view).subscribe([&](bool dark) { events.push_back(dark); }).disposedBy(bag);
    EXPECT_TRUE(events.empty()) << "nothing at subscription";

    kit::Application::shared()->setSystemAppearance(kit::Appearance::darkAqua());
    window->setAppearance(kit::Appearance::vibrantDark());
    view->setAppearance(kit::Appearance::aqua());
    view->setAppearance(kit::Appearance::vibrantLight());
    view->setAppearance(std::nullopt);
    EXPECT_EQ(events, (std::vector<bool> { true, false, true }));
}

TEST_F(PlatformExtensionsTest, ASheetIsResizableAndHoldsOffQuittingOnlyWhenAsked)
{
    struct Case {
        char const* name;
        SheetResizing resizing;
        SheetTermination termination;
    };
    Case const cases[] = {
        { "fixed, quitting allowed", SheetResizing::Fixed, SheetTermination::Allowed },
        { "resizable, quitting prevented", SheetResizing::UserResizable, SheetTermination::Prevented },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        kit::Application::resetForTesting();
        auto presenter = std::make_shared<kit::ViewController>();
        presenter->setView(kit::View::make({ 0, 0, 400, 300 }));
        auto window = kit::Window::make({ 0, 0, 400, 300 });
        window->setContentViewController(presenter);
        auto setup = std::make_shared<kit::ViewController>();
        setup->setView(kit::View::make({ 0, 0, 200, 100 }));

        presentAsSheet(*presenter, setup, c.resizing, c.termination);
        auto sheet = window->attachedSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->contentViewController(), setup);
        EXPECT_EQ(kit::hasFlags(sheet->styleMask(), kit::WindowStyleMask::Resizable), c.resizing == SheetResizing::UserResizable);

        bool prevented = c.termination == SheetTermination::Prevented;
        kit::Application::shared()->terminate();
        EXPECT_EQ(kit::Application::shared()->hasTerminated(), !prevented);
        if (!prevented) {
            // A sheet and its window hold each other until the sheet is dismissed.
            presenter->dismissViewController(setup);
            continue;
        }
        presenter->dismissViewController(setup);
        EXPECT_FALSE(window->attachedSheet());
        kit::Application::shared()->terminate();
        EXPECT_TRUE(kit::Application::shared()->hasTerminated()) << "once the sheet has gone";
    }
}

namespace {

class ButtonToolbar : public kit::ToolbarDelegate {
public:
    explicit ButtonToolbar(std::shared_ptr<kit::Button> button) : m_button(std::move(button)) { }
    std::shared_ptr<kit::ToolbarItem> itemForItemIdentifier(kit::Toolbar&, std::string const& identifier, bool) override
    {
        auto item = kit::ToolbarItem::make(identifier);
        item->setView(m_button);
        return item;
    }

private:
    std::shared_ptr<kit::Button> m_button;
};

std::shared_ptr<kit::Popover> makePopover()
{
    auto popover = kit::Popover::make();
    auto content = std::make_shared<kit::ViewController>();
    content->setView(kit::View::make({ 0, 0, 120, 80 }));
    popover->setContentViewController(content);
    return popover;
}

}

TEST_F(PlatformExtensionsTest, APopoverShowsBelowTheToolbarSlotOfItsButton)
{
    auto button = kit::Button::make("Filters");
    button->setFrame({ 0, 0, 40, 24 });
    auto delegate = std::make_shared<ButtonToolbar>(button);
    auto toolbar = kit::Toolbar::make("main");
    toolbar->setDelegate(delegate);
    toolbar->insertItemWithItemIdentifier(kit::kToolbarFlexibleSpaceItemIdentifier, 0);
    toolbar->insertItemWithItemIdentifier("filters", 1);
    auto window = kit::Window::make({ 200, 300, 400, 200 });
    window->setToolbar(toolbar);
    window->makeKeyAndOrderFront();
    ASSERT_FALSE(button->window()) << "a toolbar draws its items' views outside the view tree";

    auto popover = makePopover();
    ASSERT_TRUE(showFromFixedToolbarButtonFrame(*popover, button));
    ASSERT_TRUE(popover->isShown());
    // The flexible space takes what the button (40 points, 4 apart, 8 from each end) leaves:
    // the button sits at the right end of the band under the 28-point title bar.
    double height = window->frame().height();
    kit::Rect slot { 8 + (400 - 16 - 48) + 4, height - 28 - 24, 40, 24 };
    EXPECT_EQ(window->frameOfToolbarItemView(*button), slot);
    auto anchor = popover->positioningView();
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->window(), window);
    EXPECT_EQ(anchor->convertRectToView(popover->positioningRect(), nullptr), slot);
    EXPECT_EQ(popover->preferredEdge(), anchor->isFlipped() ? kit::RectEdge::MaxY : kit::RectEdge::MinY);
    kit::Rect shown = popover->contentWindow()->frame();
    EXPECT_DOUBLE_EQ(shown.maxY(), window->frame().minY() + slot.minY() - kit::Popover::kArrowHeight) << "below the button";
    EXPECT_DOUBLE_EQ(shown.minX() + shown.width() / 2, window->frame().minX() + slot.minX() + slot.width() / 2);
    popover->close();

    toolbar->setVisible(false);
    EXPECT_FALSE(showFromFixedToolbarButtonFrame(*popover, button)) << "a hidden toolbar shows no button";
    EXPECT_FALSE(popover->isShown());
}

TEST_F(PlatformExtensionsTest, APopoverShowsBelowAButtonPlacedInAWindow)
{
    auto window = kit::Window::make({ 200, 300, 400, 200 });
    auto button = kit::Button::make("Filters");
    button->setFrame({ 10, 20, 40, 24 });
    window->contentView()->addSubview(button);
    window->makeKeyAndOrderFront();
    auto popover = makePopover();
    ASSERT_TRUE(showFromFixedToolbarButtonFrame(*popover, button));
    EXPECT_EQ(popover->positioningView(), button);
    EXPECT_EQ(popover->positioningRect(), button->bounds());
    EXPECT_DOUBLE_EQ(popover->contentWindow()->frame().maxY(),
        window->convertRectToScreen(button->convertRectToView(button->bounds(), nullptr)).minY() - kit::Popover::kArrowHeight);

    EXPECT_FALSE(showFromFixedToolbarButtonFrame(*popover, kit::Button::make("Loose"))) << "in no window at all";
}
