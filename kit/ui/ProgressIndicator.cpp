#include "kit/ui/ProgressIndicator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "kit/ui/ControlDrawing.h"
#include "kit/ui/GraphicsContext.h"

namespace kit {

std::shared_ptr<ProgressIndicator> ProgressIndicator::make(ProgressIndicatorStyle style)
{
    auto indicator = std::make_shared<ProgressIndicator>(style);
    auto size = indicator->intrinsicContentSize();
    indicator->setFrameSize({ size.width < 0 ? 100 : size.width, size.height });
    return indicator;
}

ProgressIndicator::ProgressIndicator(ProgressIndicatorStyle style) : m_style(style)
{
    if (style == ProgressIndicatorStyle::Spinning)
        m_displayedWhenStopped = false;
}

void ProgressIndicator::setDoubleValue(double value)
{
    m_value = std::clamp(value, std::min(m_min, m_max), std::max(m_min, m_max));
}

void ProgressIndicator::startAnimation(std::shared_ptr<Object> const&)
{
    assertOnMainThread("ProgressIndicator::startAnimation");
    m_animating = true;
}

void ProgressIndicator::stopAnimation(std::shared_ptr<Object> const&)
{
    assertOnMainThread("ProgressIndicator::stopAnimation");
    m_animating = false;
}

bool ProgressIndicator::isShowing() const
{
    return !isHiddenOrHasHiddenAncestor() && (m_animating || m_displayedWhenStopped);
}

Size ProgressIndicator::intrinsicContentSize() const
{
    if (m_style == ProgressIndicatorStyle::Spinning)
        return { 32, 32 };
    return { kNoIntrinsicMetric, 20 };
}

void ProgressIndicator::describeProperties(std::vector<std::string>& parts) const
{
    if (!m_indeterminate) {
        char text[64];
        std::snprintf(text, sizeof text, "value=%g", m_value);
        parts.push_back(text);
    }
    parts.push_back(m_animating ? "animating" : "stopped");
}


void ProgressIndicator::draw(Rect)
{
    if (!isShowing())
        return;
    auto& context = drawing::currentContext();
    Rect b = bounds();
    if (m_style == ProgressIndicatorStyle::Spinning) {
        double side = std::min(b.width(), b.height());
        Point centre { b.minX() + b.width() / 2, b.minY() + b.height() / 2 };
        context.save();
        context.setLineWidth(std::max(1.0, side / 10));
        for (int spoke = 0; spoke < 12; ++spoke) {
            double angle = spoke * std::numbers::pi / 6;
            double inner = side * 0.25, outer = side * 0.45;
            BezierPath path;
            path.moveTo({ centre.x + inner * std::cos(angle), centre.y + inner * std::sin(angle) });
            path.lineTo({ centre.x + outer * std::cos(angle), centre.y + outer * std::sin(angle) });
            context.setStrokeColor(Color::secondaryLabelColor().withAlphaComponent(0.2 + 0.6 * spoke / 11));
            context.stroke(path);
        }
        context.restore();
        return;
    }
    double height = std::min(b.height(), 6.0);
    Rect track = drawing::centredRect({ b.width(), height }, b);
    drawing::drawBezel(context, track, height / 2, Color::separatorColor(), Color::clear());
    if (m_indeterminate) {
        context.save();
        context.clip(BezierPath::roundedRect(track, height / 2, height / 2));
        context.setFillColor(Color::controlAccentColor().withAlphaComponent(0.6));
        for (double x = track.minX(); x < track.maxX(); x += 2 * height)
            context.fillRect({ x, track.minY(), height, track.height() });
        context.restore();
        return;
    }
    double span = m_max - m_min;
    double fraction = span > 0 && std::isfinite(span) ? std::clamp((m_value - m_min) / span, 0.0, 1.0) : 0;
    if (fraction > 0)
        drawing::drawBezel(context, { track.minX(), track.minY(), track.width() * fraction, track.height() }, height / 2,
            Color::controlAccentColor(), Color::clear());
}
}
