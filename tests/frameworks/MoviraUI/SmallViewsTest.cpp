#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frameworks/MoviraUI/Appearance.h"
#include "frameworks/MoviraUI/BlockActionButton.h"
#include "frameworks/MoviraUI/BlockDrawingView.h"
#include "frameworks/MoviraUI/ClickAbsorbingView.h"
#include "frameworks/MoviraUI/ColorPicker.h"
#include "frameworks/MoviraUI/MainWindowBackgroundView.h"
#include "frameworks/MoviraUI/NotClippingView.h"
#include "frameworks/MoviraUI/SearchFieldWithoutReturningToPreviousFirstResponder.h"
#include "frameworks/MoviraUI/SolidBackgroundView.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Describe.h"
#include "kit/ui/Event.h"
#include "kit/ui/Window.h"

namespace {

using Pixel = kit::Image::Pixel;

class SmallViewsTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
};

Pixel opaque(kit::Color::Components c)
{
    auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
    return { byte(c.red), byte(c.green), byte(c.blue), 255 };
}

// Equal but for rounding: no channel more than one step apart.
bool nearly(Pixel a, Pixel b)
{
    auto close = [](int x, int y) { return std::abs(x - y) <= 1; };
    return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue) && close(a.alpha, b.alpha);
}

Pixel pixelOf(kit::View& view, int x, int y)
{
    auto image = view.renderedImage(1);
    EXPECT_TRUE(image.ok());
    return image.ok() ? image->pixelAt(x, y) : Pixel {};
}

}

TEST_F(SmallViewsTest, ASeparatorIsAStripOfItsColourAndHeight)
{
    auto red = kit::Color::dynamic("test", { 1, 0, 0, 1 }, { 0, 0, 1, 1 });
    auto separator = SolidBackgroundView::separator(red, 1);
    EXPECT_EQ(separator->fixedHeight(), 1);
    EXPECT_EQ(separator->intrinsicContentSize(), (kit::Size { kit::View::kNoIntrinsicMetric, 1 }));
    separator->setFrame({ 0, 0, 30, 1 });
    EXPECT_EQ(pixelOf(*separator, 15, 0), (Pixel { 255, 0, 0, 255 }));
    separator->setAppearance(kit::Appearance::darkAqua());
    EXPECT_EQ(pixelOf(*separator, 15, 0), (Pixel { 0, 0, 255, 255 })) << "a dynamic colour follows the view's look";
    for (double odd : { -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        EXPECT_EQ(SolidBackgroundView::separator(red, odd)->fixedHeight(), 1);

    auto background = MainWindowBackgroundView::make({ 0, 0, 10, 10 });
    EXPECT_TRUE(nearly(pixelOf(*background, 5, 5), opaque(Appearance::colors::mainWindowBackground().resolved(kit::Appearance::aqua()))));
    background->setAppearance(kit::Appearance::darkAqua());
    EXPECT_TRUE(nearly(pixelOf(*background, 5, 5), opaque(Appearance::colors::mainWindowBackground().resolved(kit::Appearance::darkAqua()))));
}

TEST_F(SmallViewsTest, ABlockDrawingViewDrawsWithItsFunctionInItsBounds)
{
    std::vector<kit::Rect> asked;
    auto view = BlockDrawingView::make(
        [&](kit::GraphicsContext& context, kit::Rect bounds) {
            asked.push_back(bounds);
            context.setFillColor(kit::Color::rgb(0, 1, 0));
            context.fillRect({ 0, 0, bounds.width() / 2, bounds.height() });
        },
        { 0, 0, 20, 10 });
    EXPECT_EQ(pixelOf(*view, 2, 5), (Pixel { 0, 255, 0, 255 }));
    EXPECT_EQ(pixelOf(*view, 15, 5), Pixel {});
    EXPECT_EQ(asked.back(), (kit::Rect { 0, 0, 20, 10 }));
    view->setDrawing({});
    EXPECT_EQ(pixelOf(*view, 2, 5), Pixel {}) << "no function draws nothing";
}

TEST_F(SmallViewsTest, OnlyANotClippingViewLetsItsSubviewsDrawPastItsEdges)
{
    for (bool clipping : { true, false }) {
        SCOPED_TRACE(clipping ? "plain view" : "not clipping");
        auto outer = kit::View::make({ 0, 0, 40, 40 });
        std::shared_ptr<kit::View> container = clipping ? kit::View::make({ 10, 10, 10, 10 }) : NotClippingView::make({ 10, 10, 10, 10 });
        outer->addSubview(container);
        container->addSubview(SolidBackgroundView::make(kit::Color::rgb(1, 0, 0), { -5, -5, 20, 20 }));
        // (7, 7) from the top lies outside the container but inside its subview.
        EXPECT_EQ(pixelOf(*outer, 7, 40 - 7).alpha == 255, !clipping);
        EXPECT_EQ(pixelOf(*outer, 15, 25), (Pixel { 255, 0, 0, 255 })) << "inside, both draw";
    }
}

TEST_F(SmallViewsTest, AClickOnTheRowRunsItsHandlerAndAButtonInItKeepsItsOwn)
{
    auto window = kit::Window::make({ 0, 0, 300, 100 });
    auto row = ClickAbsorbingView::make({ 0, 0, 300, 40 });
    window->contentView()->addSubview(row);
    auto label = kit::TextField::make("Calendar");
    label->setFrame({ 10, 10, 100, 20 });
    row->addSubview(label);
    int rowClicks = 0;
    int buttonPresses = 0;
    row->onClick = [&] { ++rowClicks; };
    auto add = BlockActionButton::make("Add", [&](BlockActionButton& sender) {
        EXPECT_EQ(sender.title(), "Add");
        ++buttonPresses;
    });
    add->setFrameOrigin({ 200, 5 });
    row->addSubview(add);
    window->makeKeyAndOrderFront();
    auto click = [&](kit::Point down, kit::Point up) {
        window->sendEvent(kit::Event::mouse(kit::EventType::LeftMouseDown, down));
        window->sendEvent(kit::Event::mouse(kit::EventType::LeftMouseUp, up));
    };
    click({ 20, 20 }, { 20, 20 });
    EXPECT_EQ(rowClicks, 1) << "on the label";
    click({ 150, 35 }, { 150, 35 });
    EXPECT_EQ(rowClicks, 2) << "on the row itself";
    click({ 150, 20 }, { 150, 80 });
    EXPECT_EQ(rowClicks, 2) << "released outside the row";
    click({ 205, 10 }, { 205, 10 });
    EXPECT_EQ(rowClicks, 2) << "a click on the button is the button's";
    EXPECT_EQ(buttonPresses, 0);
    add->performClick();
    EXPECT_EQ(buttonPresses, 1);
}

TEST_F(SmallViewsTest, TheColorPickerShowsItsColoursLeftToRight)
{
    auto picker = ColorPicker::make({ 0, 0, 200, 20 });
    picker->setColors({ kit::Color::rgb(1, 0, 0), kit::Color::rgb(0, 0, 1) });
    EXPECT_EQ(picker->intrinsicContentSize(), (kit::Size { 2 * ColorPicker::kDotSize + ColorPicker::kSpacing, ColorPicker::kDotSize }));
    auto second = picker->dotRect(1);
    EXPECT_EQ(second, (kit::Rect { ColorPicker::kDotSize + ColorPicker::kSpacing, 3, ColorPicker::kDotSize, ColorPicker::kDotSize }));
    EXPECT_EQ(pixelOf(*picker, 7, 10), (Pixel { 255, 0, 0, 255 }));
    EXPECT_EQ(pixelOf(*picker, int(second.minX() + 7), 10), (Pixel { 0, 0, 255, 255 }));
    EXPECT_EQ(pixelOf(*picker, 100, 10), Pixel {});
    EXPECT_NE(kit::describe(*picker).find("colors=#FF0000,#0000FF"), std::string::npos) << kit::describe(*picker);
    picker->setColors({});
    EXPECT_EQ(picker->intrinsicContentSize().width, 0);
}

TEST_F(SmallViewsTest, EscapeEmptiesTheSearchFieldAndKeepsTheFocusInIt)
{
    auto window = kit::Window::make({ 0, 0, 300, 100 });
    auto other = kit::TextField::make("notes");
    auto field = SearchFieldWithoutReturningToPreviousFirstResponder::make("Search");
    window->contentView()->addSubview(other);
    window->contentView()->addSubview(field);
    int searches = 0;
    field->addAction("search:", [&](std::shared_ptr<kit::Object> const&) { ++searches; });
    field->setTarget(field);
    field->setAction("search:");
    window->makeFirstResponder(other);
    window->makeFirstResponder(field);
    field->setStringValue("invoice");

    EXPECT_TRUE(window->firstResponder()->tryToPerform("cancelOperation:", nullptr));
    EXPECT_EQ(field->stringValue(), "");
    EXPECT_EQ(searches, 1) << "the emptied search is sent";
    EXPECT_EQ(window->firstResponder(), field) << "the focus does not go back to the notes";
    EXPECT_TRUE(field->tryToPerform("cancelOperation:", nullptr));
    EXPECT_EQ(searches, 1) << "an empty field sends nothing more";
}
