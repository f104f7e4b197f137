#include "kit/ui/PopoverSubstituteWindow.h"

#include <algorithm>

#include "kit/ui/Application.h"
#include "kit/ui/Event.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

namespace kit {

std::shared_ptr<PopoverSubstituteWindow> PopoverSubstituteWindow::make(std::shared_ptr<ViewController> content)
{
    auto window = std::make_shared<PopoverSubstituteWindow>(Rect(0, 0, 0, 0));
    if (content)
        window->setContentViewController(std::move(content));
    return window;
}

PopoverSubstituteWindow::PopoverSubstituteWindow(Rect contentRect)
    : Window(contentRect, WindowStyleMask::Titled | WindowStyleMask::Closable | WindowStyleMask::FullSizeContentView)
{
    setLevel(WindowLevel::Floating);
    setCollectionBehavior(WindowCollectionBehavior::MoveToActiveSpace | WindowCollectionBehavior::FullScreenAuxiliary);
    addAction("cancelOperation:", [this](std::shared_ptr<Object> const&) { close(); });
}

void PopoverSubstituteWindow::present(Focus focus, Placement placement)
{
    if (placement == Placement::Centered) {
        auto screen = Screen::main();
        if (screen) {
            Rect visible = screen->visibleFrame();
            setFrameOrigin({ visible.minX() + (visible.width() - frame().width()) / 2,
                visible.minY() + (visible.height() - frame().height()) / 2 });
        }
    } else {
        Point pointer = Event::mouseLocation();
        auto screen = Screen::containing(pointer);
        if (!screen)
            screen = Screen::main();
        Rect placed { { pointer.x, pointer.y - frame().height() }, frame().size };
        if (screen) {
            Rect visible = screen->visibleFrame();
            placed.origin.x = std::clamp(placed.origin.x, visible.minX(), std::max(visible.minX(), visible.maxX() - placed.width()));
            placed.origin.y = std::clamp(placed.origin.y, visible.minY(), std::max(visible.minY(), visible.maxY() - placed.height()));
        }
        setFrameOrigin(placed.origin);
    }
    if (focus == Focus::Obtain) {
        Application::shared()->activate(true);
        makeKeyAndOrderFront();
    } else {
        orderFront();
    }
}

bool PopoverSubstituteWindow::performKeyEquivalent(Event const& event)
{
    if (Window::performKeyEquivalent(event))
        return true;
    if (event.type() == EventType::KeyDown && event.charactersIgnoringModifiers() == "\x1b") {
        close();
        return true;
    }
    return false;
}

}
