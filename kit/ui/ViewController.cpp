#include "kit/ui/ViewController.h"

#include <algorithm>

#include "kit/foundation/Fatal.h"
#include "kit/ui/Nib.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace kit {

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    if (m_view)
        m_view->m_viewController.reset();
}

std::shared_ptr<View> ViewController::view()
{
    loadViewIfNeeded();
    return m_view;
}

void ViewController::loadViewIfNeeded()
{
    if (m_view || m_loading)
        return;
    m_loading = true;
    loadView();
    m_loading = false;
    KIT_ASSERT(m_view, "loadView must set the view controller's view");
    viewDidLoad();
}

void ViewController::loadView()
{
    if (!m_nibName.empty() && Nib::exists(m_nibName)) {
        auto loaded = Nib::instantiate(m_nibName, shared_from_this());
        KIT_ASSERT(loaded.ok(), "the view controller's nib failed to load");
        // The nib's objects are owned by what they were connected to, the view among them.
        if (m_view)
            return;
    }
    setView(View::make());
}

void ViewController::setView(std::shared_ptr<View> view)
{
    if (m_view == view)
        return;
    if (m_view)
        m_view->m_viewController.reset();
    m_view = std::move(view);
    if (m_view)
        m_view->m_viewController = weakAs<ViewController>();
}

void ViewController::addChild(std::shared_ptr<ViewController> const& child)
{
    insertChild(child, m_children.size());
}

void ViewController::insertChild(std::shared_ptr<ViewController> const& child, std::size_t index)
{
    KIT_ASSERT(child && child.get() != this, "a view controller cannot be its own child");
    auto keep = child;
    keep->removeFromParent();
    index = std::min(index, m_children.size());
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->m_parent = weakAs<ViewController>();
}

void ViewController::removeChild(std::size_t index)
{
    KIT_ASSERT(index < m_children.size(), "no child view controller at that index");
    auto child = m_children[index];
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
    child->m_parent.reset();
}

void ViewController::removeFromParent()
{
    auto parent = m_parent.lock();
    if (!parent)
        return;
    auto self = sharedAs<ViewController>();
    auto it = std::find(parent->m_children.begin(), parent->m_children.end(), self);
    if (it != parent->m_children.end())
        parent->removeChild(static_cast<std::size_t>(it - parent->m_children.begin()));
}

std::shared_ptr<Responder> ViewController::nextResponder() const
{
    if (m_view) {
        if (auto superview = m_view->superview())
            return superview;
        if (auto window = m_view->m_hostWindow.lock())
            return window;
    }
    return Responder::nextResponder();
}

void ViewController::transition(AppearanceTransition transition)
{
    switch (transition) {
    case AppearanceTransition::WillAppear:
        if (m_phase != Phase::Disappeared)
            return;
        m_phase = Phase::Appearing;
        viewWillAppear();
        return;
    case AppearanceTransition::DidAppear:
        if (m_phase != Phase::Appearing)
            return;
        m_phase = Phase::Appeared;
        viewDidAppear();
        return;
    case AppearanceTransition::WillDisappear:
        if (m_phase != Phase::Appeared && m_phase != Phase::Appearing)
            return;
        m_phase = Phase::Disappearing;
        viewWillDisappear();
        return;
    case AppearanceTransition::DidDisappear:
        if (m_phase != Phase::Disappearing)
            return;
        m_phase = Phase::Disappeared;
        viewDidDisappear();
        return;
    }
}

void ViewController::sendAppearanceTransition(View& root, AppearanceTransition transition)
{
    auto keep = root.sharedAs<View>();
    if (auto controller = root.viewController())
        controller->transition(transition);
    auto subviews = root.subviews();
    for (auto const& sub : subviews)
        sendAppearanceTransition(*sub, transition);
}

void ViewController::setTitle(std::string title)
{
    m_title = std::move(title);
    didChangeValueForKey("title");
}

std::any ViewController::valueForKey(std::string const& key) const
{
    if (key == "title")
        return m_title;
    if (key == "representedObject")
        return m_representedObject;
    return Responder::valueForKey(key);
}

void ViewController::presentAsSheet(std::shared_ptr<ViewController> const& controller)
{
    KIT_ASSERT(controller, "presenting no view controller");
    auto window = view()->window();
    KIT_ASSERT(window, "a sheet needs the presenting view to be in a window");
    auto sheet = Window::make({ {}, controller->preferredContentSize() }, WindowStyleMask::Titled | WindowStyleMask::DocModalWindow);
    sheet->setTitle(controller->title());
    sheet->setContentViewController(controller);
    controller->m_presenting = weakAs<ViewController>();
    controller->m_sheetWindow = sheet;
    m_presented.push_back(controller);
    window->beginSheet(sheet, [weakSelf = weakAs<ViewController>(), weakChild = std::weak_ptr<ViewController>(controller)](ModalResponse) {
        auto self = weakSelf.lock();
        auto child = weakChild.lock();
        if (child) {
            child->m_presenting.reset();
            child->m_sheetWindow.reset();
        }
        if (self)
            std::erase(self->m_presented, child);
    });
}

void ViewController::dismissViewController(std::shared_ptr<ViewController> const& controller)
{
    if (!controller || !controller->m_sheetWindow)
        return;
    auto sheet = controller->m_sheetWindow;
    if (auto parent = sheet->sheetParent())
        parent->endSheet(sheet);
}

void ViewController::dismiss(std::shared_ptr<Object> const&)
{
    if (auto presenting = m_presenting.lock())
        presenting->dismissViewController(sharedAs<ViewController>());
}

}
