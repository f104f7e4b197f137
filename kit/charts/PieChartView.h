#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/charts/ChartViewBase.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/BezierPath.h"

namespace kit::charts {

// A pie of PieChartData: slices clockwise from the rotation angle (270°, straight up), each
// taking its share of the present positive values; negative and absent values get no slice.
// The pie fills the largest circle inside the plot; with the hole on, the inner part (the
// hole radius as a fraction of the pie's) is empty and belongs to no slice. Can be subclassed.
class PieChartView : public ChartViewBase {
public:
    static std::shared_ptr<PieChartView> make(Rect frame = {});
    explicit PieChartView(Rect frame = {});

    std::shared_ptr<PieChartData> pieData() const { return std::dynamic_pointer_cast<PieChartData>(data()); }

    bool drawHoleEnabled() const { return m_drawHole; }
    void setDrawHoleEnabled(bool enabled) { m_drawHole = enabled; }
    double holeRadiusPercent() const { return m_holeRadiusPercent; }
    void setHoleRadiusPercent(double fraction);
    Color const& holeColor() const { return m_holeColor; }
    void setHoleColor(Color color) { m_holeColor = color; }
    double transparentCircleRadiusPercent() const { return m_transparentCircleRadiusPercent; }
    void setTransparentCircleRadiusPercent(double fraction);
    Color const& transparentCircleColor() const { return m_transparentCircleColor; }
    void setTransparentCircleColor(Color color) { m_transparentCircleColor = color; }
    std::optional<AttributedString> const& centerText() const { return m_centerText; }
    void setCenterText(std::optional<AttributedString> text) { m_centerText = std::move(text); }
    bool drawCenterTextEnabled() const { return m_drawCenterText; }
    void setDrawCenterTextEnabled(bool enabled) { m_drawCenterText = enabled; }
    bool drawEntryLabelsEnabled() const { return m_drawEntryLabels; }
    void setDrawEntryLabelsEnabled(bool enabled) { m_drawEntryLabels = enabled; }
    Font const& entryLabelFont() const { return m_entryLabelFont; }
    void setEntryLabelFont(Font font) { m_entryLabelFont = std::move(font); }
    Color const& entryLabelColor() const { return m_entryLabelColor; }
    void setEntryLabelColor(Color color) { m_entryLabelColor = color; }
    bool rotationEnabled() const { return m_rotationEnabled; }
    void setRotationEnabled(bool enabled) { m_rotationEnabled = enabled; }
    // Degrees, clockwise on screen from the positive x axis.
    double rotationAngle() const { return m_rotationAngle; }
    void setRotationAngle(double degrees);

    Point centerCircleBox() const;
    double radius() const;

    // A slice as the chart lays it out: its entry's index, where it starts and how wide it is
    // (degrees, the start including the rotation).
    struct Slice {
        std::size_t entryIndex = 0;
        double startAngle = 0;
        double sweepAngle = 0;
        double middleAngle() const { return startAngle + sweepAngle / 2; }
    };
    std::vector<Slice> slices() const;

    // The slice under the point (x is its entry's index); none outside the pie or in the hole.
    std::optional<Highlight> highlightAtPoint(Point point) const override;
    // Where a marker for that highlight goes: on the slice's middle angle, halfway through
    // the ring (or at a third of the way in, without a hole). None for no slice.
    std::optional<Point> markerPosition(Highlight const& highlight) const;

    std::string kindName() const override { return "PieChartView"; }

protected:
    Point drawPositionOf(Highlight const& highlight) const override;
    // The slices (rings around the hole when it is on), the highlight over its slice, the
    // transparent circle and the hole, the centre text, then icons, values and entry labels,
    // each centred on its slice's marker position.
    void drawData(GraphicsContext& context) const override;

private:
    BezierPath slicePath(Slice const& slice, double sliceSpace) const;
    void drawHole(GraphicsContext& context) const;
    void drawCenterText(GraphicsContext& context) const;
    void drawValuesAndLabels(GraphicsContext& context) const;

    bool m_drawHole = true;
    double m_holeRadiusPercent = 0.5;
    Color m_holeColor = Color::whiteColor();
    double m_transparentCircleRadiusPercent = 0.55;
    Color m_transparentCircleColor = Color::white(1, 105 / 255.0);
    std::optional<AttributedString> m_centerText;
    bool m_drawCenterText = true;
    bool m_drawEntryLabels = true;
    Font m_entryLabelFont = Font::systemFont(10);
    Color m_entryLabelColor = Color::whiteColor();
    bool m_rotationEnabled = true;
    double m_rotationAngle = 270;
};

}
