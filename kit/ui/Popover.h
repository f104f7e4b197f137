#pragma once

#include <memory>
#include <optional>

#include "kit/foundation/DisposeBag.h"
#include "kit/foundation/Geometry.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Appearance.h"
#include "kit/ui/Responder.h"

namespace kit {

class Popover;
class Image;
class View;
class ViewController;
class Window;

enum class PopoverBehavior : long { ApplicationDefined = 0, Transient = 1, Semitransient = 2 };
// An edge of a rectangle in its view's coordinates, with the platform's raw values.
enum class RectEdge : unsigned long { MinX = 0, MinY = 1, MaxX = 2, MaxY = 3 };

// What a popover asks and tells its delegate (all optional).
class PopoverDelegate {
public:
    virtual ~PopoverDelegate() = default;
    virtual bool popoverShouldClose(Popover&) { return true; }
    virtual void popoverWillShow(Popover&) { }
    virtual void popoverDidShow(Popover&) { }
    virtual void popoverWillClose(Popover&) { }
    virtual void popoverDidClose(Popover&) { }
    // Whether the user may drag the popover off into a window of its own.
    virtual bool popoverShouldDetach(Popover&) { return false; }
    virtual void popoverDidDetach(Popover&) { }
};

// A content view controller shown next to a rectangle of a view, in a window of its own that
// the application does not list. Shown from the given edge (the rectangle's bottom for MinY in
// an unflipped view), kept on the screen, and key while shown. It closes when asked, and when
// the window of the view it points at closes; its behaviour (transient or not) is kept for
// whoever handles clicks outside it, the desktop layer.
class Popover : public Responder {
public:
    static constexpr auto kWillShowNotification = "NSPopoverWillShowNotification";
    static constexpr auto kDidShowNotification = "NSPopoverDidShowNotification";
    static constexpr auto kWillCloseNotification = "NSPopoverWillCloseNotification";
    static constexpr auto kDidCloseNotification = "NSPopoverDidCloseNotification";
    // The gap the arrow leaves between the rectangle and the popover.
    static constexpr double kArrowHeight = 12;

    static std::shared_ptr<Popover> make();
    Popover();
    ~Popover() override;

    std::shared_ptr<ViewController> const& contentViewController() const { return m_contentViewController; }
    void setContentViewController(std::shared_ptr<ViewController> controller);
    // Zero takes the controller's preferred size, else its view's size.
    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size) { m_contentSize = size; }
    PopoverBehavior behavior() const { return m_behavior; }
    void setBehavior(PopoverBehavior behavior) { m_behavior = behavior; }
    bool animates() const { return m_animates; }
    void setAnimates(bool animates) { m_animates = animates; }
    // The popover's own appearance, handed to its window; none follows the application.
    std::optional<Appearance> const& appearance() const { return m_appearance; }
    void setAppearance(std::optional<Appearance> appearance);
    std::shared_ptr<PopoverDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<PopoverDelegate> delegate) { m_delegate = std::move(delegate); }

    // Shows (or, when shown, moves) the popover. An empty rectangle means the view's bounds.
    // The view must be in a window.
    void showRelativeToRect(Rect positioningRect, std::shared_ptr<View> const& positioningView, RectEdge preferredEdge);
    void close();
    // Asks the delegate first.
    void performClose(std::shared_ptr<Object> const& sender = {});

    // The user drags the shown popover away from its view: when the delegate allows it, the
    // popover becomes a window of its own that stays when the view's window closes. True when
    // it detached.
    bool detach();
    bool isDetached() const { return m_detached; }

    bool isShown() const { return m_shown; }
    std::shared_ptr<View> positioningView() const { return m_positioningView.lock(); }
    Rect positioningRect() const { return m_positioningRect; }
    RectEdge preferredEdge() const { return m_preferredEdge; }
    // The shown popover drawn into an image: its rounded body with the content and the arrow
    // pointing at the positioning rectangle, the image as large as the body and the arrow, at
    // `scale` (by default the backing scale of the content window's screen). An error before
    // it was first shown, or for a scale that is not a positive finite number.
    Result<Image> renderedImage(std::optional<double> scale = std::nullopt);

    // The window that holds the content; none before the popover was first shown.
    std::shared_ptr<Window> const& contentWindow() const { return m_window; }

private:
    Size resolvedContentSize() const;

    std::shared_ptr<ViewController> m_contentViewController;
    Size m_contentSize;
    PopoverBehavior m_behavior = PopoverBehavior::ApplicationDefined;
    bool m_animates = true;
    std::optional<Appearance> m_appearance;
    std::weak_ptr<PopoverDelegate> m_delegate;
    std::weak_ptr<View> m_positioningView;
    Rect m_positioningRect;
    RectEdge m_preferredEdge = RectEdge::MinY;
    bool m_shown = false;
    bool m_detached = false;
    std::shared_ptr<Window> m_window;
    // Observes the anchor window's closing while shown; a fresh bag ends it.
    DisposeBag m_anchorWindowClosing;
};

}
