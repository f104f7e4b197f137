#pragma once

#include "kit/ui/ClipView.h"
#include "kit/ui/LayoutConstraint.h"

namespace kit {

// How far content may bounce past an edge, with the platform's raw values.
enum class ScrollElasticity : long { Automatic = 0, None = 1, Allowed = 2 };
enum class ScrollerStyle : long { Legacy = 0, Overlay = 1 };
enum class BorderType : unsigned long { NoBorder = 0, LineBorder = 1, BezelBorder = 2, GrooveBorder = 3 };

// A view that shows part of a larger document view through its clip view (its content view),
// inset by its content insets, with a header view above it for a table that has one. It
// owns the clip view; the clip view owns the document. Scroller settings are kept for drawing.
class ScrollView : public View {
public:
    static std::shared_ptr<ScrollView> make(Rect frame = {});
    explicit ScrollView(Rect frame = {});

    std::shared_ptr<ClipView> contentView();
    void setContentView(std::shared_ptr<ClipView> clipView);
    std::shared_ptr<View> documentView();
    void setDocumentView(std::shared_ptr<View> const& view);
    Rect documentVisibleRect();
    Size contentSize();

    EdgeInsets contentInsets() const { return m_contentInsets; }
    void setContentInsets(EdgeInsets insets);
    bool automaticallyAdjustsContentInsets() const { return m_automaticallyAdjustsContentInsets; }
    void setAutomaticallyAdjustsContentInsets(bool adjusts) { m_automaticallyAdjustsContentInsets = adjusts; }
    EdgeInsets scrollerInsets() const { return m_scrollerInsets; }
    void setScrollerInsets(EdgeInsets insets) { m_scrollerInsets = insets; }

    bool hasVerticalScroller() const { return m_hasVerticalScroller; }
    void setHasVerticalScroller(bool has) { m_hasVerticalScroller = has; }
    bool hasHorizontalScroller() const { return m_hasHorizontalScroller; }
    void setHasHorizontalScroller(bool has) { m_hasHorizontalScroller = has; }
    bool autohidesScrollers() const { return m_autohidesScrollers; }
    void setAutohidesScrollers(bool autohides) { m_autohidesScrollers = autohides; }
    ScrollerStyle scrollerStyle() const { return m_scrollerStyle; }
    void setScrollerStyle(ScrollerStyle style) { m_scrollerStyle = style; }
    ScrollElasticity verticalScrollElasticity() const { return m_verticalElasticity; }
    void setVerticalScrollElasticity(ScrollElasticity elasticity) { m_verticalElasticity = elasticity; }
    ScrollElasticity horizontalScrollElasticity() const { return m_horizontalElasticity; }
    void setHorizontalScrollElasticity(ScrollElasticity elasticity) { m_horizontalElasticity = elasticity; }
    bool drawsBackground() const;
    void setDrawsBackground(bool draws);
    BorderType borderType() const { return m_borderType; }
    void setBorderType(BorderType type) { m_borderType = type; }

    // Where the document is scrolled to, and a scroll to a point of the document.
    Point scrollPosition();
    void scrollToPoint(Point point);
    void reflectScrolledClipView(std::shared_ptr<ClipView> const&) { }

    void layout() override;
    // Its border; the clip view draws the background and the document what it shows.
    void draw(Rect dirtyRect) override;
    std::string kindName() const override { return "ScrollView"; }
    void describeProperties(std::vector<std::string>& parts) const override;

private:
    void tile();

    std::shared_ptr<ClipView> m_clipView;
    EdgeInsets m_contentInsets;
    EdgeInsets m_scrollerInsets;
    bool m_automaticallyAdjustsContentInsets = true;
    bool m_hasVerticalScroller = false;
    bool m_hasHorizontalScroller = false;
    bool m_autohidesScrollers = false;
    ScrollerStyle m_scrollerStyle = ScrollerStyle::Overlay;
    ScrollElasticity m_verticalElasticity = ScrollElasticity::Automatic;
    ScrollElasticity m_horizontalElasticity = ScrollElasticity::Automatic;
    BorderType m_borderType = BorderType::NoBorder;
};

}
