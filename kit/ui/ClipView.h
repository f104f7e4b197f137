#pragma once

#include "kit/ui/View.h"

namespace kit {

// The visible part of a scroll view's document: its one subview is the document view, and
// its bounds origin is the scroll position in the document's coordinates, kept between zero
// and the document's size less its own. It is flipped when the document is. It posts
// kBoundsDidChangeNotification each time its bounds change, when asked to.
class ClipView : public View {
public:
    static constexpr auto kBoundsDidChangeNotification = "NSViewBoundsDidChangeNotification";

    static std::shared_ptr<ClipView> make(Rect frame = {});
    explicit ClipView(Rect frame = {});

    std::shared_ptr<View> documentView() const;
    void setDocumentView(std::shared_ptr<View> const& view);

    // Moves the visible part to `point` (clamped); true when it moved.
    bool scrollToPoint(Point point);
    // Scrolls as little as needed to show `rect` (in the clip view's bounds coordinates).
    bool scrollRectToVisible(Rect rect);
    // The scroll position that `proposed` comes to once kept inside the document.
    Point constrainedBoundsOrigin(Point proposed) const;
    Rect documentRect() const;
    Rect documentVisibleRect() const;

    bool postsBoundsChangedNotifications() const { return m_postsBoundsChanged; }
    void setPostsBoundsChangedNotifications(bool posts) { m_postsBoundsChanged = posts; }
    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool draws) { m_drawsBackground = draws; }

    bool isFlipped() const override;
    void layout() override;
    // The control background behind the document, when it draws one.
    void draw(Rect dirtyRect) override;
    std::string kindName() const override { return "ClipView"; }
    void describeProperties(std::vector<std::string>& parts) const override;

private:
    void boundsDidChange();

    bool m_postsBoundsChanged = true;
    bool m_drawsBackground = true;
    Rect m_reportedBounds;
};

}
