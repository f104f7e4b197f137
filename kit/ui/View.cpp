#include "kit/ui/View.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Fatal.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/ClipView.h"
#include "kit/ui/Dragging.h"
#include "kit/ui/GraphicsContext.h"
#include "kit/ui/Image.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Menu.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TrackingArea.h"
#include "kit/ui/LayoutEngine.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

// Moves one axis of a frame by the autoresizing rule: the flexible parts among the leading
// margin, the size and the trailing margin share the change in proportion to their sizes
// (equally when all of them are empty).
void autoresizeAxis(double oldTotal, double newTotal, double& origin, double& length, bool minFlexible, bool sizeFlexible,
    bool maxFlexible)
{
    double delta = newTotal - oldTotal;
    int count = int(minFlexible) + int(sizeFlexible) + int(maxFlexible);
    if (delta == 0 || count == 0)
        return;
    double minMargin = std::max(0.0, origin);
    double maxMargin = std::max(0.0, oldTotal - origin - length);
    double size = std::max(0.0, length);
    double total = (minFlexible ? minMargin : 0) + (sizeFlexible ? size : 0) + (maxFlexible ? maxMargin : 0);
    auto share = [&](double part) { return total > 0 ? delta * part / total : delta / count; };
    double originShift = minFlexible ? share(minMargin) : 0;
    double sizeChange = sizeFlexible ? share(size) : 0;
    origin += originShift;
    length = std::max(0.0, length + sizeChange);
}

Rect normalized(Point a, Point b)
{
    double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    return { x0, y0, x1 - x0, y1 - y0 };
}

}

std::shared_ptr<View> View::make(Rect frame)
{
    return std::make_shared<View>(frame);
}

View::View(Rect frame) : m_frame(frame) { }

View::~View() = default;

void View::setFrame(Rect frame)
{
    Rect old = m_frame;
    if (old == frame)
        return;
    m_frame = frame;
    frameDidChange(old.size, old.origin != frame.origin);
}

void View::setFrameOrigin(Point origin)
{
    setFrame({ origin, m_frame.size });
}

void View::setFrameSize(Size size)
{
    setFrame({ m_frame.origin, size });
}

void View::setBoundsOrigin(Point origin)
{
    m_boundsOrigin = origin;
}

void View::frameDidChange(Size oldSize, bool originChanged)
{
    bool sizeChanged = oldSize != m_frame.size;
    if (sizeChanged) {
        resizeSubviewsWithOldSize(oldSize);
        layout();
        updateTrackingAreas();
    }
    if (m_postsFrameChanged && (sizeChanged || originChanged))
        NotificationCenter::defaultCenter().post(kFrameDidChangeNotification, this);
    didChangeValueForKey("frame");
}

void View::resizeSubviewsWithOldSize(Size oldSize)
{
    if (!m_autoresizesSubviews)
        return;
    auto subviews = m_subviews;
    for (auto const& sub : subviews) {
        if (sub->m_translatesAutoresizingMask)
            sub->resizeWithOldSuperviewSize(oldSize);
    }
}

void View::resizeWithOldSuperviewSize(Size oldSize)
{
    auto superview = this->superview();
    if (!superview || m_autoresizingMask == AutoresizingMask::None)
        return;
    Size newSize = superview->bounds().size;
    Point boundsOrigin = superview->bounds().origin;
    auto mask = m_autoresizingMask;
    double x = m_frame.minX() - boundsOrigin.x;
    double width = m_frame.width();
    autoresizeAxis(oldSize.width, newSize.width, x, width, hasFlags(mask, AutoresizingMask::MinXMargin),
        hasFlags(mask, AutoresizingMask::WidthSizable), hasFlags(mask, AutoresizingMask::MaxXMargin));
    double y = m_frame.minY() - boundsOrigin.y;
    double height = m_frame.height();
    autoresizeAxis(oldSize.height, newSize.height, y, height, hasFlags(mask, AutoresizingMask::MinYMargin),
        hasFlags(mask, AutoresizingMask::HeightSizable), hasFlags(mask, AutoresizingMask::MaxYMargin));
    setFrame({ x + boundsOrigin.x, y + boundsOrigin.y, width, height });
}

View const* View::root() const
{
    View const* view = this;
    while (auto superview = view->m_superview.lock())
        view = superview.get();
    return view;
}

std::shared_ptr<Window> View::window() const
{
    return root()->m_hostWindow.lock();
}

void View::setHostWindow(std::weak_ptr<Window> window)
{
    m_hostWindow = std::move(window);
}

void View::addSubview(std::shared_ptr<View> const& view)
{
    insertSubview(view, m_subviews.size());
}

void View::insertSubview(std::shared_ptr<View> const& view, std::size_t index)
{
    KIT_ASSERT(view, "adding a null subview");
    KIT_ASSERT(!weak_from_this().expired(), "views are held by shared pointer (View::make)");
    KIT_ASSERT(!isDescendantOf(*view), "a view cannot be added to its own subtree");
    auto keep = view;
    if (keep->superview())
        keep->removeFromSuperview();
    auto newWindow = window();
    bool appearing = newWindow && newWindow->isVisible();
    if (newWindow)
        keep->propagateWillMoveToWindow(newWindow);
    if (appearing)
        ViewController::sendAppearanceTransition(*keep, AppearanceTransition::WillAppear);
    index = std::min(index, m_subviews.size());
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->m_superview = weakAs<View>();
    keep->viewDidMoveToSuperview();
    if (newWindow)
        keep->propagateDidMoveToWindow();
    keep->effectiveAppearanceMayHaveChanged();
    if (appearing)
        ViewController::sendAppearanceTransition(*keep, AppearanceTransition::DidAppear);
    if (!keep->m_translatesAutoresizingMask)
        layout();
}

void View::removeFromSuperview()
{
    auto superview = this->superview();
    if (!superview)
        return;
    auto self = sharedAs<View>();
    auto oldWindow = window();
    bool disappearing = oldWindow && oldWindow->isVisible();
    if (disappearing)
        ViewController::sendAppearanceTransition(*this, AppearanceTransition::WillDisappear);
    if (oldWindow)
        propagateWillMoveToWindow(nullptr);
    deactivateConstraintsLeavingSubtree();
    std::erase(superview->m_subviews, self);
    m_superview.reset();
    viewDidMoveToSuperview();
    if (oldWindow)
        propagateDidMoveToWindow();
    effectiveAppearanceMayHaveChanged();
    if (disappearing)
        ViewController::sendAppearanceTransition(*this, AppearanceTransition::DidDisappear);
    superview->layout();
}

void View::deactivateConstraintsLeavingSubtree()
{
    std::vector<std::shared_ptr<LayoutConstraint>> leaving;
    auto visit = [&](auto const& self, View& view) -> void {
        for (auto const& c : view.constraintsAffectingLayout()) {
            auto first = c->firstItem();
            auto second = c->secondItem();
            auto other = first.get() == &view ? second : first;
            if (other && !other->isDescendantOf(*this))
                leaving.push_back(c);
        }
        for (auto const& sub : view.m_subviews)
            self(self, *sub);
    };
    visit(visit, *this);
    for (auto const& c : leaving)
        LayoutConstraint::deactivateWithoutLayout(c);
}

void View::propagateWillMoveToWindow(std::shared_ptr<Window> const& window)
{
    viewWillMoveToWindow(window);
    for (auto const& sub : m_subviews)
        sub->propagateWillMoveToWindow(window);
}

void View::propagateDidMoveToWindow()
{
    viewDidMoveToWindow();
    for (auto const& sub : m_subviews)
        sub->propagateDidMoveToWindow();
}

bool View::isDescendantOf(View const& view) const
{
    for (View const* v = this; v;) {
        if (v == &view)
            return true;
        auto superview = v->m_superview.lock();
        v = superview.get();
    }
    return false;
}

std::shared_ptr<View> View::descendantWithIdentifier(std::string const& identifier)
{
    if (m_identifier == identifier)
        return sharedAs<View>();
    for (auto const& sub : m_subviews) {
        if (auto found = sub->descendantWithIdentifier(identifier))
            return found;
    }
    return nullptr;
}

void View::setAlphaValue(double alpha)
{
    m_alpha = alpha;
    setNeedsDisplay();
}

void View::draw(Rect)
{
}

void View::setNeedsDisplay(bool needsDisplay)
{
    m_needsDisplay = needsDisplay;
    if (!needsDisplay)
        return;
    if (auto window = this->window())
        window->setViewsNeedDisplay(true);
}

bool View::isDrawableSize(Size size)
{
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0;
}

double View::backingScaleFactor() const
{
    if (auto window = this->window())
        return window->backingScaleFactor();
    return Screen::mainBackingScaleFactor();
}

void View::displayInContext(GraphicsContext& context)
{
    auto previous = GraphicsContext::current();
    GraphicsContext::setCurrent(context.shared_from_this());
    displaySubtree(context, false);
    GraphicsContext::setCurrent(previous);
}

void View::displaySubtree(GraphicsContext& context, bool superviewIsFlipped)
{
    if (!isDrawableSize(m_frame.size) || !std::isfinite(m_alpha) || m_alpha <= 0)
        return;
    if (!std::isfinite(m_boundsOrigin.x) || !std::isfinite(m_boundsOrigin.y))
        return;
    context.save();
    bool flipped = isFlipped();
    if (flipped != superviewIsFlipped)
        context.flip(m_frame.height());
    if (clipsToBounds())
        context.clipToRect({ 0, 0, m_frame.width(), m_frame.height() });
    context.translate(-m_boundsOrigin.x, -m_boundsOrigin.y);
    Rect dirty = context.clipBoundingBox();
    if (!dirty.isEmpty()) {
        bool layered = m_alpha < 1;
        if (layered)
            context.beginTransparencyLayer(m_alpha);
        context.setAppearance(effectiveAppearance());
        context.save();
        draw(dirty);
        context.restore();
        m_needsDisplay = false;
        // Drawing may change the tree (a table placing rows); the drawn list stays as it was.
        auto subviews = m_subviews;
        for (auto const& subview : subviews) {
            Rect frame = subview->m_frame;
            if (subview->isHidden() || !isDrawableSize(frame.size) || !std::isfinite(frame.minX()) || !std::isfinite(frame.minY()))
                continue;
            if (subview->clipsToBounds() && frame.intersection(dirty).isEmpty())
                continue;
            context.save();
            context.translate(frame.minX(), frame.minY());
            subview->displaySubtree(context, flipped);
            context.restore();
        }
        if (layered)
            context.endTransparencyLayer();
    }
    context.restore();
}

Result<Image> View::renderedImage(std::optional<double> scale)
{
    double pixelsPerPoint = scale.value_or(backingScaleFactor());
    if (!std::isfinite(pixelsPerPoint) || pixelsPerPoint <= 0)
        return Error("A view is drawn at a positive scale.");
    if (!isDrawableSize(m_frame.size))
        return Error("A view with an empty size has nothing to draw.");
    layoutSubtreeIfNeeded();
    return Image::drawn(m_frame.size, pixelsPerPoint, [this](GraphicsContext& context) { displayInContext(context); });
}

void View::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    setNeedsDisplay();
    // A stack leaves room for shown views only.
    invalidateLayoutOfContainer();
    didChangeValueForKey("hidden");
}

std::any View::valueForKey(std::string const& key) const
{
    if (key == "frame")
        return m_frame;
    if (key == "bounds")
        return bounds();
    if (key == "hidden")
        return m_hidden;
    return Responder::valueForKey(key);
}

bool View::setValueForKey(std::string const& key, std::any const& value)
{
    if (key == "hidden" && value.type() == typeid(bool)) {
        setHidden(std::any_cast<bool>(value));
        return true;
    }
    return Responder::setValueForKey(key, value);
}

bool View::isHiddenOrHasHiddenAncestor() const
{
    for (View const* v = this; v;) {
        if (v->m_hidden)
            return true;
        auto superview = v->m_superview.lock();
        v = superview.get();
    }
    return false;
}

void View::setTranslatesAutoresizingMaskIntoConstraints(bool translates)
{
    if (m_translatesAutoresizingMask == translates)
        return;
    m_translatesAutoresizingMask = translates;
    if (!translates)
        invalidateLayoutOfContainer();
}

void View::invalidateIntrinsicContentSize()
{
    // What the view shows changed with its content.
    setNeedsDisplay();
    invalidateLayoutOfContainer();
}

void View::invalidateLayoutOfContainer()
{
    if (auto superview = this->superview())
        superview->layout();
}

Size View::fittingSize() const
{
    return layout::fittingSize(*this);
}

std::vector<std::shared_ptr<LayoutConstraint>> View::constraintsAffectingLayout() const
{
    std::vector<std::shared_ptr<LayoutConstraint>> result;
    for (auto const& weak : m_involvedConstraints) {
        if (auto c = weak.lock(); c && c->isActive())
            result.push_back(std::move(c));
    }
    return result;
}

LayoutAnchor View::anchor(LayoutAttribute attribute)
{
    KIT_ASSERT(!weak_from_this().expired(), "views are held by shared pointer (View::make)");
    return LayoutAnchor(weakAs<View>(), attribute);
}

void View::layout()
{
    if (m_inLayout)
        return;
    m_inLayout = true;
    layout::placeSubviews(*this);
    m_inLayout = false;
}

void View::layoutSubtreeIfNeeded()
{
    layout();
    auto subviews = m_subviews;
    for (auto const& sub : subviews)
        sub->layoutSubtreeIfNeeded();
}

Point View::pointToSuperview(Point point) const
{
    double ux = point.x - m_boundsOrigin.x;
    double up = isFlipped() ? m_frame.height() - (point.y - m_boundsOrigin.y) : point.y - m_boundsOrigin.y;
    auto superview = m_superview.lock();
    bool superFlipped = superview && superview->isFlipped();
    return { m_frame.minX() + ux, superFlipped ? m_frame.maxY() - up : m_frame.minY() + up };
}

Point View::pointFromSuperview(Point point) const
{
    auto superview = m_superview.lock();
    bool superFlipped = superview && superview->isFlipped();
    double ux = point.x - m_frame.minX();
    double up = superFlipped ? m_frame.maxY() - point.y : point.y - m_frame.minY();
    return { m_boundsOrigin.x + ux, isFlipped() ? m_boundsOrigin.y + (m_frame.height() - up) : m_boundsOrigin.y + up };
}

Point View::convertPointToView(Point point, View const* view) const
{
    if (view == this)
        return point;
    for (View const* v = this; v;) {
        point = v->pointToSuperview(point);
        auto superview = v->m_superview.lock();
        v = superview.get();
    }
    if (!view)
        return point;
    KIT_ASSERT(sharesTreeWith(*view), "converting between views of different trees");
    return view->convertPointFromView(point, nullptr);
}

Point View::convertPointFromView(Point point, View const* view) const
{
    if (view == this)
        return point;
    if (view) {
        KIT_ASSERT(sharesTreeWith(*view), "converting between views of different trees");
        point = view->convertPointToView(point, nullptr);
    }
    std::vector<View const*> chain;
    for (View const* v = this; v;) {
        chain.push_back(v);
        auto superview = v->m_superview.lock();
        v = superview.get();
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        point = (*it)->pointFromSuperview(point);
    return point;
}

Rect View::convertRectToView(Rect rect, View const* view) const
{
    return normalized(convertPointToView(rect.origin, view), convertPointToView({ rect.maxX(), rect.maxY() }, view));
}

Rect View::convertRectFromView(Rect rect, View const* view) const
{
    return normalized(convertPointFromView(rect.origin, view), convertPointFromView({ rect.maxX(), rect.maxY() }, view));
}

std::shared_ptr<View> View::hitTest(Point point)
{
    if (m_hidden || !m_frame.contains(point))
        return nullptr;
    Point local = pointFromSuperview(point);
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        if (auto hit = (*it)->hitTest(local))
            return hit;
    }
    return sharedAs<View>();
}

void View::setAppearance(std::optional<Appearance> appearance)
{
    m_appearance = std::move(appearance);
    effectiveAppearanceMayHaveChanged();
}

Appearance View::effectiveAppearance() const
{
    return m_appearance ? *m_appearance : inheritedAppearance();
}

Appearance View::inheritedAppearance() const
{
    if (auto superview = this->superview())
        return superview->effectiveAppearance();
    if (auto window = m_hostWindow.lock())
        return window->effectiveAppearance();
    return Application::shared()->effectiveAppearance();
}

Disposable View::observeEffectiveAppearance(std::function<void(Appearance const&, Appearance const&)> onChange)
{
    if (!m_appearanceObservers)
        m_appearanceObservers = std::make_unique<ObserverList<Appearance, Appearance>>();
    if (m_appearanceObservers->isEmpty())
        m_reportedAppearance = effectiveAppearance();
    return m_appearanceObservers->add(std::move(onChange));
}

rx::Observable<Appearance> View::effectiveAppearanceChanges()
{
    return rx::Observable<Appearance>::create([weak = weakAs<View>()](rx::Observer<Appearance> const& observer) {
        auto view = weak.lock();
        if (!view)
            return rx::Disposable();
        return view->observeEffectiveAppearance([observer](Appearance const& now, Appearance const&) { observer.onNext(now); });
    });
}

void View::effectiveAppearanceMayHaveChanged()
{
    if (m_appearanceObservers && !m_appearanceObservers->isEmpty()) {
        auto now = effectiveAppearance();
        if (m_reportedAppearance != now) {
            auto old = m_reportedAppearance.value_or(now);
            m_reportedAppearance = now;
            m_appearanceObservers->notify(now, old);
        }
    }
    auto subviews = m_subviews;
    for (auto const& sub : subviews)
        sub->effectiveAppearanceMayHaveChanged();
}

bool View::performKeyEquivalent(Event const& event)
{
    auto subviews = m_subviews;
    for (auto const& sub : subviews) {
        if (!sub->isHidden() && sub->performKeyEquivalent(event))
            return true;
    }
    return false;
}

std::shared_ptr<Responder> View::nextResponder() const
{
    if (auto controller = m_viewController.lock())
        return controller;
    if (auto superview = this->superview())
        return superview;
    if (auto window = m_hostWindow.lock())
        return window;
    return Responder::nextResponder();
}

void View::describeProperties(std::vector<std::string>&) const { }

float View::contentHuggingPriority(UserInterfaceLayoutOrientation orientation) const
{
    return m_hugging[static_cast<int>(orientation)];
}

void View::setContentHuggingPriority(float priority, UserInterfaceLayoutOrientation orientation)
{
    m_hugging[static_cast<int>(orientation)] = priority;
    invalidateLayoutOfContainer();
}

float View::contentCompressionResistancePriority(UserInterfaceLayoutOrientation orientation) const
{
    return m_compressionResistance[static_cast<int>(orientation)];
}

void View::setContentCompressionResistancePriority(float priority, UserInterfaceLayoutOrientation orientation)
{
    m_compressionResistance[static_cast<int>(orientation)] = priority;
    invalidateLayoutOfContainer();
}

Rect View::visibleRect() const
{
    Rect visible = bounds();
    for (auto ancestor = superview(); ancestor; ancestor = ancestor->superview()) {
        if (!dynamic_cast<ClipView const*>(ancestor.get()))
            continue;
        visible = visible.intersection(convertRectFromView(ancestor->bounds(), ancestor.get()));
    }
    return visible;
}

std::shared_ptr<ScrollView> View::enclosingScrollView() const
{
    for (auto ancestor = superview(); ancestor; ancestor = ancestor->superview()) {
        if (auto scrollView = std::dynamic_pointer_cast<ScrollView>(ancestor))
            return scrollView;
    }
    return nullptr;
}

bool View::scrollRectToVisible(Rect rect)
{
    for (auto ancestor = superview(); ancestor; ancestor = ancestor->superview()) {
        if (auto clip = std::dynamic_pointer_cast<ClipView>(ancestor))
            return clip->scrollRectToVisible(clip->convertRectFromView(rect, this));
    }
    return false;
}

std::shared_ptr<Menu> View::menuForEvent(Event const&)
{
    return m_menu;
}

void View::popUpContextMenu(std::shared_ptr<Menu> const& menu, std::function<void()> onEnd)
{
    Menu::popUpContextMenu(menu, sharedAs<View>(), std::move(onEnd));
}

void View::rightMouseDown(Event const& event)
{
    if (auto menu = menuForEvent(event)) {
        popUpContextMenu(menu);
        return;
    }
    Responder::rightMouseDown(event);
}

void View::addTrackingArea(std::shared_ptr<TrackingArea> const& area)
{
    KIT_ASSERT(area, "adding a null tracking area");
    if (std::find(m_trackingAreas.begin(), m_trackingAreas.end(), area) == m_trackingAreas.end())
        m_trackingAreas.push_back(area);
}

void View::removeTrackingArea(std::shared_ptr<TrackingArea> const& area)
{
    std::erase(m_trackingAreas, area);
}

void View::registerForDraggedTypes(std::vector<std::string> types)
{
    for (auto& type : types) {
        if (std::find(m_draggedTypes.begin(), m_draggedTypes.end(), type) == m_draggedTypes.end())
            m_draggedTypes.push_back(std::move(type));
    }
}

DragOperation View::draggingEntered(DraggingInfo const&)
{
    return DragOperation::None;
}

DragOperation View::draggingUpdated(DraggingInfo const& info)
{
    return draggingEntered(info);
}

}
