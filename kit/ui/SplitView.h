#pragma once

#include <memory>
#include <vector>

#include "kit/ui/View.h"

namespace kit {

class SplitView;

// What a split view asks its delegate (all optional).
class SplitViewDelegate {
public:
    virtual ~SplitViewDelegate() = default;
    // The part of a divider the user can drag; an empty rectangle makes it fixed.
    virtual Rect effectiveRectForDrawnRect(SplitView&, Rect proposed, Rect /*drawnRect*/, long /*dividerIndex*/) { return proposed; }
    virtual bool canCollapseSubview(SplitView&, View&) { return false; }
    virtual void splitViewDidResizeSubviews(SplitView&) { }
};

// Panes side by side (vertical dividers, the default) or one above the other, with dividers
// between them. A pane keeps its thickness when the split view resizes, except the one that
// holds least (the later one on a tie), which takes the difference; panes never get thinner
// than their minimum thickness. Collapsed panes are hidden and take no room. With an autosave
// name, the panes' frames and collapsed states are kept in the standard defaults under
// "NSSplitView Subview Frames <name>" and restored when the name is set.
class SplitView : public View {
public:
    static std::shared_ptr<SplitView> make(Rect frame = {});
    explicit SplitView(Rect frame = {});

    std::shared_ptr<SplitViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SplitViewDelegate> delegate) { m_delegate = std::move(delegate); }
    bool isVertical() const { return m_vertical; }
    void setVertical(bool vertical);
    virtual double dividerThickness() const { return 1; }

    std::vector<std::shared_ptr<View>> const& arrangedSubviews() const { return m_panes; }
    void addArrangedSubview(std::shared_ptr<View> const& view);
    void insertArrangedSubview(std::shared_ptr<View> const& view, std::size_t index);
    void removeArrangedSubview(std::shared_ptr<View> const& view);

    // Per pane: the smallest and largest thickness, how strongly it holds its thickness, and
    // whether it is collapsed.
    void setMinimumThickness(std::size_t pane, double thickness);
    void setMaximumThickness(std::size_t pane, double thickness);
    void setHoldingPriority(std::size_t pane, float priority);
    float holdingPriority(std::size_t pane) const;
    void setCollapsed(std::size_t pane, bool collapsed);
    bool isSubviewCollapsed(View const& view) const;

    // The divider's position: the edge of the pane before it, kept within the panes' limits.
    double positionOfDivider(long index) const;
    void setPosition(double position, long dividerIndex);
    // The rectangle the user can drag (after the delegate's say); the user's drag of a divider.
    Rect effectiveRectOfDivider(long index);
    bool dragDivider(long index, double position);

    std::string const& autosaveName() const { return m_autosaveName; }
    void setAutosaveName(std::string name);
    // Takes the autosaved thicknesses and collapsed states back; setting the name calls it.
    virtual void restoreAutosavedState();

    void layout() override;
    // The dividers between the panes that show.
    void draw(Rect dirtyRect) override;
    std::string kindName() const override { return "SplitView"; }
    void describeProperties(std::vector<std::string>& parts) const override;

private:
    struct Pane {
        double thickness = 0;
        double minimum = 0;
        double maximum = 1e9;
        float holding = 250;
        bool collapsed = false;
    };

    double length() const;
    void distribute();
    void place();
    void save();

    std::weak_ptr<SplitViewDelegate> m_delegate;
    bool m_vertical = true;
    std::vector<std::shared_ptr<View>> m_panes;
    std::vector<Pane> m_state;
    std::string m_autosaveName;
    double m_lastLength = -1;
    bool m_placing = false;
};

}
