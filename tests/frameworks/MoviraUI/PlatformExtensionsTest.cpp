#include "frameworks/MoviraUI/PlatformExtensions.h"

#include <gtest/gtest.h>

#include "kit/rx/BehaviorRelay.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/TextField.h"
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
