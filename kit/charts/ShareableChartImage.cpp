#include "kit/charts/ShareableChartImage.h"

#include <algorithm>

#include "kit/charts/ChartText.h"
#include "kit/charts/ChartViewBase.h"
#include "kit/ui/GraphicsContext.h"

namespace kit::charts {

namespace {

constexpr double kMinimumMargin = 10;

}

std::optional<Image> makeShareableChartImage(ChartViewBase& chart, std::optional<AttributedString> const& title,
    std::optional<AttributedString> const& leftLine, std::optional<AttributedString> const& rightLine, double width, double height,
    double scale)
{
    // Lengths in points, origin at the lower left, y upwards.
    Rect plot = chart.contentRect();
    double h = std::max(kMinimumMargin, plot.minX());
    double v = std::max(kMinimumMargin, plot.minY());
    Size titleSize = title ? ChartText::size(*title) : Size {};
    Size leftSize = leftLine ? ChartText::size(*leftLine) : Size {};
    Size rightSize = rightLine ? ChartText::size(*rightLine) : Size {};
    double titleBlock = title ? 2 * v + titleSize.height : 0;
    double footer = 0;
    if (leftLine)
        footer = std::max(footer, 2 * v + leftSize.height);
    if (rightLine)
        footer = std::max(footer, 2 * v + rightSize.height);
    double band = height - titleBlock - footer;

    auto image = Image::drawn({ width, height }, scale, [&](GraphicsContext& context) {
        context.setFillColor(Color::whiteColor());
        context.fillRect({ 0, 0, width, height });
        if (leftLine)
            ChartText::draw(context, *leftLine, { h, v, leftSize.width, leftSize.height });
        if (rightLine)
            ChartText::draw(context, *rightLine, { width - h - rightSize.width, v, rightSize.width, rightSize.height });

        context.translate(0, footer);
        context.save();
        Rect former = chart.frame();
        chart.setFrame({ 0, 0, width, band });
        chart.displayInContext(context);
        chart.setFrame(former);
        context.restore();

        context.translate(0, band);
        if (title)
            ChartText::draw(context, *title, { h, v, width - 2 * h, titleSize.height });
    });
    if (!image)
        return std::nullopt;
    return *image;
}

}
