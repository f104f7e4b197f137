#include "kit/ui/View.h"

#include <gtest/gtest.h>

#include <limits>

#include "kit/testing/UIEnvironment.h"
#include "kit/ui/GraphicsContext.h"
#include "kit/ui/Image.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/PixelPicture.h"

namespace {

using kit::Color;
using kit::GraphicsContext;
using kit::Image;
using kit::Rect;
using kit::View;
using kit::testing::pixelPicture;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A view that fills a rectangle of its bounds (all of them by default) and counts its drawings.
class FillView : public View {
public:
    FillView(Rect frame, Color color, bool flipped = false) : View(frame), m_color(std::move(color)), m_flipped(flipped) { }
    static std::shared_ptr<FillView> make(Rect frame, Color color, bool flipped = false)
    {
        return std::make_shared<FillView>(frame, std::move(color), flipped);
    }
    bool isFlipped() const override { return m_flipped; }
    void draw(Rect dirtyRect) override
    {
        ++draws;
        lastDirtyRect = dirtyRect;
        auto context = GraphicsContext::current();
        ASSERT_TRUE(context);
        context->setFillColor(m_color);
        context->fillRect(fillRect.value_or(bounds()));
    }

    std::optional<Rect> fillRect;
    int draws = 0;
    Rect lastDirtyRect;

private:
    Color m_color;
    bool m_flipped;
};

Color const kRed = Color::rgb(1, 0, 0);
Color const kGreen = Color::rgb(0, 1, 0);
Color const kBlue = Color::rgb(0, 0, 1);

std::string render(View& view, double scale = 1)
{
    auto image = view.renderedImage(scale);
    EXPECT_TRUE(image.ok()) << (image.ok() ? "" : image.error().message);
    return image.ok() ? pixelPicture(*image) : "";
}

class ViewDrawingTest : public ::testing::Test {
protected:
    kit::testing::UIEnvironment environment;
};

TEST_F(ViewDrawingTest, OwnDrawingComesFirstThenSubviewsInOrderAtTheirFrames)
{
    auto root = FillView::make({ 10, 10, 4, 4 }, kRed);
    root->addSubview(FillView::make({ 0, 0, 2, 2 }, kGreen));
    root->addSubview(FillView::make({ 1, 1, 2, 2 }, kBlue));
    EXPECT_EQ(render(*root), "RRRR\n"
                             "RBBR\n"
                             "GBBR\n"
                             "GGRR\n");
}

TEST_F(ViewDrawingTest, ASubviewIsClippedToItsBoundsAndShiftedByItsBoundsOrigin)
{
    auto root = FillView::make({ 0, 0, 4, 3 }, Color::whiteColor());
    auto child = FillView::make({ 1, 0, 2, 2 }, kRed);
    child->fillRect = Rect { -5, -5, 20, 20 };
    root->addSubview(child);
    auto shifted = FillView::make({ 0, 2, 4, 1 }, kBlue);
    shifted->fillRect = Rect { 2, 0, 1, 1 };
    shifted->setBoundsOrigin({ 1, 0 });
    root->addSubview(shifted);
    EXPECT_EQ(render(*root), "WBWW\n"
                             "WRRW\n"
                             "WRRW\n");
}

TEST_F(ViewDrawingTest, FlippedViewsPlaceSubviewsAndTheirOwnDrawingFromTheTop)
{
    auto root = FillView::make({ 0, 0, 3, 3 }, Color::whiteColor(), true);
    root->fillRect = Rect { 0, 0, 3, 1 };
    auto child = FillView::make({ 0, 1, 1, 1 }, kRed);
    root->addSubview(child);
    // An unflipped view inside a flipped one counts from its own bottom again.
    auto unflipped = FillView::make({ 1, 1, 2, 2 }, kBlue);
    unflipped->fillRect = Rect { 0, 0, 2, 1 };
    root->addSubview(unflipped);
    EXPECT_EQ(render(*root), "WWW\n"
                             "R..\n"
                             ".BB\n");
}

TEST_F(ViewDrawingTest, HiddenViewsAndTheirSubviewsAreSkipped)
{
    auto root = FillView::make({ 0, 0, 2, 1 }, Color::whiteColor());
    auto hidden = FillView::make({ 0, 0, 2, 1 }, kRed);
    auto inside = FillView::make({ 0, 0, 1, 1 }, kBlue);
    hidden->addSubview(inside);
    hidden->setHidden(true);
    root->addSubview(hidden);
    EXPECT_EQ(render(*root), "WW\n");
    EXPECT_EQ(hidden->draws, 0);
    EXPECT_EQ(inside->draws, 0);
}

TEST_F(ViewDrawingTest, AlphaFadesAViewWithItsSubviewsAsOneLayer)
{
    auto root = FillView::make({ 0, 0, 1, 1 }, Color::whiteColor());
    auto faded = FillView::make({ 0, 0, 1, 1 }, kRed);
    faded->addSubview(FillView::make({ 0, 0, 1, 1 }, kRed));
    faded->setAlphaValue(0.5);
    root->addSubview(faded);
    auto image = root->renderedImage(1);
    ASSERT_TRUE(image.ok());
    // Red at half strength over white, once: the subview does not blend in a second time.
    Image::Pixel pixel = image->pixelAt(0, 0);
    EXPECT_EQ(pixel.red, 255);
    EXPECT_NEAR(pixel.green, 128, 1);
    EXPECT_NEAR(pixel.blue, 128, 1);

    faded->setAlphaValue(0);
    EXPECT_EQ(render(*root), "W\n");
}

TEST_F(ViewDrawingTest, EmptyNegativeOrNaNFramesDrawNothingAndGiveNoImage)
{
    struct Case {
        char const* name;
        Rect frame;
    };
    Case const cases[] = {
        { "zero width", { 0, 0, 0, 2 } },
        { "negative height", { 0, 0, 2, -1 } },
        { "NaN width", { 0, 0, kNaN, 2 } },
        { "NaN origin", { kNaN, 0, 1, 1 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = FillView::make({ 0, 0, 2, 2 }, Color::whiteColor());
        auto child = FillView::make(c.frame, kRed);
        auto grandchild = FillView::make({ 0, 0, 1, 1 }, kBlue);
        child->addSubview(grandchild);
        root->addSubview(child);
        EXPECT_EQ(render(*root), "WW\nWW\n");
        EXPECT_EQ(child->draws, 0);
        EXPECT_EQ(grandchild->draws, 0);
        if (c.frame.minX() == 0) {
            EXPECT_FALSE(child->renderedImage(1).ok());
        }
    }
}

TEST_F(ViewDrawingTest, AScaleThatIsNotPositiveGivesNoImage)
{
    auto view = FillView::make({ 0, 0, 2, 2 }, kRed);
    for (double scale : { 0.0, -1.0, kNaN }) {
        SCOPED_TRACE(scale);
        EXPECT_FALSE(view->renderedImage(scale).ok());
    }
    EXPECT_EQ(view->draws, 0);
}

TEST_F(ViewDrawingTest, RenderingDefaultsToTheBackingScaleOfTheScreen)
{
    auto view = FillView::make({ 0, 0, 3, 2 }, kRed);
    auto image = view->renderedImage();
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image->pixelWidth(), 6);
    EXPECT_EQ(image->pixelHeight(), 4);
    EXPECT_EQ(image->size(), (kit::Size { 3, 2 }));

    kit::Screen::setScreens({ kit::Screen::make({ 0, 0, 800, 600 }, true, 3.0) });
    auto window = kit::Window::make({ 100, 100, 50, 40 });
    window->contentView()->addSubview(view);
    auto tripled = view->renderedImage();
    ASSERT_TRUE(tripled.ok());
    EXPECT_EQ(tripled->pixelWidth(), 9);
    auto windowImage = window->renderedImage();
    ASSERT_TRUE(windowImage.ok());
    EXPECT_EQ(windowImage->pixelWidth(), 150);
    EXPECT_EQ(windowImage->pixelHeight(), 3 * (40 + static_cast<int>(kit::Window::kTitleBarHeight)));
    kit::Screen::resetForTesting();
}

TEST_F(ViewDrawingTest, ViewsResolveColoursInTheirEffectiveAppearance)
{
    auto root = FillView::make({ 0, 0, 2, 1 }, Color::dynamic("test", { 1, 1, 1, 1 }, { 0, 0, 0, 1 }));
    auto dark = FillView::make({ 1, 0, 1, 1 }, Color::dynamic("test", { 1, 0, 0, 1 }, { 0, 0, 1, 1 }));
    dark->setAppearance(kit::Appearance::darkAqua());
    root->addSubview(dark);
    EXPECT_EQ(render(*root), "WB\n");
    root->setAppearance(kit::Appearance::darkAqua());
    EXPECT_EQ(render(*root), "KB\n");
}

TEST_F(ViewDrawingTest, SubviewsOutsideTheDirtyAreaAreNotAskedToDraw)
{
    auto root = FillView::make({ 0, 0, 4, 4 }, Color::whiteColor());
    auto outside = FillView::make({ 10, 10, 2, 2 }, kRed);
    auto inside = FillView::make({ 2, 2, 4, 4 }, kBlue);
    root->addSubview(outside);
    root->addSubview(inside);
    render(*root, 2);
    EXPECT_EQ(outside->draws, 0);
    EXPECT_EQ(inside->draws, 1);
    // The part asked for is what the parent's bounds leave of the subview, in its coordinates.
    EXPECT_EQ(inside->lastDirtyRect, (Rect { 0, 0, 2, 2 }));
    EXPECT_EQ(root->lastDirtyRect, (Rect { 0, 0, 4, 4 }));
}

TEST_F(ViewDrawingTest, DrawingClearsNeedsDisplayAndAskingMarksTheWindow)
{
    auto window = kit::Window::make({ 0, 0, 20, 20 });
    auto view = FillView::make({ 0, 0, 5, 5 }, kRed);
    window->contentView()->addSubview(view);
    EXPECT_TRUE(view->needsDisplay());
    ASSERT_TRUE(window->renderedImage(1).ok());
    EXPECT_FALSE(view->needsDisplay());
    EXPECT_FALSE(window->viewsNeedDisplay());
    view->setNeedsDisplay();
    EXPECT_TRUE(view->needsDisplay());
    EXPECT_TRUE(window->viewsNeedDisplay());
}

TEST_F(ViewDrawingTest, AWindowDrawsItsBackgroundContentAndTitleBar)
{
    auto window = kit::Window::make({ 0, 0, 100, 20 });
    window->setBackgroundColor(kGreen);
    window->setTitle("Title");
    window->contentView()->addSubview(FillView::make({ 0, 0, 10, 10 }, kRed));
    auto image = window->renderedImage(1);
    ASSERT_TRUE(image.ok());
    ASSERT_EQ(image->pixelHeight(), 48);
    EXPECT_EQ(image->pixelAt(0, 47), (Image::Pixel { 255, 0, 0, 255 }));
    EXPECT_EQ(image->pixelAt(50, 40), (Image::Pixel { 0, 255, 0, 255 }));
    // The title bar's band is neither the background nor the content.
    auto bar = image->pixelAt(99, 2);
    EXPECT_NE(bar, (Image::Pixel { 0, 255, 0, 255 }));
    EXPECT_EQ(bar.alpha, 255);
}

TEST_F(ViewDrawingTest, AnAttachedSheetHangsBelowTheTitleBarOverADimmedWindow)
{
    auto window = kit::Window::make({ 0, 0, 200, 100 });
    window->setBackgroundColor(kGreen);
    auto sheet = kit::Window::make({ 0, 0, 100, 40 }, kit::WindowStyleMask::Borderless);
    sheet->setBackgroundColor(kRed);
    window->beginSheet(sheet);
    ASSERT_EQ(window->attachedSheet(), sheet);
    auto image = window->renderedImage(1);
    ASSERT_TRUE(image.ok());
    int below = static_cast<int>(kit::Window::kTitleBarHeight);
    EXPECT_EQ(image->pixelAt(100, below + 20), (Image::Pixel { 255, 0, 0, 255 }));
    Image::Pixel dimmed = image->pixelAt(5, below + 90);
    EXPECT_LT(dimmed.green, 255);
    EXPECT_GT(dimmed.green, 180);
    EXPECT_EQ(dimmed.red, 0);
}

}
