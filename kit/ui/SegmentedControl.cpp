#include "kit/ui/SegmentedControl.h"

#include "kit/foundation/Fatal.h"
#include "kit/ui/ControlDrawing.h"
#include "kit/ui/GraphicsContext.h"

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


void SegmentedControl::draw(Rect)
{
    auto& context = drawing::currentContext();
    Rect b = bounds();
    Rect face = drawing::centredRect({ b.width(), std::min(b.height(), kHeight) }, b).insetBy(0.5, 0.5);
    drawing::drawBezel(context, face, 5, drawing::controlFaceColor(), drawing::controlBorderColor());
    double natural = 0;
    for (auto const& segment : m_segments)
        natural += contentWidth(segment);
    // Segments share out the width the frame gives, in proportion to what each needs.
    double stretch = natural > 0 ? face.width() / natural : 0;
    double x = face.minX();
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        auto const& segment = m_segments[i];
        double width = contentWidth(segment) * stretch;
        Rect cell { x, face.minY(), width, face.height() };
        bool enabled = isEnabled() && segment.enabled;
        Color text = enabled ? Color::controlTextColor() : Color::disabledControlTextColor();
        if (segment.selected) {
            drawing::drawBezel(context, cell.insetBy(1, 1), 4, Color::controlAccentColor(), Color::clear());
            text = Color::whiteColor();
        }
        if (i > 0 && !segment.selected && !m_segments[i - 1].selected) {
            context.setFillColor(drawing::controlBorderColor());
            context.fillRect({ x - 0.5, face.minY() + 4, 1, std::max(0.0, face.height() - 8) });
        }
        Rect content = cell.insetBy(kSegmentPadding / 2, 0);
        if (segment.image) {
            Size size = segment.image->size();
            double total = size.width + (segment.label.empty() ? 0 : 4 + font().widthOf(segment.label));
            Rect imageRect = drawing::centredRect(size, content);
            imageRect.origin.x = content.minX() + std::max(0.0, (content.width() - total) / 2);
            drawing::drawImage(context, *segment.image, imageRect, text, enabled ? 1.0 : 0.5);
            content = { imageRect.maxX() + 4, content.minY(), std::max(0.0, content.maxX() - imageRect.maxX() - 4), content.height() };
            drawing::drawTextLine(context, segment.label, font(), text, content, TextAlignment::Left);
        } else {
            drawing::drawTextLine(context, segment.label, font(), text, content, TextAlignment::Center);
        }
        x += width;
    }
}
}
