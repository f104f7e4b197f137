#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Geometry.h"
#include "kit/foundation/Result.h"
#include "kit/rx/Observable.h"
#include "kit/ui/Appearance.h"
#include "kit/ui/Flags.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/ObserverList.h"
#include "kit/ui/Responder.h"

namespace kit {

class DraggingInfo;
class GraphicsContext;
class Image;
class Menu;
class ScrollView;
class TrackingArea;
class ViewController;
class Window;
enum class DragOperation : unsigned long;

// How a subview that translates its autoresizing mask follows its superview's size, with the
// platform's raw values.
enum class AutoresizingMask : unsigned long {
    None = 0,
    MinXMargin = 1,
    WidthSizable = 2,
    MaxXMargin = 4,
    MinYMargin = 8,
    HeightSizable = 16,
    MaxYMargin = 32,
};
template<>
struct IsFlagEnum<AutoresizingMask> : std::true_type { };

// A rectangle of the interface in a tree of views. The superview owns its subviews; a view
// knows its superview and its window weakly. Every view keeps its frame (in its superview's
// coordinates, origin bottom-left unless the superview is flipped) and its bounds, so layout
// arithmetic and hit tests are computed as on the desktop. A subview is placed either by its
// autoresizing mask when the superview resizes, or, once it no longer translates that mask,
// by the layout constraints on it (see LayoutConstraint).
//
// Lists and containers of later kinds (scroll, split, stack, table and outline views) derive
// from View and place their subviews in their own layout().
class View : public Responder {
public:
    static constexpr auto kFrameDidChangeNotification = "NSViewFrameDidChangeNotification";
    static constexpr double kNoIntrinsicMetric = -1.0;

    static std::shared_ptr<View> make(Rect frame = {});
    explicit View(Rect frame = {});
    ~View() override;

    // Geometry.
    Rect frame() const { return m_frame; }
    void setFrame(Rect frame);
    void setFrameOrigin(Point origin);
    void setFrameSize(Size size);
    Rect bounds() const { return { m_boundsOrigin, m_frame.size }; }
    void setBoundsOrigin(Point origin);
    virtual bool isFlipped() const { return false; }

    // The tree.
    std::vector<std::shared_ptr<View>> const& subviews() const { return m_subviews; }
    std::shared_ptr<View> superview() const { return m_superview.lock(); }
    std::shared_ptr<Window> window() const;
    void addSubview(std::shared_ptr<View> const& view);
    void insertSubview(std::shared_ptr<View> const& view, std::size_t index);
    void removeFromSuperview();
    // True for the view itself too.
    bool isDescendantOf(View const& view) const;
    bool sharesTreeWith(View const& other) const { return root() == other.root(); }
    // The first view with that identifier in this tree (this view included), depth first.
    std::shared_ptr<View> descendantWithIdentifier(std::string const& identifier);

    // State.
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    bool isHiddenOrHasHiddenAncestor() const;
    // "frame", "bounds" and "hidden" can be observed; "hidden" can be set.
    std::any valueForKey(std::string const& key) const override;
    bool setValueForKey(std::string const& key, std::any const& value) override;
    double alphaValue() const { return m_alpha; }
    void setAlphaValue(double alpha);
    std::string const& toolTip() const { return m_toolTip; }
    void setToolTip(std::string toolTip) { m_toolTip = std::move(toolTip); }
    // The view that Tab moves the focus to from this one; held weakly.
    std::shared_ptr<View> nextKeyView() const { return m_nextKeyView.lock(); }
    void setNextKeyView(std::weak_ptr<View> view) { m_nextKeyView = std::move(view); }
    std::string const& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }

    // Layout.
    bool translatesAutoresizingMaskIntoConstraints() const { return m_translatesAutoresizingMask; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);
    AutoresizingMask autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(AutoresizingMask mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool autoresizes) { m_autoresizesSubviews = autoresizes; }
    bool postsFrameChangedNotifications() const { return m_postsFrameChanged; }
    void setPostsFrameChangedNotifications(bool posts) { m_postsFrameChanged = posts; }

    // The size the content needs, kNoIntrinsicMetric in a dimension it does not decide.
    virtual Size intrinsicContentSize() const { return { kNoIntrinsicMetric, kNoIntrinsicMetric }; }
    void invalidateIntrinsicContentSize();
    // The smallest size that satisfies the view's size constraints and holds its content: the
    // intrinsic size where there is one, else what the subviews pinned to both edges need.
    virtual Size fittingSize() const;

    // How strongly the view keeps its intrinsic size along an axis: hugging resists growing
    // (250 by default), compression resistance resists shrinking (750).
    float contentHuggingPriority(UserInterfaceLayoutOrientation orientation) const;
    void setContentHuggingPriority(float priority, UserInterfaceLayoutOrientation orientation);
    float contentCompressionResistancePriority(UserInterfaceLayoutOrientation orientation) const;
    void setContentCompressionResistancePriority(float priority, UserInterfaceLayoutOrientation orientation);

    // The constraints installed on this view (those whose nearest common ancestor it is).
    std::vector<std::shared_ptr<LayoutConstraint>> constraints() const { return m_constraints; }
    // The active constraints that name this view, wherever they are installed.
    std::vector<std::shared_ptr<LayoutConstraint>> constraintsAffectingLayout() const;
    LayoutAnchor leadingAnchor() { return anchor(LayoutAttribute::Leading); }
    LayoutAnchor trailingAnchor() { return anchor(LayoutAttribute::Trailing); }
    LayoutAnchor topAnchor() { return anchor(LayoutAttribute::Top); }
    LayoutAnchor bottomAnchor() { return anchor(LayoutAttribute::Bottom); }
    LayoutAnchor widthAnchor() { return anchor(LayoutAttribute::Width); }
    LayoutAnchor heightAnchor() { return anchor(LayoutAttribute::Height); }
    LayoutAnchor centerXAnchor() { return anchor(LayoutAttribute::CenterX); }
    LayoutAnchor centerYAnchor() { return anchor(LayoutAttribute::CenterY); }

    // Places the subviews that follow constraints. Runs by itself when needed; containers
    // override it to place their subviews their own way.
    virtual void layout();
    void layoutSubtreeIfNeeded();

    // Coordinates. A null view means the window's base coordinates.
    Point convertPointToView(Point point, View const* view) const;
    Point convertPointFromView(Point point, View const* view) const;
    Rect convertRectToView(Rect rect, View const* view) const;
    Rect convertRectFromView(Rect rect, View const* view) const;
    // The deepest visible view under `point` (in the superview's coordinates), or none.
    virtual std::shared_ptr<View> hitTest(Point point);
    // Whether drawing (its own and its subviews') is cut to the bounds; views that let a
    // shadow or a badge reach past their edges answer false.
    virtual bool clipsToBounds() const { return true; }
    // The part of the bounds not clipped away by an enclosing clip view.
    Rect visibleRect() const;
    // The nearest scroll view around this one.
    std::shared_ptr<ScrollView> enclosingScrollView() const;
    // Asks the enclosing clip view to scroll so that `rect` (in this view's coordinates) shows.
    bool scrollRectToVisible(Rect rect);

    // Context menu: the one a secondary click opens (menuForEvent, by default menu()). Its
    // items without a target send their action along this view's responder chain first.
    std::shared_ptr<Menu> const& menu() const { return m_menu; }
    void setMenu(std::shared_ptr<Menu> menu) { m_menu = std::move(menu); }
    virtual std::shared_ptr<Menu> menuForEvent(Event const& event);
    // Opens `menu` as this view's context menu; `onEnd` runs once the chosen action has run
    // (or the menu closed without a choice).
    void popUpContextMenu(std::shared_ptr<Menu> const& menu, std::function<void()> onEnd = {});
    void rightMouseDown(Event const& event) override;

    // Tracking areas, kept by the view; the window reports the pointer's moves to their owners.
    void addTrackingArea(std::shared_ptr<TrackingArea> const& area);
    void removeTrackingArea(std::shared_ptr<TrackingArea> const& area);
    std::vector<std::shared_ptr<TrackingArea>> const& trackingAreas() const { return m_trackingAreas; }
    // Called when the geometry changed, for views that rebuild their areas.
    virtual void updateTrackingAreas() { }

    // A drop target for the pasteboard types registered here (see DraggingSession).
    void registerForDraggedTypes(std::vector<std::string> types);
    void unregisterDraggedTypes() { m_draggedTypes.clear(); }
    std::vector<std::string> const& registeredDraggedTypes() const { return m_draggedTypes; }
    virtual DragOperation draggingEntered(DraggingInfo const& info);
    virtual DragOperation draggingUpdated(DraggingInfo const& info);
    virtual void draggingExited(DraggingInfo const&) { }
    virtual bool prepareForDragOperation(DraggingInfo const&) { return true; }
    virtual bool performDragOperation(DraggingInfo const&) { return false; }
    virtual void concludeDragOperation(DraggingInfo const&) { }

    // Drawing. draw() paints the view's own content into the current graphics context, in
    // the view's bounds coordinates, clipped to its bounds; `dirtyRect` is the part asked for.
    // Subviews are drawn after it, above it. The base draws nothing.
    virtual void draw(Rect dirtyRect);
    // Whether the view has changed since it was last drawn; drawing clears it.
    bool needsDisplay() const { return m_needsDisplay; }
    void setNeedsDisplay(bool needsDisplay = true);
    // Draws the view and its subtree into `context`, whose user space is taken to be the
    // view's frame moved to the origin (lower left, y upwards, one unit a point): its own
    // drawing first, then each subview that is not hidden in order, clipped to its bounds, at
    // its frame and with its flipping, faded by its alpha value, in its effective appearance.
    // A view whose frame is empty or not finite draws nothing, nor do its subviews.
    void displayInContext(GraphicsContext& context);
    // The view drawn into an image of its size at `scale` pixels a point, by default the
    // backing scale of its window's screen (else the main screen's, else 1). A scale that is
    // not a positive finite number, or a size that is empty or not finite, gives an error.
    Result<Image> renderedImage(std::optional<double> scale = std::nullopt);
    // The backing scale the view draws at on screen.
    double backingScaleFactor() const;
    // True for a finite, positive size.
    static bool isDrawableSize(Size size);

    // Appearance.
    std::optional<Appearance> const& appearance() const { return m_appearance; }
    void setAppearance(std::optional<Appearance> appearance);
    Appearance effectiveAppearance() const;
    // Calls back with the new and the old value each time the effective appearance changes.
    [[nodiscard]] Disposable observeEffectiveAppearance(std::function<void(Appearance const& newValue, Appearance const& oldValue)> onChange);
    // The same changes as a stream of the new values (nothing at subscription); it ends with
    // its subscription, and never emits once the view is gone.
    rx::Observable<Appearance> effectiveAppearanceChanges();
    // Re-reads the effective appearance of this tree and tells its observers; called by
    // whatever changed an appearance further up (window, application, status bar).
    void effectiveAppearanceMayHaveChanged();

    // The view controller whose view this is.
    std::shared_ptr<ViewController> viewController() const { return m_viewController.lock(); }

    bool performKeyEquivalent(Event const& event) override;
    std::shared_ptr<Responder> nextResponder() const override;

    // For describe(): the kind of element ("View", "Button") and what it shows, one token each
    // ("\"Title\"", "state=on", "disabled").
    virtual std::string kindName() const { return "View"; }
    virtual void describeProperties(std::vector<std::string>& parts) const;

protected:
    virtual void viewWillMoveToWindow(std::shared_ptr<Window> const&) { }
    virtual void viewDidMoveToWindow() { }
    virtual void viewDidMoveToSuperview() { }
    virtual void resizeSubviewsWithOldSize(Size oldSize);
    virtual void resizeWithOldSuperviewSize(Size oldSize);
    // Where the appearance comes from when the view has none of its own.
    virtual Appearance inheritedAppearance() const;
    // Asks whatever places this view to place it again (by default the superview).
    virtual void invalidateLayoutOfContainer();

private:
    friend class Window;
    friend class ViewController;
    friend class LayoutConstraint;

    LayoutAnchor anchor(LayoutAttribute attribute);
    View const* root() const;
    Point pointToSuperview(Point point) const;
    Point pointFromSuperview(Point point) const;
    void setHostWindow(std::weak_ptr<Window> window);
    void propagateWillMoveToWindow(std::shared_ptr<Window> const& window);
    void propagateDidMoveToWindow();
    void deactivateConstraintsLeavingSubtree();
    void frameDidChange(Size oldSize, bool originChanged);
    void displaySubtree(GraphicsContext& context, bool superviewIsFlipped);

    Rect m_frame;
    Point m_boundsOrigin;
    std::vector<std::shared_ptr<View>> m_subviews;
    std::weak_ptr<View> m_superview;
    std::weak_ptr<Window> m_hostWindow;
    std::weak_ptr<ViewController> m_viewController;
    bool m_hidden = false;
    double m_alpha = 1.0;
    std::string m_toolTip;
    std::weak_ptr<View> m_nextKeyView;
    std::string m_identifier;
    bool m_translatesAutoresizingMask = true;
    AutoresizingMask m_autoresizingMask = AutoresizingMask::None;
    bool m_autoresizesSubviews = true;
    bool m_postsFrameChanged = true;
    bool m_inLayout = false;
    bool m_needsDisplay = true;
    std::vector<std::shared_ptr<LayoutConstraint>> m_constraints;
    // Active constraints that name this view, wherever they are installed.
    std::vector<std::weak_ptr<LayoutConstraint>> m_involvedConstraints;
    std::optional<Appearance> m_appearance;
    std::optional<Appearance> m_reportedAppearance;
    std::unique_ptr<ObserverList<Appearance, Appearance>> m_appearanceObservers;
    float m_hugging[2] = { LayoutPriority::kDefaultLow, LayoutPriority::kDefaultLow };
    float m_compressionResistance[2] = { LayoutPriority::kDefaultHigh, LayoutPriority::kDefaultHigh };
    std::shared_ptr<Menu> m_menu;
    std::vector<std::shared_ptr<TrackingArea>> m_trackingAreas;
    std::vector<std::string> m_draggedTypes;
};

}
