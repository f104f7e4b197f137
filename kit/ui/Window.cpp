#include "kit/ui/Window.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "kit/foundation/Fatal.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/UndoManager.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/Application.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/ui/Button.h"
#include "kit/ui/ControlDrawing.h"
#include "kit/ui/Event.h"
#include "kit/ui/GraphicsContext.h"
#include "kit/ui/Image.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/LayoutGuide.h"
#include "kit/ui/TextRenderer.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/TrackingArea.h"
#include "kit/ui/Screen.h"
#include "kit/ui/SearchField.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WindowController.h"

namespace kit {

namespace {

constexpr auto kFrameKeyPrefix = "NSWindow Frame ";

std::map<std::string, std::weak_ptr<Window>>& autosaveNames()
{
    static std::map<std::string, std::weak_ptr<Window>> names;
    return names;
}

bool hasTitleBar(WindowStyleMask mask)
{
    return hasFlags(mask, WindowStyleMask::Titled) && !hasFlags(mask, WindowStyleMask::FullSizeContentView);
}

std::optional<Rect> parseFrame(std::string const& text)
{
    std::istringstream stream(text);
    double x, y, w, h;
    if (!(stream >> x >> y >> w >> h) || w < 0 || h < 0)
        return std::nullopt;
    return Rect(x, y, w, h);
}

}

std::shared_ptr<Window> Window::make(Rect contentRect, WindowStyleMask style)
{
    return std::make_shared<Window>(contentRect, style);
}

Window::Window(Rect contentRect, WindowStyleMask style) : m_styleMask(style)
{
    m_frame = frameRectForContentRect(contentRect);
    addAction("performClose:", [this](std::shared_ptr<Object> const& sender) { performClose(sender); });
    addAction("makeKeyAndOrderFront:", [this](std::shared_ptr<Object> const& sender) { makeKeyAndOrderFront(sender); });
    addAction("undo:", [this](std::shared_ptr<Object> const&) {
        if (auto manager = undoManager(); manager && manager->canUndo())
            manager->undo();
    });
    addAction("redo:", [this](std::shared_ptr<Object> const&) {
        if (auto manager = undoManager(); manager && manager->canRedo())
            manager->redo();
    });
}

// The autosave registry holds windows weakly, so a name is free again once its window is gone.
Window::~Window() = default;

namespace {

bool s_allowsAutomaticWindowTabbing = true;

}

void Window::setAllowsAutomaticWindowTabbing(bool allows)
{
    s_allowsAutomaticWindowTabbing = allows;
}

bool Window::allowsAutomaticWindowTabbing()
{
    return s_allowsAutomaticWindowTabbing;
}

Rect Window::contentRectForFrameRect(Rect frame) const
{
    if (hasTitleBar(m_styleMask))
        frame.size.height = std::max(0.0, frame.size.height - kTitleBarHeight);
    return frame;
}

Rect Window::frameRectForContentRect(Rect content) const
{
    if (hasTitleBar(m_styleMask))
        content.size.height += kTitleBarHeight;
    return content;
}

void Window::setFrame(Rect frame)
{
    Rect old = m_frame;
    if (old == frame)
        return;
    m_frame = frame;
    if (m_contentView)
        m_contentView->setFrame({ 0, 0, contentRectForFrameRect(frame).size.width, contentRectForFrameRect(frame).size.height });
    placeContentLayoutGuide();
    for (auto const& child : childWindows())
        child->setFrameOrigin({ child->frame().minX() + frame.minX() - old.minX(), child->frame().minY() + frame.minY() - old.minY() });
    auto delegate = this->delegate();
    if (old.size != frame.size) {
        if (delegate)
            delegate->windowDidResize(*this);
        NotificationCenter::defaultCenter().post(kDidResizeNotification, this);
    }
    if (old.origin != frame.origin) {
        if (delegate)
            delegate->windowDidMove(*this);
        NotificationCenter::defaultCenter().post(kDidMoveNotification, this);
    }
    saveFrame();
}

void Window::setContentSize(Size size)
{
    Rect content = contentRectForFrameRect(m_frame);
    content.size = size;
    setFrame(frameRectForContentRect(content));
}

void Window::setStyleMask(WindowStyleMask mask)
{
    // The content keeps its place on the screen; the frame grows or shrinks around it.
    Rect content = contentRectForFrameRect(m_frame);
    m_styleMask = mask;
    setFrame(frameRectForContentRect(content));
}

void Window::center()
{
    auto screen = this->screen();
    if (!screen)
        screen = Screen::main();
    if (!screen)
        return;
    Rect visible = screen->visibleFrame();
    setFrameOrigin({ visible.minX() + (visible.width() - m_frame.width()) / 2,
        visible.minY() + (visible.height() - m_frame.height()) / 2 });
}

std::shared_ptr<Screen> Window::screen() const
{
    return Screen::bestFor(m_frame);
}

Point Window::convertPointToScreen(Point point) const
{
    return { point.x + m_frame.minX(), point.y + m_frame.minY() };
}

Point Window::convertPointFromScreen(Point point) const
{
    return { point.x - m_frame.minX(), point.y - m_frame.minY() };
}

Rect Window::convertRectToScreen(Rect rect) const
{
    return { convertPointToScreen(rect.origin), rect.size };
}

std::shared_ptr<View> Window::contentView()
{
    if (!m_contentView) {
        auto view = View::make();
        view->setAutoresizingMask(AutoresizingMask::WidthSizable | AutoresizingMask::HeightSizable);
        setContentView(view);
    }
    return m_contentView;
}

void Window::detachContentView(std::shared_ptr<View> const& view)
{
    if (m_visible)
        ViewController::sendAppearanceTransition(*view, AppearanceTransition::WillDisappear);
    view->propagateWillMoveToWindow(nullptr);
    view->setHostWindow({});
    view->propagateDidMoveToWindow();
    view->effectiveAppearanceMayHaveChanged();
    if (m_visible)
        ViewController::sendAppearanceTransition(*view, AppearanceTransition::DidDisappear);
}

void Window::attachContentView(std::shared_ptr<View> const& view)
{
    if (view->superview())
        view->removeFromSuperview();
    auto self = sharedAs<Window>();
    Application::shared()->registerWindow(self);
    Size size = contentRectForFrameRect(m_frame).size;
    view->setFrame({ 0, 0, size.width, size.height });
    if (m_visible)
        ViewController::sendAppearanceTransition(*view, AppearanceTransition::WillAppear);
    view->propagateWillMoveToWindow(self);
    view->setHostWindow(self);
    view->propagateDidMoveToWindow();
    view->effectiveAppearanceMayHaveChanged();
    if (m_visible)
        ViewController::sendAppearanceTransition(*view, AppearanceTransition::DidAppear);
}

void Window::setContentView(std::shared_ptr<View> view)
{
    KIT_ASSERT(!weak_from_this().expired(), "windows are held by shared pointer (Window::make)");
    if (view == m_contentView)
        return;
    auto old = std::exchange(m_contentView, nullptr);
    if (old)
        detachContentView(old);
    m_contentView = std::move(view);
    if (m_contentView)
        attachContentView(m_contentView);
}

void Window::setContentViewController(std::shared_ptr<ViewController> controller)
{
    m_contentViewController = std::move(controller);
    if (!m_contentViewController)
        return;
    auto view = m_contentViewController->view();
    Size preferred = m_contentViewController->preferredContentSize();
    if (preferred.width <= 0 || preferred.height <= 0)
        preferred = view->frame().size;
    if (preferred.width > 0 && preferred.height > 0)
        setContentSize(preferred);
    setContentView(view);
}

std::shared_ptr<Button> Window::standardWindowButton(WindowButton which)
{
    if (!hasFlags(m_styleMask, WindowStyleMask::Titled))
        return nullptr;
    auto& slot = m_standardButtons[static_cast<int>(which)];
    if (!slot) {
        slot = Button::make("");
        slot->setBordered(false);
        slot->setFrameSize({ 14, 16 });
        switch (which) {
        case WindowButton::Close:
            slot->setIdentifier("_NSWindowCloseButton");
            slot->setEnabled(hasFlags(m_styleMask, WindowStyleMask::Closable));
            slot->setTarget(weakAs<Object>());
            slot->setAction("performClose:");
            break;
        case WindowButton::Miniaturize:
            slot->setIdentifier("_NSWindowMiniaturizeButton");
            slot->setEnabled(hasFlags(m_styleMask, WindowStyleMask::Miniaturizable));
            break;
        case WindowButton::Zoom:
            slot->setIdentifier("_NSWindowZoomButton");
            slot->setEnabled(hasFlags(m_styleMask, WindowStyleMask::Resizable));
            break;
        }
    }
    return slot;
}

void Window::orderFront(std::shared_ptr<Object> const&)
{
    KIT_ASSERT(!weak_from_this().expired(), "windows are held by shared pointer (Window::make)");
    auto self = sharedAs<Window>();
    auto app = Application::shared();
    if (m_visible) {
        app->windowDidOrderFront(self);
        return;
    }
    auto content = contentView();
    ViewController::sendAppearanceTransition(*content, AppearanceTransition::WillAppear);
    m_visible = true;
    app->windowDidOrderFront(self);
    ViewController::sendAppearanceTransition(*content, AppearanceTransition::DidAppear);
}

void Window::orderOut(std::shared_ptr<Object> const&)
{
    if (!m_visible)
        return;
    auto self = sharedAs<Window>();
    if (m_contentView)
        ViewController::sendAppearanceTransition(*m_contentView, AppearanceTransition::WillDisappear);
    m_visible = false;
    Application::shared()->windowDidOrderOut(self);
    if (m_contentView)
        ViewController::sendAppearanceTransition(*m_contentView, AppearanceTransition::DidDisappear);
}

void Window::makeKeyAndOrderFront(std::shared_ptr<Object> const& sender)
{
    orderFront(sender);
    makeKeyWindow();
    makeMainWindow();
}

void Window::makeKeyWindow()
{
    if (!canBecomeKeyWindow() || !m_visible)
        return;
    Application::shared()->setKeyWindow(sharedAs<Window>());
}

void Window::makeMainWindow()
{
    if (!canBecomeMainWindow() || !m_visible)
        return;
    Application::shared()->setMainWindow(sharedAs<Window>());
}

bool Window::isKeyWindow() const
{
    return Application::shared()->keyWindow().get() == this;
}

bool Window::isMainWindow() const
{
    return Application::shared()->mainWindow().get() == this;
}

bool Window::canBecomeKeyWindow() const
{
    return hasFlags(m_styleMask, WindowStyleMask::Titled);
}

bool Window::canBecomeMainWindow() const
{
    return m_countsAsApplicationWindow && hasFlags(m_styleMask, WindowStyleMask::Titled);
}

void Window::didBecomeKey()
{
    if (auto delegate = this->delegate())
        delegate->windowDidBecomeKey(*this);
    NotificationCenter::defaultCenter().post(kDidBecomeKeyNotification, this);
}

void Window::didResignKey()
{
    if (auto delegate = this->delegate())
        delegate->windowDidResignKey(*this);
    NotificationCenter::defaultCenter().post(kDidResignKeyNotification, this);
}

void Window::didBecomeMain()
{
    if (auto delegate = this->delegate())
        delegate->windowDidBecomeMain(*this);
    NotificationCenter::defaultCenter().post(kDidBecomeMainNotification, this);
}

void Window::didResignMain()
{
    if (auto delegate = this->delegate())
        delegate->windowDidResignMain(*this);
    NotificationCenter::defaultCenter().post(kDidResignMainNotification, this);
}

void Window::close()
{
    if (m_closing)
        return;
    auto self = sharedAs<Window>();
    m_closing = true;
    if (auto delegate = this->delegate())
        delegate->windowWillClose(*this);
    NotificationCenter::defaultCenter().post(kWillCloseNotification, this);
    orderOut();
    m_closing = false;
    Application::shared()->windowDidClose(self);
}

void Window::performClose(std::shared_ptr<Object> const&)
{
    if (!hasFlags(m_styleMask, WindowStyleMask::Closable))
        return;
    auto self = sharedAs<Window>();
    if (auto delegate = this->delegate(); delegate && !delegate->windowShouldClose(*this))
        return;
    close();
}

std::shared_ptr<Responder> Window::firstResponder() const
{
    auto responder = m_firstResponder.lock();
    if (auto view = std::dynamic_pointer_cast<View>(responder); view && view->window().get() != this)
        responder.reset();
    if (responder)
        return responder;
    return std::const_pointer_cast<Window>(sharedAs<Window>());
}

bool Window::makeFirstResponder(std::shared_ptr<Responder> const& responder)
{
    auto current = m_firstResponder.lock();
    if (responder == current || (!responder && !current))
        return true;
    if (current && !current->resignFirstResponder())
        return false;
    m_firstResponder.reset();
    if (!responder || responder.get() == this) {
        didChangeValueForKey("firstResponder");
        return true;
    }
    if (!responder->acceptsFirstResponder() || !responder->becomeFirstResponder()) {
        didChangeValueForKey("firstResponder");
        return false;
    }
    m_firstResponder = responder;
    didChangeValueForKey("firstResponder");
    return true;
}

std::any Window::valueForKey(std::string const& key) const
{
    if (key == "firstResponder")
        return firstResponder();
    if (key == "frame")
        return m_frame;
    if (key == "title")
        return m_title;
    return Responder::valueForKey(key);
}

bool Window::setFrameAutosaveName(std::string name)
{
    auto& names = autosaveNames();
    std::erase_if(names, [](auto const& entry) { return entry.second.expired(); });
    if (!name.empty()) {
        auto it = names.find(name);
        if (it != names.end()) {
            auto owner = it->second.lock();
            if (owner && owner.get() != this)
                return false;
        }
    }
    if (!m_autosaveName.empty())
        names.erase(m_autosaveName);
    m_autosaveName = std::move(name);
    if (m_autosaveName.empty())
        return true;
    names[m_autosaveName] = weakAs<Window>();
    if (auto stored = UserDefaults::standard()->stringForKey(kFrameKeyPrefix + m_autosaveName)) {
        if (auto frame = parseFrame(*stored)) {
            m_restoringFrame = true;
            setFrame(*frame);
            m_restoringFrame = false;
            return true;
        }
    }
    saveFrame();
    return true;
}

void Window::saveFrame()
{
    if (m_autosaveName.empty() || m_restoringFrame)
        return;
    Rect screenFrame;
    if (auto screen = this->screen())
        screenFrame = screen->visibleFrame();
    char text[256];
    std::snprintf(text, sizeof text, "%g %g %g %g %g %g %g %g", m_frame.minX(), m_frame.minY(), m_frame.width(), m_frame.height(),
        screenFrame.minX(), screenFrame.minY(), screenFrame.width(), screenFrame.height());
    UserDefaults::standard()->set(kFrameKeyPrefix + m_autosaveName, std::string(text));
}

std::shared_ptr<UndoManager> Window::undoManager()
{
    if (auto delegate = this->delegate()) {
        if (auto supplied = delegate->windowWillReturnUndoManager(*this))
            return supplied;
    }
    if (!m_undoManager)
        m_undoManager = UndoManager::create();
    return m_undoManager;
}

void Window::setAppearance(std::optional<Appearance> appearance)
{
    m_appearance = std::move(appearance);
    if (m_contentView)
        m_contentView->effectiveAppearanceMayHaveChanged();
}

Appearance Window::effectiveAppearance() const
{
    return m_appearance ? *m_appearance : Application::shared()->effectiveAppearance();
}

bool Window::performKeyEquivalent(Event const& event)
{
    return m_contentView && m_contentView->performKeyEquivalent(event);
}

std::shared_ptr<Responder> Window::nextResponder() const
{
    if (auto controller = m_windowController.lock())
        return std::static_pointer_cast<Responder>(controller);
    return Responder::nextResponder();
}

bool Window::validateMenuItem(MenuItem& item)
{
    auto manager = undoManager();
    if (item.action() == Selector("undo:"))
        return manager && manager->canUndo();
    if (item.action() == Selector("redo:"))
        return manager && manager->canRedo();
    return true;
}

// Input.

namespace {

void forEachView(View& view, std::function<void(View&)> const& visit)
{
    visit(view);
    for (auto const& sub : std::vector<std::shared_ptr<View>>(view.subviews()))
        forEachView(*sub, visit);
}

}

void Window::sendEvent(Event const& event)
{
    if (m_ignoresMouseEvents || !m_contentView)
        return;
    auto keep = sharedAs<Window>();
    Point location = event.locationInWindow();
    auto hit = m_contentView->hitTest(location);
    switch (event.type()) {
    case EventType::LeftMouseDown:
        m_mouseDownView = hit;
        if (hit && hit->acceptsFirstResponder())
            makeFirstResponder(hit);
        if (hit)
            hit->mouseDown(event);
        break;
    case EventType::LeftMouseDragged:
        if (auto view = m_mouseDownView.lock())
            view->mouseDragged(event);
        updateTrackingAreas(event);
        break;
    case EventType::LeftMouseUp:
        if (auto view = m_mouseDownView.lock())
            view->mouseUp(event);
        m_mouseDownView.reset();
        break;
    case EventType::RightMouseDown:
        if (hit)
            hit->rightMouseDown(event);
        break;
    case EventType::RightMouseUp:
        if (hit)
            hit->rightMouseUp(event);
        break;
    case EventType::MouseMoved:
        updateTrackingAreas(event);
        if (m_acceptsMouseMovedEvents)
            firstResponder()->mouseMoved(event);
        break;
    default:
        break;
    }
}

// Each area whose owner wants to hear it learns whether the pointer came in, moved inside or
// went out since the last event.
void Window::updateTrackingAreas(Event const& event)
{
    bool dragging = event.type() == EventType::LeftMouseDragged;
    std::vector<std::pair<std::shared_ptr<TrackingArea>, bool>> changes;
    std::vector<std::shared_ptr<TrackingArea>> moves;
    forEachView(*m_contentView, [&](View& view) {
        for (auto const& area : view.trackingAreas()) {
            auto options = area->options();
            if (dragging && !hasFlags(options, TrackingAreaOptions::EnabledDuringMouseDrag))
                continue;
            bool active = hasFlags(options, TrackingAreaOptions::ActiveAlways) || hasFlags(options, TrackingAreaOptions::ActiveInActiveApp)
                || (hasFlags(options, TrackingAreaOptions::ActiveInKeyWindow) && isKeyWindow())
                || (hasFlags(options, TrackingAreaOptions::ActiveWhenFirstResponder) && firstResponder().get() == &view);
            Rect rect = hasFlags(options, TrackingAreaOptions::InVisibleRect) ? view.visibleRect() : area->rect();
            Point local = view.convertPointFromView(event.locationInWindow(), nullptr);
            bool inside = active && !view.isHiddenOrHasHiddenAncestor() && rect.contains(local);
            if (inside != area->m_inside)
                changes.emplace_back(area, inside);
            else if (inside && hasFlags(options, TrackingAreaOptions::MouseMoved))
                moves.push_back(area);
        }
    });
    for (auto const& [area, inside] : changes) {
        area->m_inside = inside;
        auto owner = area->owner();
        if (!owner || !hasFlags(area->options(), TrackingAreaOptions::MouseEnteredAndExited))
            continue;
        if (inside)
            owner->mouseEntered(event.withTrackingArea(EventType::MouseEntered, area));
        else
            owner->mouseExited(event.withTrackingArea(EventType::MouseExited, area));
    }
    for (auto const& area : moves) {
        if (auto owner = area->owner())
            owner->mouseMoved(event.withTrackingArea(EventType::MouseMoved, area));
    }
}

// Sheets.

namespace {

std::shared_ptr<SheetPresenter>& installedSheetPresenter()
{
    static std::shared_ptr<SheetPresenter> presenter;
    return presenter;
}

}

std::shared_ptr<SheetPresenter> Window::setSheetPresenter(std::shared_ptr<SheetPresenter> presenter)
{
    return std::exchange(installedSheetPresenter(), std::move(presenter));
}

std::shared_ptr<SheetPresenter> Window::sheetPresenter()
{
    return installedSheetPresenter();
}

std::optional<ModalResponse> Window::answerAsSheet(Window& parent)
{
    auto presenter = installedSheetPresenter();
    return presenter ? presenter->answerSheet(parent, *this) : std::nullopt;
}

void Window::beginSheet(std::shared_ptr<Window> const& sheet, std::function<void(ModalResponse)> completion)
{
    assertOnMainThread("Window::beginSheet");
    KIT_ASSERT(sheet && sheet.get() != this, "a window needs another window as its sheet");
    sheet->m_sheetParent = weakAs<Window>();
    m_pendingSheets.push_back({ sheet, std::move(completion) });
    if (!m_attachedSheet)
        attachNextSheet();
}

void Window::attachNextSheet()
{
    if (m_attachedSheet || m_pendingSheets.empty())
        return;
    auto next = std::move(m_pendingSheets.front());
    m_pendingSheets.pop_front();
    m_attachedSheet = next.sheet;
    m_sheetCompletion = std::move(next.completion);
    Rect frame = m_attachedSheet->frame();
    m_attachedSheet->setFrameOrigin({ m_frame.minX() + (m_frame.width() - frame.width()) / 2, m_frame.maxY() - kTitleBarHeight - frame.height() });
    m_attachedSheet->makeKeyAndOrderFront();
    // The presenter answers later, as the user would, never inside the call that began it.
    MainQueue::async([weakParent = weakAs<Window>(), weakSheet = std::weak_ptr<Window>(m_attachedSheet)] {
        auto parent = weakParent.lock();
        auto sheet = weakSheet.lock();
        if (!parent || !sheet || parent->m_attachedSheet != sheet)
            return;
        if (auto response = sheet->answerAsSheet(*parent))
            parent->endSheet(sheet, *response);
    });
}

void Window::endSheet(std::shared_ptr<Window> const& sheet, ModalResponse response)
{
    assertOnMainThread("Window::endSheet");
    if (!sheet)
        return;
    if (sheet != m_attachedSheet) {
        // A sheet that never showed leaves the queue without an answer.
        std::erase_if(m_pendingSheets, [&](PendingSheet const& p) { return p.sheet == sheet; });
        return;
    }
    auto keep = sharedAs<Window>();
    auto completion = std::exchange(m_sheetCompletion, nullptr);
    m_attachedSheet.reset();
    sheet->orderOut();
    sheet->m_sheetParent.reset();
    if (completion)
        completion(response);
    attachNextSheet();
}

// Child windows.

void Window::addChildWindow(std::shared_ptr<Window> const& child, WindowOrderingMode)
{
    KIT_ASSERT(child && child.get() != this, "a window needs another window as its child");
    if (auto old = child->parentWindow())
        old->removeChildWindow(child);
    child->m_parentWindow = weakAs<Window>();
    m_childWindows.push_back(child);
}

void Window::removeChildWindow(std::shared_ptr<Window> const& child)
{
    std::erase_if(m_childWindows, [&](auto const& weak) { return weak.expired() || weak.lock() == child; });
    if (child && child->parentWindow().get() == this)
        child->m_parentWindow.reset();
}

std::vector<std::shared_ptr<Window>> Window::childWindows() const
{
    std::vector<std::shared_ptr<Window>> children;
    for (auto const& weak : m_childWindows) {
        if (auto child = weak.lock())
            children.push_back(std::move(child));
    }
    return children;
}

// Toolbar and the content layout guide.

void Window::setToolbar(std::shared_ptr<Toolbar> toolbar)
{
    m_toolbar = std::move(toolbar);
    placeContentLayoutGuide();
}

double Window::titlebarAndToolbarHeight() const
{
    double height = hasFlags(m_styleMask, WindowStyleMask::Titled) ? kTitleBarHeight : 0;
    if (m_toolbar && m_toolbar->isVisible())
        height += Toolbar::kHeight;
    return height;
}

std::shared_ptr<View> Window::contentLayoutGuide()
{
    if (!m_contentLayoutGuide) {
        m_contentLayoutGuide = std::make_shared<LayoutGuide>();
        placeContentLayoutGuide();
    }
    return m_contentLayoutGuide;
}

void Window::placeContentLayoutGuide()
{
    if (!m_contentLayoutGuide)
        return;
    auto content = contentView();
    if (m_contentLayoutGuide->superview() != content)
        content->insertSubview(m_contentLayoutGuide, 0);
    Rect bounds = content->bounds();
    // Only a full-size content view reaches under the title bar and toolbar.
    double covered = hasFlags(m_styleMask, WindowStyleMask::FullSizeContentView) ? titlebarAndToolbarHeight() : 0;
    covered = std::min(covered, bounds.height());
    m_contentLayoutGuide->setFrame({ bounds.minX(), content->isFlipped() ? bounds.minY() + covered : bounds.minY(), bounds.width(),
        bounds.height() - covered });
}

double Window::backingScaleFactor() const
{
    if (auto screen = this->screen())
        return screen->backingScaleFactor();
    return Screen::mainBackingScaleFactor();
}

void Window::displayInContext(GraphicsContext& context)
{
    Size size = m_frame.size;
    if (!View::isDrawableSize(size))
        return;
    auto previous = GraphicsContext::current();
    GraphicsContext::setCurrent(context.shared_from_this());
    context.save();
    context.clipToRect({ 0, 0, size.width, size.height });
    context.setAppearance(effectiveAppearance());
    context.setFillColor(m_backgroundColor);
    context.fillRect({ 0, 0, size.width, size.height });
    if (auto const& content = contentViewIfCreated(); content && !content->isHidden()) {
        context.save();
        context.translate(content->frame().minX(), content->frame().minY());
        content->displayInContext(context);
        context.restore();
    }
    drawTitleBar(context);
    drawAttachedSheet(context);
    context.restore();
    m_viewsNeedDisplay = false;
    GraphicsContext::setCurrent(previous);
}

void Window::drawTitleBar(GraphicsContext& context)
{
    if (!hasFlags(m_styleMask, WindowStyleMask::Titled))
        return;
    Size size = m_frame.size;
    double band = std::min(size.height, titlebarAndToolbarHeight());
    Rect bar { 0, size.height - band, size.width, band };
    bool dark = context.appearance().isDark();
    if (!m_titlebarAppearsTransparent) {
        context.setFillColor(dark ? Color::white(0.17) : Color::white(0.91));
        context.fillRect(bar);
    }
    context.setFillColor(Color::separatorColor());
    context.fillRect({ 0, bar.minY(), size.width, 1 });
    double centreY = size.height - kTitleBarHeight / 2;
    Color buttonColors[] = { Color::rgb(1, 0.373, 0.341), Color::rgb(0.996, 0.737, 0.18), Color::rgb(0.157, 0.784, 0.255) };
    for (int i = 0; i < 3; ++i) {
        context.setFillColor(buttonColors[i]);
        context.fill(BezierPath::oval({ 13 + 20.0 * i - 6, centreY - 6, 12, 12 }));
    }
    if (m_toolbar && m_toolbar->isVisible() && band > kTitleBarHeight)
        drawToolbar(context, toolbarBand());
    if (m_titleVisibility == WindowTitleVisibility::Visible && !m_title.empty()) {
        TextAttributes attributes;
        attributes.font = Font::systemFont(13, FontWeight::Semibold);
        attributes.foregroundColor = Color::labelColor();
        attributes.paragraphStyle = ParagraphStyle { .alignment = TextAlignment::Center, .lineBreakMode = LineBreakMode::ByTruncatingTail };
        AttributedString title(m_title, attributes);
        double height = TextRenderer::lineHeightOf(*attributes.font);
        context.drawAttributedString(title, { 70, centreY - height / 2, std::max(0.0, size.width - 140), height });
    }
}

void Window::drawAttachedSheet(GraphicsContext& context)
{
    // A sheet hangs from the bottom of the title bar and toolbar, centred, over a dimmed window.
    auto sheet = m_attachedSheet;
    if (!sheet || !View::isDrawableSize(sheet->frame().size))
        return;
    Size size = m_frame.size;
    double top = size.height - (hasFlags(m_styleMask, WindowStyleMask::Titled) ? titlebarAndToolbarHeight() : 0);
    Size sheetSize = sheet->frame().size;
    context.setFillColor(Color::black().withAlphaComponent(0.15));
    context.fillRect({ 0, 0, size.width, top });
    context.save();
    context.translate((size.width - sheetSize.width) / 2, top - sheetSize.height);
    context.setFillColor(drawing::controlBorderColor());
    context.fill(BezierPath::roundedRect({ -1, -1, sheetSize.width + 2, sheetSize.height + 2 }, 7, 7));
    context.clip(BezierPath::roundedRect({ 0, 0, sheetSize.width, sheetSize.height }, 6, 6));
    sheet->displayInContext(context);
    context.restore();
}

Rect Window::toolbarBand() const
{
    Size size = m_frame.size;
    double band = std::min(size.height, titlebarAndToolbarHeight());
    return { 0, size.height - band, size.width, band - kTitleBarHeight };
}

std::vector<Window::ToolbarSlot> Window::toolbarSlots(Rect band) const
{
    Font font = Font::systemFont(Font::smallSystemFontSize());
    auto mode = m_toolbar->displayMode();
    bool showsLabels = mode == ToolbarDisplayMode::LabelOnly || mode == ToolbarDisplayMode::IconAndLabel;
    bool showsImages = mode != ToolbarDisplayMode::LabelOnly;
    // The width each item takes; flexible spaces share what the others leave.
    auto widthOf = [&](ToolbarItem const& item) -> double {
        if (item.itemIdentifier() == kToolbarFlexibleSpaceItemIdentifier)
            return 0;
        if (item.itemIdentifier() == kToolbarSpaceItemIdentifier)
            return 8;
        if (auto search = dynamic_cast<SearchToolbarItem const*>(&item))
            return search->preferredWidthForSearchField() > 0 ? search->preferredWidthForSearchField() : 140;
        if (item.view())
            return item.view()->frame().width();
        double width = item.image() && showsImages ? item.image()->size().width + 12 : 0;
        if (showsLabels || !item.image())
            width = std::max(width, font.widthOf(item.label()) + 16);
        return width;
    };
    auto const& items = m_toolbar->items();
    double fixed = 0;
    int flexible = 0;
    for (auto const& item : items) {
        fixed += widthOf(*item) + 4;
        flexible += item->itemIdentifier() == kToolbarFlexibleSpaceItemIdentifier;
    }
    double share = flexible > 0 ? std::max(0.0, band.width() - 16 - fixed) / flexible : 0;
    double x = band.minX() + 8;
    std::vector<ToolbarSlot> slots;
    for (auto const& item : items) {
        double width = item->itemIdentifier() == kToolbarFlexibleSpaceItemIdentifier ? share : widthOf(*item);
        Rect slot { x, band.minY() + 1, width, band.height() - 2 };
        x += width + 4;
        if (slot.maxX() > band.maxX())
            break;
        slots.push_back({ item, slot });
    }
    return slots;
}

std::optional<Rect> Window::frameOfToolbarItemView(View const& view) const
{
    if (!m_toolbar || !m_toolbar->isVisible() || !hasFlags(m_styleMask, WindowStyleMask::Titled) || toolbarBand().height() <= 0)
        return std::nullopt;
    for (auto const& [item, slot] : toolbarSlots(toolbarBand())) {
        if (item->view().get() == &view)
            return drawing::centredRect(view.frame().size, slot);
    }
    return std::nullopt;
}

void Window::drawToolbar(GraphicsContext& context, Rect band)
{
    Font font = Font::systemFont(Font::smallSystemFontSize());
    auto mode = m_toolbar->displayMode();
    bool showsLabels = mode == ToolbarDisplayMode::LabelOnly || mode == ToolbarDisplayMode::IconAndLabel;
    bool showsImages = mode != ToolbarDisplayMode::LabelOnly;
    for (auto const& [item, slot] : toolbarSlots(band)) {
        Color text = item->isEnabled() ? Color::controlTextColor() : Color::disabledControlTextColor();
        View* view = item->view().get();
        if (auto search = std::dynamic_pointer_cast<SearchToolbarItem>(item))
            view = search->searchField().get();
        if (view) {
            // The item's view draws at its own size, centred in its slot and cut to it.
            Rect placed = drawing::centredRect(view->frame().size, slot);
            context.save();
            context.clipToRect(slot);
            context.translate(placed.minX(), placed.minY());
            view->displayInContext(context);
            context.restore();
            continue;
        }
        if (item->isBordered())
            drawing::drawBezel(context, slot.insetBy(0, 1), 5, drawing::controlFaceColor(), drawing::controlBorderColor());
        if (item->image() && showsImages && !showsLabels) {
            drawing::drawImage(context, *item->image(), drawing::centredRect(item->image()->size(), slot), text, item->isEnabled() ? 1.0 : 0.5);
            continue;
        }
        Rect label = slot;
        if (item->image() && showsImages) {
            Size imageSize = item->image()->size();
            drawing::drawImage(context, *item->image(), { slot.minX() + 6, slot.minY() + (slot.height() - imageSize.height) / 2, imageSize.width, imageSize.height },
                text, item->isEnabled() ? 1.0 : 0.5);
            label = { slot.minX() + imageSize.width + 8, slot.minY(), std::max(0.0, slot.width() - imageSize.width - 10), slot.height() };
        }
        drawing::drawTextLine(context, item->label(), font, text, label, TextAlignment::Center);
    }
}

Result<Image> Window::renderedImage(std::optional<double> scale)
{
    double pixelsPerPoint = scale.value_or(backingScaleFactor());
    if (!std::isfinite(pixelsPerPoint) || pixelsPerPoint <= 0)
        return Error("A window is drawn at a positive scale.");
    if (!View::isDrawableSize(m_frame.size))
        return Error("A window with an empty frame has nothing to draw.");
    if (auto const& content = contentViewIfCreated())
        content->layoutSubtreeIfNeeded();
    return Image::drawn(m_frame.size, pixelsPerPoint, [this](GraphicsContext& context) { displayInContext(context); });
}

}
