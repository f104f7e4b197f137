#include "kit/ui/Popover.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Fatal.h"
#include "kit/ui/ControlDrawing.h"
#include "kit/ui/GraphicsContext.h"
#include "kit/ui/Image.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

// The window a popover's content lives in: without a title bar, never main, not listed.
class PopoverWindow : public Window {
public:
    explicit PopoverWindow(Rect contentRect) : Window(contentRect, WindowStyleMask::Borderless)
    {
        setCountsAsApplicationWindow(false);
        setLevel(WindowLevel::PopUpMenu);
    }
    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return false; }
    std::string kindName() const override { return "PopoverWindow"; }
};

Rect keptOn(Rect frame, std::shared_ptr<Screen> const& screen)
{
    if (!screen)
        return frame;
    Rect visible = screen->visibleFrame();
    frame.origin.x = std::clamp(frame.origin.x, visible.minX(), std::max(visible.minX(), visible.maxX() - frame.width()));
    frame.origin.y = std::clamp(frame.origin.y, visible.minY(), std::max(visible.minY(), visible.maxY() - frame.height()));
    return frame;
}

}

std::shared_ptr<Popover> Popover::make()
{
    return std::make_shared<Popover>();
}

Popover::Popover()
{
    addAction("performClose:", [this](std::shared_ptr<Object> const& sender) { performClose(sender); });
}

Popover::~Popover() = default;

void Popover::setContentViewController(std::shared_ptr<ViewController> controller)
{
    m_contentViewController = std::move(controller);
    if (m_window && m_contentViewController)
        m_window->setContentViewController(m_contentViewController);
}

Size Popover::resolvedContentSize() const
{
    if (m_contentSize.width > 0 && m_contentSize.height > 0)
        return m_contentSize;
    Size preferred = m_contentViewController->preferredContentSize();
    if (preferred.width > 0 && preferred.height > 0)
        return preferred;
    auto view = m_contentViewController->view();
    Size size = view->frame().size;
    if (size.width > 0 && size.height > 0)
        return size;
    return view->fittingSize();
}

void Popover::showRelativeToRect(Rect positioningRect, std::shared_ptr<View> const& positioningView, RectEdge preferredEdge)
{
    assertOnMainThread("Popover::showRelativeToRect");
    KIT_ASSERT(m_contentViewController, "a popover needs a content view controller");
    KIT_ASSERT(positioningView, "a popover is shown next to a view");
    auto anchorWindow = positioningView->window();
    KIT_ASSERT(anchorWindow, "a popover is shown from a view that is in a window");
    auto keep = sharedAs<Popover>();

    if (positioningRect.isEmpty())
        positioningRect = positioningView->bounds();
    m_positioningView = positioningView;
    m_positioningRect = positioningRect;
    m_preferredEdge = preferredEdge;

    bool wasShown = m_shown;
    if (!wasShown) {
        if (auto delegate = this->delegate())
            delegate->popoverWillShow(*this);
        NotificationCenter::defaultCenter().post(kWillShowNotification, this);
    }

    Size size = resolvedContentSize();
    Rect anchor = anchorWindow->convertRectToScreen(positioningView->convertRectToView(positioningRect, nullptr));
    bool flipped = positioningView->isFlipped();
    Rect frame { {}, size };
    switch (preferredEdge) {
    case RectEdge::MinY:
    case RectEdge::MaxY: {
        bool below = (preferredEdge == RectEdge::MinY) != flipped;
        frame.origin.x = anchor.minX() + anchor.width() / 2 - size.width / 2;
        frame.origin.y = below ? anchor.minY() - kArrowHeight - size.height : anchor.maxY() + kArrowHeight;
        break;
    }
    case RectEdge::MinX:
        frame.origin.x = anchor.minX() - kArrowHeight - size.width;
        frame.origin.y = anchor.minY() + anchor.height() / 2 - size.height / 2;
        break;
    case RectEdge::MaxX:
        frame.origin.x = anchor.maxX() + kArrowHeight;
        frame.origin.y = anchor.minY() + anchor.height() / 2 - size.height / 2;
        break;
    }
    auto screen = anchorWindow->screen();
    frame = keptOn(frame, screen ? screen : Screen::main());

    if (!m_window) {
        m_window = std::make_shared<PopoverWindow>(frame);
        m_window->setAppearance(m_appearance);
        m_window->setContentViewController(m_contentViewController);
    } else if (m_window->contentViewController() != m_contentViewController) {
        m_window->setContentViewController(m_contentViewController);
    }
    m_window->setFrame(frame);
    if (wasShown)
        return;

    m_shown = true;
    m_window->makeKeyAndOrderFront();
    NotificationCenter::defaultCenter()
        .addObserver(
            Window::kWillCloseNotification,
            [weak = weakAs<Popover>()](Notification const&) {
                if (auto popover = weak.lock())
                    popover->close();
            },
            anchorWindow.get())
        .disposedBy(m_anchorWindowClosing);
    if (auto delegate = this->delegate())
        delegate->popoverDidShow(*this);
    NotificationCenter::defaultCenter().post(kDidShowNotification, this);
}

bool Popover::detach()
{
    if (!m_shown || m_detached)
        return m_detached;
    auto keep = sharedAs<Popover>();
    auto delegate = this->delegate();
    if (!delegate || !delegate->popoverShouldDetach(*this))
        return false;
    m_detached = true;
    m_anchorWindowClosing = DisposeBag();
    delegate->popoverDidDetach(*this);
    return true;
}

void Popover::close()
{
    if (!m_shown)
        return;
    auto keep = sharedAs<Popover>();
    if (auto delegate = this->delegate())
        delegate->popoverWillClose(*this);
    NotificationCenter::defaultCenter().post(kWillCloseNotification, this);
    m_shown = false;
    m_anchorWindowClosing = DisposeBag();
    m_detached = false;
    if (m_window)
        m_window->orderOut();
    if (auto delegate = this->delegate())
        delegate->popoverDidClose(*this);
    NotificationCenter::defaultCenter().post(kDidCloseNotification, this);
}

void Popover::performClose(std::shared_ptr<Object> const&)
{
    if (!m_shown)
        return;
    if (auto delegate = this->delegate(); delegate && !delegate->popoverShouldClose(*this))
        return;
    close();
}

void Popover::setAppearance(std::optional<Appearance> appearance)
{
    m_appearance = std::move(appearance);
    if (m_window)
        m_window->setAppearance(m_appearance);
}

namespace {

Color popoverBackgroundColor()
{
    return Color::dynamic("popoverBackground", { 0.98, 0.98, 0.98, 1 }, { 0.2, 0.2, 0.2, 1 });
}

}

Result<Image> Popover::renderedImage(std::optional<double> scale)
{
    if (!m_window)
        return Error("A popover that was never shown has nothing to draw.");
    double pixelsPerPoint = scale.value_or(m_window->backingScaleFactor());
    if (!std::isfinite(pixelsPerPoint) || pixelsPerPoint <= 0)
        return Error("A popover is drawn at a positive scale.");
    Rect body = m_window->frame();
    if (!View::isDrawableSize(body.size))
        return Error("A popover of no size has nothing to draw.");
    // Which side faces the positioning rectangle decides where the arrow goes.
    std::optional<Rect> anchor;
    if (auto view = positioningView(); view && view->window() && !m_detached) {
        Rect rect = m_positioningRect.isEmpty() ? view->bounds() : m_positioningRect;
        anchor = view->window()->convertRectToScreen(view->convertRectToView(rect, nullptr));
    }
    RectEdge arrowSide = RectEdge::MaxY;
    if (anchor) {
        if (body.minY() >= anchor->maxY())
            arrowSide = RectEdge::MinY;
        else if (body.maxY() <= anchor->minY())
            arrowSide = RectEdge::MaxY;
        else if (body.maxX() <= anchor->minX())
            arrowSide = RectEdge::MaxX;
        else
            arrowSide = RectEdge::MinX;
    }
    double arrow = anchor ? kArrowHeight : 0;
    bool vertical = arrowSide == RectEdge::MinY || arrowSide == RectEdge::MaxY;
    Size size { body.width() + (vertical ? 0 : arrow), body.height() + (vertical ? arrow : 0) };
    Point bodyOrigin { arrowSide == RectEdge::MinX ? arrow : 0, arrowSide == RectEdge::MinY ? arrow : 0 };
    return Image::drawn(size, pixelsPerPoint, [&](GraphicsContext& context) {
        context.setAppearance(m_window->effectiveAppearance());
        Rect bubble { bodyOrigin, body.size };
        // The body and the tip are filled one after the other: as one path their overlap could
        // wind to nothing.
        auto fillShape = [&](double grow) {
            Rect r = bubble.insetBy(-grow, -grow);
            context.fill(BezierPath::roundedRect(r, 8 + grow, 8 + grow));
            if (!anchor)
                return;
            // The tip points at the middle of the anchor, kept clear of the rounded corners.
            BezierPath tip;
            double half = arrow + grow;
            if (vertical) {
                double x = std::clamp(anchor->minX() + anchor->width() / 2 - body.minX(), 8 + half, body.width() - 8 - half);
                double base = arrowSide == RectEdge::MinY ? bubble.minY() + 1 : bubble.maxY() - 1;
                double point = arrowSide == RectEdge::MinY ? base - arrow - grow : base + arrow + grow;
                tip.moveTo({ x - half, base });
                tip.lineTo({ x, point });
                tip.lineTo({ x + half, base });
            } else {
                double y = std::clamp(anchor->minY() + anchor->height() / 2 - body.minY(), 8 + half, body.height() - 8 - half);
                double base = arrowSide == RectEdge::MinX ? bubble.minX() + 1 : bubble.maxX() - 1;
                double point = arrowSide == RectEdge::MinX ? base - arrow - grow : base + arrow + grow;
                tip.moveTo({ base, y - half });
                tip.lineTo({ point, y });
                tip.lineTo({ base, y + half });
            }
            tip.close();
            context.fill(tip);
        };
        context.setFillColor(drawing::controlBorderColor());
        fillShape(1);
        context.setFillColor(popoverBackgroundColor());
        fillShape(0);
        if (auto const& content = m_window->contentViewIfCreated()) {
            content->layoutSubtreeIfNeeded();
            context.save();
            context.clip(BezierPath::roundedRect(bubble, 8, 8));
            context.translate(bubble.minX() + content->frame().minX(), bubble.minY() + content->frame().minY());
            content->displayInContext(context);
            context.restore();
        }
    });
}

}
