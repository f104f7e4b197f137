#include "frameworks/MoviraUI/PlatformExtensions.h"

#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Popover.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace {

// The edge of a view's rectangle that lies visually at its bottom.
kit::RectEdge visualBottomEdge(kit::View const& view)
{
    return view.isFlipped() ? kit::RectEdge::MaxY : kit::RectEdge::MinY;
}

}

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

kit::rx::ControlEvent<bool> isDarkMode(std::shared_ptr<kit::View> const& view)
{
    auto changes = kit::rx::Observable<bool>::create([weak = std::weak_ptr<kit::View>(view)](kit::rx::Observer<bool> const& observer) {
        auto view = weak.lock();
        if (!view)
            return kit::rx::Disposable();
        auto wasDark = std::make_shared<bool>(view->effectiveAppearance().isDark());
        return view->effectiveAppearanceChanges().subscribe([observer, wasDark](kit::Appearance const& appearance) {
            if (appearance.isDark() == *wasDark)
                return;
            *wasDark = appearance.isDark();
            observer.onNext(*wasDark);
        });
    });
    return kit::rx::ControlEvent<bool>(changes);
}

void presentAsSheet(kit::ViewController& presenter, std::shared_ptr<kit::ViewController> const& controller,
    SheetResizing userResizable, SheetTermination preventsApplicationTermination)
{
    presenter.presentAsSheet(controller);
    auto sheet = controller->view()->window();
    if (!sheet)
        return;
    auto style = sheet->styleMask();
    bool resizable = userResizable == SheetResizing::UserResizable;
    sheet->setStyleMask(resizable ? style | kit::WindowStyleMask::Resizable : style & ~kit::WindowStyleMask::Resizable);
    sheet->setPreventsApplicationTerminationWhenModal(preventsApplicationTermination == SheetTermination::Prevented);
}

bool showFromFixedToolbarButtonFrame(kit::Popover& popover, std::shared_ptr<kit::Button> const& button)
{
    if (!button)
        return false;
    if (button->window()) {
        popover.showRelativeToRect(button->bounds(), button, visualBottomEdge(*button));
        return true;
    }
    for (auto const& window : kit::Application::shared()->windows()) {
        auto frame = window->frameOfToolbarItemView(*button);
        if (!frame)
            continue;
        auto content = window->contentView();
        popover.showRelativeToRect(content->convertRectFromView(*frame, nullptr), content, visualBottomEdge(*content));
        return true;
    }
    return false;
}
