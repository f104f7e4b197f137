// The main window's layouts (the fixed list, the visible ones, selection, hiding, remembering)
// and its key-window tracking.
#include "Movira/mainwindow/MainWindowController.h"

#include "frameworks/MoviraUI/HelperHelper.h"

void MainWindowController::restoreMostRecentLayout() { }
void MainWindowController::rememberCurrentLayout() { }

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

void MainWindowController::selectDetailLayoutWithModeIndex(long) { }
