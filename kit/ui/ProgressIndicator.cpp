#include "kit/ui/ProgressIndicator.h"

#include <algorithm>
#include <cstdio>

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
    m_animating = true;
}

void ProgressIndicator::stopAnimation(std::shared_ptr<Object> const&)
{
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

}
