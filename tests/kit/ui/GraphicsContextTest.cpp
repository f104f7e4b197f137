#include "kit/ui/GraphicsContext.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/kit/ui/PixelPicture.h"

namespace {

using kit::Color;
using kit::GraphicsContext;
using kit::Image;
using Pixel = Image::Pixel;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::shared_ptr<GraphicsContext> makeContext(int width, int height)
{
    auto context = GraphicsContext::makeBitmap(width, height);
    EXPECT_TRUE(context.ok());
    return context.ok() ? *context : nullptr;
}

Image snapshot(GraphicsContext const& context)
{
    auto image = context.makeImage(1);
    EXPECT_TRUE(image.ok());
    return image.ok() ? *image : Image::make("none", {});
}

std::string picture(GraphicsContext const& context)
{
    return kit::testing::pixelPicture(snapshot(context));
}

TEST(GraphicsContextTest, AFilledRectangleCoversExactlyItsPixelsCountedFromTheLowerLeft)
{
    auto context = makeContext(4, 4);
    context->setFillColor(Color::rgb(1, 0, 0));
    context->fillRect({ 1, 1, 2, 1 });
    context->setFillColor(Color::rgb(0, 0, 1));
    context->fillRect({ 0, 3, 1, 1 });
    EXPECT_EQ(picture(*context), "B...\n"
                                 "....\n"
                                 ".RR.\n"
                                 "....\n");
    EXPECT_FALSE(context->isFlipped());
}

TEST(GraphicsContextTest, ColoursWithAlphaBlendOverWhatIsThereUnlessCopied)
{
    auto context = makeContext(3, 1);
    context->setFillColor(Color::whiteColor());
    context->fillRect({ 0, 0, 2, 1 });
    context->setFillColor(Color::rgb(1, 0, 0, 0.5));
    context->fillRect({ 0, 0, 3, 1 });
    context->setCompositingOperation(GraphicsContext::CompositingOperation::Copy);
    context->fillRect({ 1, 0, 1, 1 });
    Image image = snapshot(*context);
    EXPECT_EQ(image.pixelAt(0, 0), (Pixel { 255, 127, 127, 255 })) << "half red over white";
    EXPECT_EQ(image.pixelAt(1, 0), (Pixel { 128, 0, 0, 128 })) << "copied, not blended";
    EXPECT_EQ(image.pixelAt(2, 0), (Pixel { 128, 0, 0, 128 })) << "half red over nothing, premultiplied";

    context->setCompositingOperation(GraphicsContext::CompositingOperation::Clear);
    context->fillRect({ 0, 0, 1, 1 });
    EXPECT_EQ(snapshot(*context).pixelAt(0, 0), Pixel {});
}

TEST(GraphicsContextTest, ClippingLimitsDrawingUntilRestored)
{
    auto context = makeContext(4, 2);
    context->save();
    context->clipToRect({ 0, 0, 2, 2 });
    context->clipToRect({ 1, 0, 3, 1 });
    context->setFillColor(Color::rgb(0, 1, 0));
    context->fillRect({ 0, 0, 4, 2 });
    EXPECT_EQ(picture(*context), "....\n"
                                 ".G..\n");
    context->restore();
    context->fillRect({ 3, 0, 1, 2 });
    EXPECT_EQ(picture(*context), "...K\n"
                                 ".G.K\n")
        << "the fill colour and the clip both come back with the restore";
}

TEST(GraphicsContextTest, FlipTranslateAndScaleMoveUserSpace)
{
    auto context = makeContext(4, 4);
    context->save();
    context->flip(4);
    EXPECT_TRUE(context->isFlipped());
    context->setFillColor(Color::rgb(1, 0, 0));
    context->fillRect({ 0, 0, 4, 1 });
    context->restore();
    EXPECT_FALSE(context->isFlipped());

    context->save();
    context->translate(1, 1);
    context->scale(2, 1);
    context->setFillColor(Color::rgb(0, 0, 1));
    context->fillRect({ 0, 0, 1, 1 });
    context->restore();
    context->fillRect({ 0, 0, 1, 1 });
    EXPECT_EQ(picture(*context), "RRRR\n"
                                 "....\n"
                                 ".BB.\n"
                                 "K...\n");
}

TEST(GraphicsContextTest, PathsAreStrokedAtTheLineWidthAndFilledByTheirWindingRule)
{
    auto context = makeContext(5, 5);
    context->setStrokeColor(Color::rgb(0, 1, 0));
    context->setLineWidth(2);
    kit::BezierPath line;
    line.moveTo({ 0, 4 });
    line.lineTo({ 5, 4 });
    context->stroke(line);

    kit::BezierPath ring = kit::BezierPath::rect({ 0, 0, 3, 3 });
    ring.appendPath(kit::BezierPath::rect({ 1, 1, 1, 1 }));
    ring.setWindingRule(kit::BezierPath::WindingRule::EvenOdd);
    context->fill(ring);
    EXPECT_EQ(picture(*context), "GGGGG\n"
                                 "GGGGG\n"
                                 "KKK..\n"
                                 "K.K..\n"
                                 "KKK..\n");
}

TEST(GraphicsContextTest, AnArcSweepsCounterClockwiseWithYUpwards)
{
    // A quarter disc from the x axis to the y axis around (0, 0) lies in the upper right.
    auto context = makeContext(4, 4);
    context->translate(2, 2);
    kit::BezierPath quarter;
    quarter.moveTo({ 0, 0 });
    quarter.appendArc({ 0, 0 }, 2, 0, 90);
    quarter.close();
    context->fill(quarter);
    Image image = snapshot(*context);
    EXPECT_EQ(image.pixelAt(2, 1), (Pixel { 0, 0, 0, 255 }));
    EXPECT_EQ(image.pixelAt(1, 2), Pixel {});
    EXPECT_EQ(image.pixelAt(1, 1), Pixel {});
    EXPECT_EQ(image.pixelAt(2, 2), Pixel {});
}

TEST(GraphicsContextTest, ColoursResolveAgainstTheContextsAppearance)
{
    auto context = makeContext(2, 1);
    context->setFillColor(Color::dynamic("ink", { 0, 0, 0, 1 }, { 1, 1, 1, 1 }));
    context->fillRect({ 0, 0, 1, 1 });
    context->setAppearance(kit::Appearance::darkAqua());
    context->fillRect({ 1, 0, 1, 1 });
    EXPECT_EQ(picture(*context), "KW\n");
}

TEST(GraphicsContextTest, ImagesAreDrawnUprightIntoTheirRectangleFlippedOrNot)
{
    // Red on top of blue, one pixel each.
    auto image = Image::drawn({ 1, 2 }, 1, [](GraphicsContext& context) {
        context.setFillColor(Color::rgb(0, 0, 1));
        context.fillRect({ 0, 0, 1, 1 });
        context.setFillColor(Color::rgb(1, 0, 0));
        context.fillRect({ 0, 1, 1, 1 });
    });
    ASSERT_TRUE(image.ok());
    auto context = makeContext(4, 3);
    context->drawImage(*image, { 0, 0, 1, 2 });
    context->save();
    context->flip(3);
    context->drawImage(*image, { 2, 0, 1, 2 });
    context->restore();
    context->drawImage(*image, { 3, 1, 1, 2 }, 0.5);
    context->drawImage(Image::systemSymbol("gearshape"), { 0, 0, 4, 3 });
    Image result = snapshot(*context);
    EXPECT_EQ(picture(*context), "..R?\n"
                                               "R.B?\n"
                                               "B...\n");
    EXPECT_EQ(result.pixelAt(3, 0), (Pixel { 128, 0, 0, 128 })) << "faded to half";
    EXPECT_EQ(result.pixelAt(3, 1), (Pixel { 0, 0, 128, 128 }));
}

TEST(GraphicsContextTest, ImagesScaleIntoLargerRectangles)
{
    auto image = Image::drawn({ 1, 1 }, 1, [](GraphicsContext& context) {
        context.setFillColor(Color::rgb(0, 1, 0));
        context.fillRect({ 0, 0, 1, 1 });
    });
    ASSERT_TRUE(image.ok());
    auto context = makeContext(4, 4);
    context->drawImage(*image, { 1, 1, 2, 2 });
    EXPECT_EQ(picture(*context), "....\n"
                                 ".GG.\n"
                                 ".GG.\n"
                                 "....\n");
}

TEST(GraphicsContextTest, NonsenseGeometryIsIgnoredAndLaterDrawingStillWorks)
{
    auto context = makeContext(2, 2);
    context->scale(0, 1);
    context->scale(kNaN, 1);
    context->scale(1e-300, 1e-300);
    context->translate(kInfinity, 0);
    context->translate(1e308, 0);
    context->translate(1e308, 0);
    context->translate(-1e308, 0);
    context->flip(kNaN);
    context->setLineWidth(kNaN);
    context->setLineWidth(-3);
    EXPECT_EQ(context->lineWidth(), 1);
    kit::BezierPath broken;
    broken.moveTo({ 0, 0 });
    broken.lineTo({ kNaN, 2 });
    broken.lineTo({ 2, 2 });
    broken.close();
    EXPECT_FALSE(broken.isFinite());
    context->fill(broken);
    context->stroke(broken);
    context->drawImage(*Image::blank(1, 1), { 0, 0, kNaN, 1 });
    context->drawImage(*Image::blank(1, 1), { 0, 0, 0, 1 });
    context->drawImage(*Image::blank(1, 1), { 0, 0, 1e-300, 1e-300 });
    EXPECT_EQ(picture(*context), "..\n..\n");

    context->fillRect({ 0, 0, 1, 1 });
    EXPECT_EQ(picture(*context), "..\nK.\n");

    context->save();
    context->clip(broken);
    context->fillRect({ 0, 0, 2, 2 });
    context->restore();
    EXPECT_EQ(picture(*context), "..\nK.\n") << "clipping to a broken path leaves nothing to draw into";
}

TEST(GraphicsContextTest, SavingTheGraphicsStateKeepsTheCurrentContextAndItsState)
{
    EXPECT_EQ(GraphicsContext::current(), nullptr);
    auto outer = makeContext(1, 1);
    auto inner = makeContext(1, 1);
    GraphicsContext::setCurrent(outer);
    outer->setFillColor(Color::rgb(1, 0, 0));
    GraphicsContext::saveGraphicsState();
    outer->setFillColor(Color::rgb(0, 1, 0));
    GraphicsContext::setCurrent(inner);
    EXPECT_EQ(GraphicsContext::current(), inner);
    GraphicsContext::restoreGraphicsState();
    EXPECT_EQ(GraphicsContext::current(), outer);
    outer->fillRect({ 0, 0, 1, 1 });
    EXPECT_EQ(picture(*outer), "R\n");
    GraphicsContext::setCurrent(nullptr);
}

TEST(GraphicsContextTest, BitmapsOfNoSizeOrBeyondTheLimitAreRefused)
{
    EXPECT_FALSE(GraphicsContext::makeBitmap(0, 1).ok());
    EXPECT_FALSE(GraphicsContext::makeBitmap(1, -1).ok());
    EXPECT_FALSE(GraphicsContext::makeBitmap(Image::kMaximumPixelsPerSide + 1, 1).ok());
    auto context = makeContext(2, 3);
    EXPECT_EQ(context->pixelWidth(), 2);
    EXPECT_EQ(context->pixelHeight(), 3);
    EXPECT_FALSE(context->makeImage(0).ok());
    EXPECT_FALSE(context->makeImage(kNaN).ok());
}

}
