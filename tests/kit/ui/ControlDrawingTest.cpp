#include "kit/ui/ControlDrawing.h"

#include <gtest/gtest.h>

#include <functional>

#include "kit/testing/TemporaryHome.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Button.h"
#include "kit/ui/GraphicsContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/PopUpButton.h"
#include "kit/ui/ProgressIndicator.h"
#include "kit/ui/SearchField.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/SplitView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/PixelPicture.h"

namespace {

using kit::Color;
using kit::GraphicsContext;
using kit::Image;
using Pixel = Image::Pixel;

Image solid(int side, Color color)
{
    auto image = Image::drawn({ double(side), double(side) }, 1, [&](GraphicsContext& context) {
        context.setFillColor(color);
        context.fillRect({ 0, 0, double(side), double(side) });
    });
    EXPECT_TRUE(image.ok());
    return *image;
}

Image render(kit::View& view)
{
    auto image = view.renderedImage(1);
    EXPECT_TRUE(image.ok());
    return image.ok() ? *image : Image::make("none", {});
}

class ControlDrawingTest : public ::testing::Test {
protected:
    kit::testing::TemporaryHome home;
    kit::testing::UIEnvironment ui;
};

TEST_F(ControlDrawingTest, ImagesDrawTheirPixelsAndThoseWithoutDrawTheNeutralPlaceholder)
{
    Image::registerNamed("Green", solid(4, Color::rgb(0, 1, 0)));
    std::string path = home.root().string() + "/blue.png";
    ASSERT_TRUE(solid(4, Color::rgb(0, 0, 1)).writePNG(path));
    auto drawn = [](Image const& image) {
        auto result = Image::drawn({ 10, 10 }, 1, [&](GraphicsContext& context) {
            kit::drawing::drawImage(context, image, { 0, 0, 10, 10 }, Color::rgb(1, 0, 0));
        });
        EXPECT_TRUE(result.ok());
        return *result;
    };
    EXPECT_EQ(drawn(Image::make("Green", { 4, 4 })).pixelAt(5, 5), (Pixel { 0, 255, 0, 255 }));
    EXPECT_EQ(drawn(Image::fromFile(path, { 4, 4 })).pixelAt(5, 5), (Pixel { 0, 0, 255, 255 }));
    // A template image takes the tint where it has ink.
    EXPECT_EQ(drawn(solid(4, Color::rgb(0, 0, 1)).withTemplate(true)).pixelAt(5, 5), (Pixel { 255, 0, 0, 255 }));

    // The placeholder: a ring in the tint around a dot, clear between them and outside.
    std::string const placeholder = kit::testing::pixelPicture(drawn(Image::systemSymbol("gear")));
    EXPECT_EQ(placeholder, kit::testing::pixelPicture(drawn(Image::make("Nobody registered this", { 4, 4 }))));
    EXPECT_EQ(placeholder, kit::testing::pixelPicture(drawn(Image::fromFile(home.root().string() + "/missing.png", { 4, 4 }))));
    auto symbol = drawn(Image::systemSymbol("gear"));
    EXPECT_EQ(symbol.pixelAt(0, 0), Pixel {});
    EXPECT_GT(symbol.pixelAt(5, 5).red, 150);
    EXPECT_EQ(symbol.pixelAt(5, 5).green, 0);
    EXPECT_EQ(symbol.pixelAt(3, 5), Pixel {});
    EXPECT_GT(symbol.pixelAt(1, 5).alpha, 0);
}

TEST_F(ControlDrawingTest, ButtonsDrawTheirStates)
{
    auto checkbox = kit::Button::checkbox("Remember");
    checkbox->setAllowsMixedState(true);
    checkbox->setFrameSize({ 90, 18 });
    Image off = render(*checkbox);
    checkbox->setState(kit::ControlStateValue::On);
    Image on = render(*checkbox);
    checkbox->setState(kit::ControlStateValue::Mixed);
    Image mixed = render(*checkbox);
    EXPECT_NE(off, on);
    EXPECT_NE(on, mixed);
    EXPECT_NE(off, mixed);
    // The box of a checked checkbox is in the accent colour.
    Pixel box = on.pixelAt(3, 9);
    EXPECT_GT(box.blue, 200);
    EXPECT_LT(box.red, 60);
    checkbox->setEnabled(false);
    EXPECT_NE(render(*checkbox), mixed);

    auto push = kit::Button::make("OK");
    push->setFrameSize({ 80, 21 });
    Pixel plain = render(*push).pixelAt(10, 10);
    push->setKeyEquivalent("\r");
    Pixel byDefault = render(*push).pixelAt(10, 10);
    EXPECT_GT(plain.red, 200);
    EXPECT_LT(byDefault.red, 60);
    push->highlight(true);
    EXPECT_NE(render(*push).pixelAt(10, 10), byDefault);
}

TEST_F(ControlDrawingTest, AnEmptyFieldShowsItsPlaceholderFainterThanText)
{
    auto field = kit::TextField::make();
    field->setPlaceholderString("Search");
    field->setFrameSize({ 80, 22 });
    auto darkest = [](Image const& image) {
        int best = 255;
        for (int y = 0; y < image.pixelHeight(); ++y)
            for (int x = 3; x < image.pixelWidth() - 3; ++x)
                best = std::min<int>(best, image.pixelAt(x, y).green);
        return best;
    };
    int placeholder = darkest(render(*field));
    field->setStringValue("Search");
    int text = darkest(render(*field));
    EXPECT_LT(text, 80);
    EXPECT_GT(placeholder, 120);
}

TEST_F(ControlDrawingTest, ABarFillsToItsValue)
{
    auto bar = kit::ProgressIndicator::make();
    bar->setIndeterminate(false);
    bar->setDisplayedWhenStopped(true);
    bar->setFrameSize({ 100, 6 });
    bar->setDoubleValue(50);
    Image image = render(*bar);
    auto isAccent = [&](int x) { return image.pixelAt(x, 3).blue > 200 && image.pixelAt(x, 3).red < 60; };
    EXPECT_TRUE(isAccent(25));
    EXPECT_TRUE(isAccent(45));
    EXPECT_FALSE(isAccent(55));
    EXPECT_FALSE(isAccent(90));
    bar->setDisplayedWhenStopped(false);
    EXPECT_EQ(render(*bar), render(*kit::View::make({ 0, 0, 100, 6 })));
}

TEST_F(ControlDrawingTest, AnOpenMenuShowsItsItemsWithTheHighlightedOneOnTheSelection)
{
    auto menu = kit::Menu::make();
    menu->addItem("Start Timer", {}, "t");
    menu->addItem(kit::MenuItem::separator());
    auto pause = menu->addItem("Pause");
    pause->setSubmenu(kit::Menu::make());
    auto hidden = menu->addItem("Hidden");
    hidden->setHidden(true);
    menu->addItem("Quit")->setEnabled(false);
    auto plain = menu->renderedImage(1, kit::Appearance::aqua());
    ASSERT_TRUE(plain.ok());
    // Padding, three items and a separator; the hidden item takes no line.
    EXPECT_EQ(plain->pixelHeight(), 5 + 22 + 11 + 22 + 22 + 5);
    auto lit = menu->renderedImage(1, kit::Appearance::aqua(), 2);
    ASSERT_TRUE(lit.ok());
    auto isSelection = [](Pixel p) { return p.blue > 200 && p.red < 40; };
    EXPECT_FALSE(isSelection(plain->pixelAt(plain->pixelWidth() / 2, 5 + 22 + 11 + 3)));
    EXPECT_TRUE(isSelection(lit->pixelAt(lit->pixelWidth() / 2, 5 + 22 + 11 + 3)));
    // A disabled item is never highlighted.
    auto disabled = menu->renderedImage(1, kit::Appearance::aqua(), 4);
    ASSERT_TRUE(disabled.ok());
    EXPECT_EQ(*disabled, *plain);
    EXPECT_NE(*menu->renderedImage(1, kit::Appearance::darkAqua()), *plain);
    EXPECT_FALSE(menu->renderedImage(0, kit::Appearance::aqua()).ok());
}

class OneItemToolbar : public kit::ToolbarDelegate {
public:
    std::shared_ptr<kit::ToolbarItem> itemForItemIdentifier(kit::Toolbar&, std::string const& identifier, bool) override
    {
        auto item = kit::ToolbarItem::make(identifier);
        item->setLabel("New Project");
        return item;
    }
};

TEST_F(ControlDrawingTest, AWindowDrawsItsToolbarItemsWhereTheirSpacesPutThem)
{
    auto delegate = std::make_shared<OneItemToolbar>();
    auto toolbar = kit::Toolbar::make("main");
    toolbar->setDelegate(delegate);
    toolbar->insertItemWithItemIdentifier(kit::kToolbarFlexibleSpaceItemIdentifier, 0);
    toolbar->insertItemWithItemIdentifier("new", 1);
    auto window = kit::Window::make({ 0, 0, 300, 100 });
    window->setToolbar(toolbar);
    auto image = window->renderedImage(1);
    ASSERT_TRUE(image.ok());
    // The band under the title bar: the label sits at its right end, after the flexible space.
    auto inkIn = [&](int fromX, int toX) {
        Pixel background = image->pixelAt(150, 28 + 2);
        int ink = 0;
        for (int y = 28 + 4; y < 28 + static_cast<int>(kit::Toolbar::kHeight) - 4; ++y)
            for (int x = fromX; x < toX; ++x)
                ink += image->pixelAt(x, y) != background;
        return ink;
    };
    EXPECT_GT(inkIn(200, 300), 20);
    EXPECT_EQ(inkIn(10, 180), 0);
}

TEST_F(ControlDrawingTest, EveryKindOfViewDrawsInLightAndInDark)
{
    struct Case {
        char const* name;
        std::function<std::shared_ptr<kit::View>()> make;
    };
    auto sized = [](std::shared_ptr<kit::View> view, kit::Size size) {
        view->setFrameSize(size);
        return view;
    };
    Case const cases[] = {
        { "push button", [&] { return sized(kit::Button::make("Save"), { 80, 21 }); } },
        { "radio button", [&] { return sized(kit::Button::radio("Daily"), { 80, 18 }); } },
        { "text field", [&] { return sized(kit::TextField::make("Notes"), { 90, 22 }); } },
        { "search field", [&] { return sized(kit::SearchField::make("Search"), { 120, 22 }); } },
        { "pop-up button", [&] { return sized(kit::PopUpButton::make({ "Today", "This Week" }), { 120, 21 }); } },
        { "segmented control", [&] { return sized(kit::SegmentedControl::make({ "Day", "Week", "Month" }), { 150, 21 }); } },
        { "spinner", [&] {
             auto spinner = kit::ProgressIndicator::make(kit::ProgressIndicatorStyle::Spinning);
             spinner->startAnimation();
             return sized(spinner, { 16, 16 });
         } },
        { "image view", [&] { return sized(kit::ImageView::make(Image::systemSymbol("clock")), { 24, 24 }); } },
        { "split view", [&] {
             auto split = kit::SplitView::make({ 0, 0, 120, 60 });
             split->addArrangedSubview(kit::View::make({ 0, 0, 60, 60 }));
             split->addArrangedSubview(kit::View::make({ 0, 0, 59, 60 }));
             split->layoutSubtreeIfNeeded();
             return std::static_pointer_cast<kit::View>(split);
         } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = c.make();
        view->setAppearance(kit::Appearance::aqua());
        Image light = render(*view);
        view->setAppearance(kit::Appearance::darkAqua());
        Image dark = render(*view);
        EXPECT_NE(light, render(*kit::View::make(view->frame())));
        EXPECT_NE(light, dark);
    }
}

}
