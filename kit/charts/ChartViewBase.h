#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/charts/ChartComponents.h"
#include "kit/charts/ChartData.h"
#include "kit/charts/Highlight.h"
#include "kit/rx/DisposeBag.h"
#include "kit/ui/Event.h"
#include "kit/ui/TextLayout.h"
#include "kit/ui/View.h"

namespace kit {
class GraphicsContext;
}

namespace kit::charts {

class ChartViewBase;

// Hears of highlights that come from the user, or from code that asks for the callback.
class ChartViewDelegate {
public:
    virtual ~ChartViewDelegate() = default;
    virtual void chartValueSelected(ChartViewBase&, ChartDataEntry&, Highlight const&) { }
    virtual void chartValueNothingSelected(ChartViewBase&) { }
};

// The common base of every chart view: its data, the text shown without data, legend and
// description, the highlighted values and the drawing area. The drawing area is the size the
// chart lays itself out in; it is taken from the frame when the chart is made and whenever
// the chart hears that its "frame" changed (observeValueForKeyPath, which the chart calls for
// each change of its own "frame" key). Geometry is computed from the current state each time
// it is asked for, exactly as a drawing would lay it out, in the view's coordinates (flipped:
// y grows downwards).
class ChartViewBase : public View {
public:
    explicit ChartViewBase(Rect frame = {});
    ~ChartViewBase() override;

    bool isFlipped() const override { return true; }

    // Data. Setting it clears the highlights and tells the chart that its data changed. Each
    // change of data, highlight or drawing area asks for the chart to be drawn again.
    std::shared_ptr<ChartData> data() const { return m_data; }
    void setData(std::shared_ptr<ChartData> data);
    // Removes the data (the chart then shows its no-data text).
    void clear();
    // Called after the data or its entries changed; subclasses that keep something that
    // depends on the data (an overlay) override it and call the base.
    virtual void notifyDataSetChanged();
    std::size_t dataChangeCount() const { return m_dataChangeCount; }
    // No data, or none of its entries present: the no-data text is shown instead.
    bool isEmpty() const;

    std::string const& noDataText() const { return m_noDataText; }
    void setNoDataText(std::string text) { m_noDataText = std::move(text); }
    Font const& noDataFont() const { return m_noDataFont; }
    void setNoDataFont(Font font) { m_noDataFont = std::move(font); }
    Color const& noDataTextColor() const { return m_noDataTextColor; }
    void setNoDataTextColor(Color color) { m_noDataTextColor = color; }
    TextAlignment noDataTextAlignment() const { return m_noDataTextAlignment; }
    void setNoDataTextAlignment(TextAlignment alignment) { m_noDataTextAlignment = alignment; }

    Legend& legend() { return m_legend; }
    Legend const& legend() const { return m_legend; }
    Description& chartDescription() { return m_description; }
    Description const& chartDescription() const { return m_description; }

    double extraTopOffset() const { return m_extraOffsets.top; }
    void setExtraTopOffset(double offset) { m_extraOffsets.top = offset; }
    double extraLeftOffset() const { return m_extraOffsets.left; }
    void setExtraLeftOffset(double offset) { m_extraOffsets.left = offset; }
    double extraRightOffset() const { return m_extraOffsets.right; }
    void setExtraRightOffset(double offset) { m_extraOffsets.right = offset; }
    double extraBottomOffset() const { return m_extraOffsets.bottom; }
    void setExtraBottomOffset(double offset) { m_extraOffsets.bottom = offset; }
    double minOffset() const { return m_minOffset; }
    void setMinOffset(double offset) { m_minOffset = offset; }

    // Drawing area and plot.
    Size drawingSize() const { return m_drawingSize; }
    ViewPortHandler viewPortHandler() const;
    Rect contentRect() const { return viewPortHandler().contentRect; }
    // Where the legend goes (empty when it is off or has no entries).
    Rect legendRect() const;
    // The chart answers a "frame" (or "bounds") change by taking its new size as drawing area
    // and asking to be drawn again.
    virtual void observeValueForKeyPath(std::string const& keyPath, void const* object);

    // Highlights.
    bool highlightPerTapEnabled() const { return m_highlightPerTap; }
    void setHighlightPerTapEnabled(bool enabled) { m_highlightPerTap = enabled; }
    std::vector<Highlight> const& highlighted() const { return m_highlighted; }
    bool valuesToHighlight() const { return !m_highlighted.empty(); }
    // The value under a point of the view, or none.
    virtual std::optional<Highlight> highlightAtPoint(Point point) const = 0;
    // Highlights that value (none clears the highlight); with `callDelegate` the delegate hears
    // of it as if the user had chosen it. A highlight that names no entry clears too.
    void highlightValue(std::optional<Highlight> highlight, bool callDelegate = false);
    void highlightValue(double x, int dataSetIndex, int stackIndex = -1, bool callDelegate = false);

    std::shared_ptr<ChartViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ChartViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // The pointer. A click highlights the value under it when tap highlighting is on (a click
    // on the value already highlighted clears it), and the delegate hears of it.
    void mouseDown(Event const& event) override;
    void mouseUp(Event const& event) override;
    void mouseDragged(Event const& event) override;

    // Draws the chart from its state into `context`, whose user space is the view's bounds
    // (flipped, y downwards), in the view's effective appearance: the data, its values and the
    // highlight, or the no-data text without data; then legend and description. A drawing
    // area that is empty or not finite draws nothing.
    void drawChart(GraphicsContext& context) const;
    void draw(Rect dirtyRect) override;

    // The data as indented text, for tests: data sets with their settings, then their entries.
    std::string describeData() const;
    void describeProperties(std::vector<std::string>& parts) const override;

protected:
    struct Offsets {
        double top = 0, left = 0, bottom = 0, right = 0;
    };
    // The room around the plot, beyond the minimum and extra offsets and the legend.
    virtual Offsets axisOffsets() const { return {}; }
    // Where the drawn value of a highlight sits.
    virtual Point drawPositionOf(Highlight const& highlight) const = 0;
    virtual bool highlightsByDragging() const { return false; }
    Point pointInView(Event const& event) const;

    // The chart's own drawing over its data (called only with data to show).
    virtual void drawData(GraphicsContext&) const { }
    // The text of a value as the data set writes it while the chart draws.
    std::string valueText(ChartDataSet const& set, double value, ChartDataEntry const* entry, int dataSetIndex) const;
    // An entry's icon in its size, centred on `center`; an icon of no size draws nothing.
    static void drawIcon(GraphicsContext& context, Image const& icon, Point center);
    // What covers a highlighted bar or slice: black at 120 of 255.
    static Color highlightOverlayColor() { return Color::rgb(0, 0, 0, 120 / 255.0); }

private:
    struct LegendEntry {
        std::string label;
        Color color;
    };
    std::vector<LegendEntry> legendEntries() const;
    Size legendSize() const;
    double legendLineHeight() const;
    void drawNoData(GraphicsContext& context) const;
    void drawLegend(GraphicsContext& context) const;
    void drawDescription(GraphicsContext& context) const;
    Offsets legendOffsets() const;
    void dropStaleHighlights();

    std::shared_ptr<ChartData> m_data;
    std::size_t m_dataChangeCount = 0;
    std::string m_noDataText = "No chart data available.";
    Font m_noDataFont = Font::systemFont(12);
    Color m_noDataTextColor = Color::black();
    TextAlignment m_noDataTextAlignment = TextAlignment::Left;
    Legend m_legend;
    Description m_description;
    Offsets m_extraOffsets;
    double m_minOffset = 10;
    Size m_drawingSize;
    // While the chart draws, the layout it computed once at the start; it cannot change then.
    mutable std::optional<ViewPortHandler> m_viewPortWhileDrawing;
    bool m_highlightPerTap = true;
    std::vector<Highlight> m_highlighted;
    std::optional<Highlight> m_pressed;
    std::weak_ptr<ChartViewDelegate> m_delegate;
    rx::DisposeBag m_disposeBag;
};

}
