#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Control.h"
#include "kit/ui/Image.h"

namespace kit {

enum class SegmentSwitchTracking : unsigned long { SelectOne = 0, SelectAny = 1, Momentary = 2, MomentaryAccelerator = 3 };

// A row of segments, each with a label or image. A click on an enabled segment selects it
// (select one), toggles it (select any), or selects it only while the action is sent
// (momentary); then the control sends its action.
class SegmentedControl : public Control {
public:
    static std::shared_ptr<SegmentedControl> make(std::vector<std::string> const& labels,
        SegmentSwitchTracking tracking = SegmentSwitchTracking::SelectOne, Selector action = {}, std::weak_ptr<Object> target = {});
    SegmentedControl();

    std::size_t segmentCount() const { return m_segments.size(); }
    void setSegmentCount(std::size_t count);
    SegmentSwitchTracking trackingMode() const { return m_tracking; }
    void setTrackingMode(SegmentSwitchTracking mode) { m_tracking = mode; }

    std::string label(std::size_t segment) const;
    void setLabel(std::string label, std::size_t segment);
    std::optional<Image> image(std::size_t segment) const;
    void setImage(std::optional<Image> image, std::size_t segment);
    double width(std::size_t segment) const;
    // 0 sizes the segment to its content.
    void setWidth(double width, std::size_t segment);
    bool isEnabled(std::size_t segment) const;
    void setEnabled(bool enabled, std::size_t segment);
    std::string toolTip(std::size_t segment) const;
    void setToolTip(std::string toolTip, std::size_t segment);
    long tag(std::size_t segment) const;
    void setTag(long tag, std::size_t segment);

    bool isSelected(std::size_t segment) const;
    void setSelected(bool selected, std::size_t segment);
    // The last segment selected, -1 when none is.
    long selectedSegment() const { return m_selectedSegment; }
    void setSelectedSegment(long segment);

    // The user clicks a segment; false when it is disabled.
    bool clickSegment(std::size_t segment);

    // selectedSegment() as a property that announces each click.
    rx::ControlProperty<long> selectedSegmentProperty();

    using Control::isEnabled;
    using Control::setEnabled;
    using Control::tag;
    using Control::setTag;
    using View::toolTip;
    using View::setToolTip;

    Size intrinsicContentSize() const override;
    // One rounded face divided into the segments, the selected ones in the accent colour.
    void draw(Rect dirtyRect) override;
    std::string kindName() const override { return "SegmentedControl"; }
    void describeProperties(std::vector<std::string>& parts) const override;

private:
    struct Segment {
        std::string label;
        std::optional<Image> image;
        double width = 0;
        bool enabled = true;
        bool selected = false;
        std::string toolTip;
        long tag = 0;
    };
    Segment const& at(std::size_t segment) const;
    Segment& at(std::size_t segment);
    double contentWidth(Segment const& segment) const;

    std::vector<Segment> m_segments;
    SegmentSwitchTracking m_tracking = SegmentSwitchTracking::SelectOne;
    long m_selectedSegment = -1;
};

}
