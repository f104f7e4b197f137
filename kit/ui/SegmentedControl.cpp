#include "kit/ui/SegmentedControl.h"

#include "kit/foundation/Fatal.h"

namespace kit {

namespace {

constexpr double kSegmentPadding = 8;
constexpr double kHeight = 21;

}

std::shared_ptr<SegmentedControl> SegmentedControl::make(std::vector<std::string> const& labels, SegmentSwitchTracking tracking,
    Selector action, std::weak_ptr<Object> target)
{
    auto control = std::make_shared<SegmentedControl>();
    control->setSegmentCount(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
        control->setLabel(labels[i], i);
    control->setTrackingMode(tracking);
    control->setAction(action);
    control->setTarget(std::move(target));
    control->setFrameSize(control->intrinsicContentSize());
    return control;
}

SegmentedControl::SegmentedControl() = default;

SegmentedControl::Segment const& SegmentedControl::at(std::size_t segment) const
{
    KIT_ASSERT(segment < m_segments.size(), "no such segment");
    return m_segments[segment];
}

SegmentedControl::Segment& SegmentedControl::at(std::size_t segment)
{
    KIT_ASSERT(segment < m_segments.size(), "no such segment");
    return m_segments[segment];
}

void SegmentedControl::setSegmentCount(std::size_t count)
{
    m_segments.resize(count);
    if (m_selectedSegment >= static_cast<long>(count))
        m_selectedSegment = -1;
    invalidateIntrinsicContentSize();
}

std::string SegmentedControl::label(std::size_t segment) const { return at(segment).label; }
void SegmentedControl::setLabel(std::string label, std::size_t segment)
{
    at(segment).label = std::move(label);
    invalidateIntrinsicContentSize();
}
std::optional<Image> SegmentedControl::image(std::size_t segment) const { return at(segment).image; }
void SegmentedControl::setImage(std::optional<Image> image, std::size_t segment)
{
    at(segment).image = std::move(image);
    invalidateIntrinsicContentSize();
}
double SegmentedControl::width(std::size_t segment) const { return at(segment).width; }
void SegmentedControl::setWidth(double width, std::size_t segment)
{
    at(segment).width = width;
    invalidateIntrinsicContentSize();
}
bool SegmentedControl::isEnabled(std::size_t segment) const { return at(segment).enabled; }
void SegmentedControl::setEnabled(bool enabled, std::size_t segment) { at(segment).enabled = enabled; }
std::string SegmentedControl::toolTip(std::size_t segment) const { return at(segment).toolTip; }
void SegmentedControl::setToolTip(std::string toolTip, std::size_t segment) { at(segment).toolTip = std::move(toolTip); }
long SegmentedControl::tag(std::size_t segment) const { return at(segment).tag; }
void SegmentedControl::setTag(long tag, std::size_t segment) { at(segment).tag = tag; }
bool SegmentedControl::isSelected(std::size_t segment) const { return at(segment).selected; }

void SegmentedControl::setSelected(bool selected, std::size_t segment)
{
    if (selected && m_tracking != SegmentSwitchTracking::SelectAny) {
        for (auto& s : m_segments)
            s.selected = false;
    }
    at(segment).selected = selected;
    if (selected)
        m_selectedSegment = static_cast<long>(segment);
    else if (m_selectedSegment == static_cast<long>(segment))
        m_selectedSegment = -1;
}

void SegmentedControl::setSelectedSegment(long segment)
{
    if (segment < 0) {
        for (auto& s : m_segments)
            s.selected = false;
        m_selectedSegment = -1;
        return;
    }
    setSelected(true, static_cast<std::size_t>(segment));
}

bool SegmentedControl::clickSegment(std::size_t segment)
{
    if (!Control::isEnabled() || !at(segment).enabled)
        return false;
    switch (m_tracking) {
    case SegmentSwitchTracking::SelectOne:
        setSelected(true, segment);
        valueDidChangeByUser();
        sendAction();
        break;
    case SegmentSwitchTracking::SelectAny:
        setSelected(!at(segment).selected, segment);
        if (at(segment).selected)
            m_selectedSegment = static_cast<long>(segment);
        valueDidChangeByUser();
        sendAction();
        break;
    case SegmentSwitchTracking::Momentary:
    case SegmentSwitchTracking::MomentaryAccelerator:
        setSelected(true, segment);
        valueDidChangeByUser();
        sendAction();
        at(segment).selected = false;
        break;
    }
    return true;
}

rx::ControlProperty<long> SegmentedControl::selectedSegmentProperty()
{
    return property<long, SegmentedControl>(&SegmentedControl::selectedSegment,
        [](SegmentedControl& control, long const& segment) { control.setSelectedSegment(segment); });
}

double SegmentedControl::contentWidth(Segment const& segment) const
{
    if (segment.width > 0)
        return segment.width;
    double width = font().widthOf(segment.label);
    if (segment.image)
        width += segment.image->size().width + (segment.label.empty() ? 0 : 4);
    return width + 2 * kSegmentPadding;
}

Size SegmentedControl::intrinsicContentSize() const
{
    double width = 0;
    for (auto const& segment : m_segments)
        width += contentWidth(segment);
    return { width, kHeight };
}

void SegmentedControl::describeProperties(std::vector<std::string>& parts) const
{
    std::string labels;
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        if (i)
            labels += "|";
        labels += m_segments[i].selected ? "[" + m_segments[i].label + "]" : m_segments[i].label;
    }
    parts.push_back(quotedForDescription(labels));
    Control::describeProperties(parts);
}

}
