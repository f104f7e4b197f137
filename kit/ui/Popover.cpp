#include "kit/ui/Popover.h"

#include <algorithm>

#include "kit/foundation/Fatal.h"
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

}
