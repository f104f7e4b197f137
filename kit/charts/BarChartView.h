#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "kit/charts/BarLineChartViewBase.h"

namespace kit::charts {

// Bars of BarChartData, one per present entry, centred on its x and as wide as the data's bar
// width; a stacked bar is split into one part per value (positive parts upwards from zero,
// negative ones downwards). The x axis spans the data with half a bar on either side, so no
// bar is cut. Can be subclassed.
class BarChartView : public BarLineChartViewBase {
public:
    static std::shared_ptr<BarChartView> make(Rect frame = {});
    explicit BarChartView(Rect frame = {});

    std::shared_ptr<BarChartData> barData() const { return std::dynamic_pointer_cast<BarChartData>(data()); }

    // One bar as the chart lays it out: the whole bar and, when stacked, its parts in the
    // order of its values.
    struct BarLayout {
        std::size_t dataSetIndex = 0;
        std::size_t entryIndex = 0;
        std::shared_ptr<BarChartDataEntry> entry;
        Rect bounds;
        std::vector<Rect> parts;
    };
    std::vector<BarLayout> barLayouts() const;
    // The rectangle of that entry's bar, or none when the chart does not show the entry.
    std::optional<Rect> barBounds(BarChartDataEntry const& entry) const;

    // The bar (and the part of a stacked bar) under the point; none between bars.
    std::optional<Highlight> highlightAtPoint(Point point) const override;

    std::string kindName() const override { return "BarChartView"; }

protected:
    ChartData::Range xRangeForData() const override;
    Point drawPositionOf(Highlight const& highlight) const override;
    // Each bar, or each part of a stacked bar, in its data set's colour for its entry or part.
    void drawSeries(GraphicsContext& context) const override;
    // A value above a bar (below a negative one); a stacked bar writes each part's value in
    // the part, or its total above it when the data set writes totals only. An entry's icon
    // goes beyond its value.
    void drawValues(GraphicsContext& context) const override;
    // The highlighted bar, or part, covered by the highlight colour.
    void drawHighlights(GraphicsContext& context) const override;

private:
    void drawIconOf(GraphicsContext& context, BarChartDataSet const& set, BarLayout const& layout) const;
};

}
