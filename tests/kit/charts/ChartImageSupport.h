#pragma once

#include <cmath>

#include <gtest/gtest.h>

#include "kit/charts/ChartViewBase.h"
#include "kit/ui/GraphicsContext.h"
#include "kit/ui/Image.h"

namespace kit::charts::testing {

// The chart drawn alone into an image of its drawing size at `scale`, flipped as the view draws.
inline Image chartImage(ChartViewBase const& chart, double scale = 1)
{
    Size size = chart.drawingSize();
    auto image = Image::drawn(size, scale, [&](GraphicsContext& context) {
        context.flip(size.height);
        chart.drawChart(context);
    });
    EXPECT_TRUE(image) << (image ? "" : image.error().message);
    return image ? *image : Image();
}

// An image of one colour, to stand for an entry's icon.
inline Image filledImage(Size size, Color color, double scale = 1)
{
    auto image = Image::drawn(size, scale, [&](GraphicsContext& context) {
        context.setFillColor(color);
        context.fillRect({ 0, 0, size.width, size.height });
    });
    EXPECT_TRUE(image);
    return image ? *image : Image();
}

// The pixel under a point of the chart (view coordinates, y downwards).
inline Image::Pixel pixelAtPoint(Image const& image, Point point)
{
    return image.pixelAt(static_cast<int>(std::floor(point.x * image.scale())), static_cast<int>(std::floor(point.y * image.scale())));
}

// An opaque colour as a pixel.
inline Image::Pixel opaque(int red, int green, int blue)
{
    return { static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue), 255 };
}

inline Image::Pixel const kTransparent {};

// Equal within one step per channel, for colours composited by Cairo.
inline ::testing::AssertionResult pixelNear(Image::Pixel actual, Image::Pixel expected)
{
    auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
    if (near(actual.red, expected.red) && near(actual.green, expected.green) && near(actual.blue, expected.blue)
        && near(actual.alpha, expected.alpha))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << int(actual.red) << ", " << int(actual.green) << ", " << int(actual.blue)
                                         << ", " << int(actual.alpha) << "), expected (" << int(expected.red) << ", "
                                         << int(expected.green) << ", " << int(expected.blue) << ", " << int(expected.alpha) << ")";
}

}
