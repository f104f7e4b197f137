#include "frameworks/MoviraUI/ColorPicker.h"

#include "frameworks/MoviraUI/ColorExtensions.h"
#include "kit/ui/BezierPath.h"
#include "kit/ui/GraphicsContext.h"

std::shared_ptr<ColorPicker> ColorPicker::make(kit::Rect frame)
{
    return std::make_shared<ColorPicker>(frame);
}

void ColorPicker::setColors(std::vector<kit::Color> colors)
{
    m_colors = std::move(colors);
    invalidateIntrinsicContentSize();
}

kit::Rect ColorPicker::dotRect(std::size_t index) const
{
    double x = static_cast<double>(index) * (kDotSize + kSpacing);
    return { x, (bounds().size.height - kDotSize) / 2, kDotSize, kDotSize };
}

kit::Size ColorPicker::intrinsicContentSize() const
{
    double count = static_cast<double>(m_colors.size());
    return { count > 0 ? count * kDotSize + (count - 1) * kSpacing : 0, kDotSize };
}

void ColorPicker::draw(kit::Rect)
{
    auto context = kit::GraphicsContext::current();
    if (!context)
        return;
    for (std::size_t index = 0; index < m_colors.size(); ++index) {
        auto dot = dotRect(index);
        if (dot.maxX() > bounds().maxX())
            break;
        context->setFillColor(m_colors[index]);
        context->fill(kit::BezierPath::oval(dot));
    }
}

void ColorPicker::describeProperties(std::vector<std::string>& parts) const
{
    kit::View::describeProperties(parts);
    std::string colors;
    for (auto const& color : m_colors)
        colors += (colors.empty() ? "" : ",") + hexString(color);
    parts.push_back("colors=" + colors);
}
