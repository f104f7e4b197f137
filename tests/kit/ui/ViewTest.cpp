#include "kit/ui/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"

namespace {

using kit::AutoresizingMask;
using kit::Point;
using kit::Rect;
using kit::View;

class FlippedView : public View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

class ViewTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
};

TEST_F(ViewTest, PointsConvertThroughFlippedAndUnflippedViews)
{
    auto root = View::make({ 0, 0, 500, 400 });
    auto flipped = std::make_shared<FlippedView>(Rect(100, 50, 200, 300));
    auto inner = View::make({ 10, 20, 50, 40 });
    root->addSubview(flipped);
    flipped->addSubview(inner);

    struct Case {
        char const* name;
        View const* from;
        Point point;
        View const* to;
        Point expected;
    };
    Case const cases[] = {
        // The flipped view's top-left (0, 0) is its frame's top-left in the root: (100, 350).
        { "flipped origin to root", flipped.get(), { 0, 0 }, root.get(), { 100, 350 } },
        { "flipped point to root", flipped.get(), { 10, 20 }, root.get(), { 110, 330 } },
        // The inner view is unflipped: its (0, 0) is its bottom-left, at y 20 + 40 in the flipped view.
        { "inner origin to flipped", inner.get(), { 0, 0 }, flipped.get(), { 10, 60 } },
        { "inner origin to root", inner.get(), { 0, 0 }, root.get(), { 110, 290 } },
        { "root to inner", root.get(), { 110, 290 }, inner.get(), { 0, 0 } },
        { "inner to window base", inner.get(), { 5, 5 }, nullptr, { 115, 295 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.from ? c.from->convertPointToView(c.point, c.to) : Point {}, c.expected);
    }
    EXPECT_EQ(inner->convertRectToView(inner->bounds(), root.get()), Rect(110, 290, 50, 40));
}

TEST_F(ViewTest, HitTestingFindsTheDeepestVisibleView)
{
    auto root = View::make({ 0, 0, 500, 400 });
    auto panel = View::make({ 100, 100, 200, 200 });
    auto button = View::make({ 10, 10, 50, 20 });
    root->addSubview(panel);
    panel->addSubview(button);
    EXPECT_EQ(root->hitTest({ 120, 115 }), button);
    EXPECT_EQ(root->hitTest({ 250, 250 }), panel);
    EXPECT_EQ(root->hitTest({ 50, 50 }), root);
    EXPECT_EQ(root->hitTest({ 600, 50 }), nullptr);
    button->setHidden(true);
    EXPECT_EQ(root->hitTest({ 120, 115 }), panel);
    EXPECT_TRUE(button->isHiddenOrHasHiddenAncestor());
    panel->setHidden(true);
    button->setHidden(false);
    EXPECT_TRUE(button->isHiddenOrHasHiddenAncestor());
}

TEST_F(ViewTest, AutoresizingFollowsTheMask)
{
    struct Case {
        char const* name;
        AutoresizingMask mask;
        Rect expected;
    };
    // The superview grows from 400 × 300 to 600 × 500; the subview is 100 × 50 at (50, 60).
    Case const cases[] = {
        { "fixed", AutoresizingMask::None, { 50, 60, 100, 50 } },
        { "width and height", AutoresizingMask::WidthSizable | AutoresizingMask::HeightSizable, { 50, 60, 300, 250 } },
        { "pinned to the right", AutoresizingMask::MinXMargin, { 250, 60, 100, 50 } },
        { "pinned to the top", AutoresizingMask::MinYMargin, { 50, 260, 100, 50 } },
        // Both margins flexible: the 200 points are shared 50 : 250.
        { "centred horizontally", AutoresizingMask::MinXMargin | AutoresizingMask::MaxXMargin, { 83.333333333333329, 60, 100, 50 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto super = View::make({ 0, 0, 400, 300 });
        auto sub = View::make({ 50, 60, 100, 50 });
        sub->setAutoresizingMask(c.mask);
        super->addSubview(sub);
        super->setFrameSize({ 600, 500 });
        EXPECT_DOUBLE_EQ(sub->frame().minX(), c.expected.minX());
        EXPECT_DOUBLE_EQ(sub->frame().minY(), c.expected.minY());
        EXPECT_DOUBLE_EQ(sub->frame().width(), c.expected.width());
        EXPECT_DOUBLE_EQ(sub->frame().height(), c.expected.height());
    }
}

TEST_F(ViewTest, FrameChangesArePostedWhenAsked)
{
    auto view = View::make({ 0, 0, 10, 10 });
    int posts = 0;
    kit::DisposeBag observation;
    kit::NotificationCenter::defaultCenter().addObserver(
        View::kFrameDidChangeNotification, [&](kit::Notification const&) { ++posts; }, view.get()).disposedBy(observation);
    view->setFrameOrigin({ 5, 5 });
    view->setFrameSize({ 20, 20 });
    view->setFrame(view->frame());
    EXPECT_EQ(posts, 2);
    view->setPostsFrameChangedNotifications(false);
    view->setFrameSize({ 30, 30 });
    EXPECT_EQ(posts, 2);
}

TEST_F(ViewTest, AViewKnowsItsWindowThroughItsSuperviews)
{
    class Recording : public View {
    public:
        void viewDidMoveToWindow() override { windows.push_back(window()); }
        std::vector<std::shared_ptr<kit::Window>> windows;
    };
    auto window = kit::Window::make({ 0, 0, 300, 200 });
    auto group = View::make();
    auto leaf = std::make_shared<Recording>();
    group->addSubview(leaf);
    window->contentView()->addSubview(group);
    EXPECT_EQ(leaf->window(), window);
    group->removeFromSuperview();
    EXPECT_EQ(leaf->window(), nullptr);
    EXPECT_EQ(leaf->windows, (std::vector<std::shared_ptr<kit::Window>> { window, nullptr }));
}

TEST_F(ViewTest, AViewCannotJoinItsOwnSubtree)
{
    auto outer = View::make();
    auto inner = View::make();
    outer->addSubview(inner);
    EXPECT_DEATH(inner->addSubview(outer), "own subtree");
}

TEST_F(ViewTest, TheEffectiveAppearanceIsObservedThroughTheTree)
{
    auto app = kit::Application::shared();
    auto window = kit::Window::make({ 0, 0, 300, 200 });
    auto view = View::make();
    window->contentView()->addSubview(view);
    std::vector<std::string> changes;
    kit::DisposeBag observation;
    view->observeEffectiveAppearance([&](kit::Appearance const& now, kit::Appearance const& old) {
        changes.push_back(old.name() + " -> " + now.name());
    }).disposedBy(observation);

    app->setSystemAppearance(kit::Appearance::darkAqua());
    window->setAppearance(kit::Appearance::darkAqua());
    window->setAppearance(kit::Appearance::aqua());
    view->setAppearance(kit::Appearance::aqua());
    observation = kit::DisposeBag();
    view->setAppearance(kit::Appearance::darkAqua());

    EXPECT_EQ(changes, (std::vector<std::string> { "NSAppearanceNameAqua -> NSAppearanceNameDarkAqua",
                           "NSAppearanceNameDarkAqua -> NSAppearanceNameAqua" }));
    EXPECT_TRUE(view->effectiveAppearance().isDark());
}

}
