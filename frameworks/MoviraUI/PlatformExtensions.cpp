#include "frameworks/MoviraUI/PlatformExtensions.h"

#include "kit/ui/Window.h"

kit::ControlStateValue stateValue(bool value)
{
    return value ? kit::ControlStateValue::On : kit::ControlStateValue::Off;
}

std::shared_ptr<kit::View> firstAncestor(kit::View const& view, std::function<bool(kit::View const&)> const& predicate)
{
    for (auto ancestor = view.superview(); ancestor; ancestor = ancestor->superview()) {
        if (predicate(*ancestor))
            return ancestor;
    }
    return nullptr;
}

std::shared_ptr<kit::View> topmostParent(std::shared_ptr<kit::View> const& view)
{
    auto topmost = view;
    while (topmost && topmost->superview())
        topmost = topmost->superview();
    return topmost;
}

std::shared_ptr<kit::MenuItem> addItem(kit::Menu& menu, std::string title, kit::Selector action, std::any representedObject)
{
    auto item = menu.addItem(std::move(title), action);
    item->setRepresentedObject(std::move(representedObject));
    return item;
}

bool makeSelfFirstResponder(std::shared_ptr<kit::View> const& view)
{
    auto window = view ? view->window() : nullptr;
    return window && window->makeFirstResponder(view);
}

kit::rx::Binder<bool> isVisible(std::shared_ptr<kit::View> const& view)
{
    return kit::rx::Binder<bool>(std::weak_ptr<kit::View>(view), [](kit::View& target, bool visible) { target.setHidden(!visible); });
}
