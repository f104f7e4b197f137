#include "kit/ui/LayoutConstraint.h"

#include <gtest/gtest.h>

#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace {

using kit::Edges;
using kit::EdgeInsets;
using kit::Rect;
using kit::View;

class LayoutConstraintTest : public ::testing::Test {
protected:
    kit::testing::UIEnvironment ui;
    std::shared_ptr<View> container = View::make({ 0, 0, 400, 300 });
    std::shared_ptr<View> child = View::make({ 10, 10, 50, 40 });
};

TEST_F(LayoutConstraintTest, AllEdgesWithoutInsetsGiveTheSuperviewsBoundsAfterAResize)
{
    container->addSubview(child);
    auto constraints = kit::constrainToSuperviewEdges(child, static_cast<Edges>(15), {});
    EXPECT_EQ(constraints.size(), 4u);
    EXPECT_FALSE(child->translatesAutoresizingMaskIntoConstraints());
    EXPECT_EQ(child->frame(), container->bounds());

    container->setFrameSize({ 640, 480 });
    EXPECT_EQ(child->frame(), Rect(0, 0, 640, 480));
    container->setFrame({ 30, 40, 200, 100 });
    EXPECT_EQ(child->frame(), Rect(0, 0, 200, 100));
}

TEST_F(LayoutConstraintTest, EachEdgeOfTheMaskPinsItsSideWithItsInset)
{
    struct Case {
        char const* name;
        Edges edges;
        Rect expected;
    };
    // Insets: top 5, left 10, bottom 15, right 20; the container is 400 × 300 and not
    // flipped, so the top inset is measured down from y = 300.
    Case const cases[] = {
        { "all", Edges::All, { 10, 15, 370, 280 } },
        { "leading and trailing", Edges::Leading | Edges::Trailing, { 10, 10, 370, 40 } },
        { "top and bottom", Edges::Top | Edges::Bottom, { 10, 15, 50, 280 } },
        { "leading only", Edges::Leading, { 10, 10, 50, 40 } },
        { "trailing only", Edges::Trailing, { 330, 10, 50, 40 } },
        { "top only", Edges::Top, { 10, 255, 50, 40 } },
        { "bottom only", Edges::Bottom, { 10, 15, 50, 40 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = View::make({ 0, 0, 400, 300 });
        auto view = View::make({ 10, 10, 50, 40 });
        box->addSubview(view);
        kit::constrainToSuperviewEdges(view, c.edges, EdgeInsets { .top = 5, .left = 10, .bottom = 15, .right = 20 });
        EXPECT_EQ(view->frame(), c.expected);
    }
}

TEST_F(LayoutConstraintTest, InAFlippedSuperviewTheTopIsAtTheSmallY)
{
    class Flipped : public View {
    public:
        using View::View;
        bool isFlipped() const override { return true; }
    };
    auto flipped = std::make_shared<Flipped>(Rect(0, 0, 400, 300));
    flipped->addSubview(child);
    kit::constrainToSuperviewEdges(child, Edges::Top | Edges::Leading, EdgeInsets { .top = 8, .left = 4 });
    EXPECT_EQ(child->frame(), Rect(4, 8, 50, 40));
}

TEST_F(LayoutConstraintTest, AMaximumWidthClampsTheContentWidth)
{
    auto label = kit::Label::make("A rather long text for a short space");
    container->addSubview(label);
    kit::constrainToSuperviewEdges(label, Edges::Leading | Edges::Top);
    double natural = label->intrinsicContentSize().width;
    EXPECT_EQ(label->frame().width(), natural);

    auto limit = label->widthAnchor().constraintLessThanOrEqualToConstant(80);
    limit->setActive(true);
    EXPECT_EQ(label->frame().width(), 80);
    limit->setConstant(1000);
    EXPECT_EQ(label->frame().width(), natural);
    limit->setActive(false);
    EXPECT_TRUE(label->constraintsAffectingLayout().size() == 2u);
}

TEST_F(LayoutConstraintTest, AWeakSizeGivesWayToCompressionResistanceAndHugging)
{
    auto label = kit::Label::make("Forty points or so of text");
    container->addSubview(label);
    kit::constrainToSuperviewEdges(label, Edges::Leading | Edges::Top);
    double natural = label->intrinsicContentSize().width;
    auto narrow = label->widthAnchor().constraintEqualToConstant(natural / 2);
    narrow->setPriority(500);
    narrow->setActive(true);
    // Compression resistance 750 beats a width at 500.
    EXPECT_EQ(label->frame().width(), natural);
    label->setContentCompressionResistancePriority(400, kit::UserInterfaceLayoutOrientation::Horizontal);
    EXPECT_EQ(label->frame().width(), natural / 2);

    narrow->setConstant(natural * 2);
    EXPECT_EQ(label->frame().width(), natural * 2) << "hugging 250 gives way to a width at 500";
    label->setContentHuggingPriority(999, kit::UserInterfaceLayoutOrientation::Horizontal);
    EXPECT_EQ(label->frame().width(), natural);
    // A required width always wins.
    narrow->setPriority(kit::LayoutPriority::kRequired);
    EXPECT_EQ(label->frame().width(), natural * 2);
}

TEST_F(LayoutConstraintTest, SiblingsAndCentres)
{
    auto left = View::make();
    auto right = View::make();
    container->addSubview(left);
    container->addSubview(right);
    left->setTranslatesAutoresizingMaskIntoConstraints(false);
    right->setTranslatesAutoresizingMaskIntoConstraints(false);
    kit::LayoutConstraint::activate({
        left->leadingAnchor().constraintEqualTo(container->leadingAnchor(), 20),
        left->widthAnchor().constraintEqualToConstant(100),
        left->heightAnchor().constraintEqualToConstant(30),
        left->centerYAnchor().constraintEqualTo(container->centerYAnchor()),
        right->leadingAnchor().constraintEqualTo(left->trailingAnchor(), 8),
        right->trailingAnchor().constraintEqualTo(container->trailingAnchor(), -20),
        right->topAnchor().constraintEqualTo(left->topAnchor()),
        right->heightAnchor().constraintEqualTo(left->heightAnchor(), 2.0, 0),
    });
    EXPECT_EQ(left->frame(), Rect(20, 135, 100, 30));
    EXPECT_EQ(right->frame(), Rect(128, 105, 252, 60));
}

TEST_F(LayoutConstraintTest, RemovingAViewDropsItsConstraintsToTheOutside)
{
    container->addSubview(child);
    auto constraints = kit::constrainToSuperviewEdges(child);
    child->removeFromSuperview();
    for (auto const& c : constraints)
        EXPECT_FALSE(c->isActive());
    EXPECT_TRUE(container->constraints().empty());
    container->addSubview(child);
    container->setFrameSize({ 100, 100 });
    EXPECT_EQ(child->frame(), Rect(0, 0, 400, 300));
}

TEST_F(LayoutConstraintTest, TheFittingSizeOfAContainerComesFromItsPinnedContent)
{
    auto label = kit::Label::make("Twelve chars");
    container->addSubview(label);
    kit::constrainToSuperviewEdges(label, Edges::All, EdgeInsets { .top = 4, .left = 6, .bottom = 4, .right = 6 });
    auto natural = label->intrinsicContentSize();
    EXPECT_EQ(container->fittingSize(), (kit::Size { natural.width + 12, natural.height + 8 }));
}

TEST_F(LayoutConstraintTest, ConstrainingAViewWithoutSuperviewIsAProgrammingError)
{
    EXPECT_DEATH(kit::constrainToSuperviewEdges(child), "has a superview");
}

}
