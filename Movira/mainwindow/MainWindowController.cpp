#include "Movira/mainwindow/MainWindowController.h"

#include "Movira/layouts/MainWindowContentViewController.h"
#include "frameworks/MoviraUI/HelperHelper.h"
#include "kit/ui/Button.h"
#include "kit/ui/DateRangePickerView.h"
#include "kit/ui/Storyboard.h"

void MainWindowController::registerInStoryboard()
{
    kit::Storyboard::registerController(kStoryboardName, kStoryboardIdentifier, [](kit::Storyboard const&) -> std::shared_ptr<kit::Object> {
        return std::make_shared<MainWindowController>(Private(), Origin::Storyboard, nullptr);
    });
}

std::shared_ptr<MainWindowController> MainWindowController::makeWithWindow(std::shared_ptr<kit::Window> window)
{
    return std::make_shared<MainWindowController>(Private(), Origin::Window, std::move(window));
}

MainWindowController::MainWindowController(Private, Origin origin, std::shared_ptr<kit::Window> window)
    : kit::WindowController(std::move(window))
    , m_origin(origin)
{
}

MainWindowController::~MainWindowController() = default;

void MainWindowController::awakeFromNib()
{
    kit::WindowController::awakeFromNib();
}

void MainWindowController::loadWindow()
{
    if (m_origin != Origin::Storyboard)
        return;
    auto window = kit::Window::make({ { 0, 0 }, { 1200, 700 } });
    auto sidebar = SidebarViewController::make();
    auto content = MainWindowContentViewController::make();
    sidebar->setSidebarItem(kit::SplitViewItem::make(std::make_shared<kit::ViewController>(), kit::SplitViewItemBehavior::Sidebar));
    sidebar->setMainItem(kit::SplitViewItem::make(content));
    sidebar->addSplitViewItem(sidebar->sidebarItem());
    sidebar->addSplitViewItem(sidebar->mainItem());
    setWindow(window);
    window->setContentViewController(sidebar);
    window->setDelegate(std::static_pointer_cast<kit::WindowDelegate>(sharedAs<MainWindowController>()));
    m_dateRangePicker = kit::DateRangePickerView::make();
}

void MainWindowController::windowDidLoad()
{
    kit::WindowController::windowDidLoad();
}

void MainWindowController::windowDidBecomeKey(kit::Window&)
{
    if (m_didBecomeKeyBefore)
        return;
    m_didBecomeKeyBefore = true;
    if (isWindowLoaded())
        HelperHelper::sharedInstance()->logLaunchEvents();
}

void MainWindowController::sidebarDidSelectItem(SidebarViewController&, SidebarItem&) { }

void MainWindowController::sidebarRequestsToHideItem(SidebarViewController&, SidebarItem&) { }

std::shared_ptr<MainWindowContentViewController> MainWindowController::mainWindowContentViewController()
{
    auto sidebar = std::dynamic_pointer_cast<SidebarViewController>(contentViewController());
    if (!sidebar || !sidebar->mainItem())
        return nullptr;
    return std::dynamic_pointer_cast<MainWindowContentViewController>(sidebar->mainItem()->viewController());
}

void MainWindowController::selectDetailLayoutWithModeIndex(long) { }

void MainWindowController::editTaskActivity(std::int64_t taskActivityID)
{
    if (auto content = mainWindowContentViewController())
        content->editTaskActivity(taskActivityID, m_addTaskActivityButton);
}
