// The main window's content data flow: devices, lists, durations, filters, the timeline
// selection, search, the derived values and the window's title and right sidebar.
#include "Movira/mainwindow/MainWindowController.h"

#include "Movira/layouts/MainWindowContentViewController.h"

void MainWindowController::bindContentDataFlow() { }
void MainWindowController::reloadListsOnAppearanceChange() { }
void MainWindowController::bindTimelineSelection() { }
void MainWindowController::bindSearchText() { }
void MainWindowController::bindSearchAndBatchCreatePreview() { }
void MainWindowController::bindActivityListDerivedValues() { prepareSidebar(); }
void MainWindowController::bindTitleAndRightSidebar() { }

// The content's own binding comes with the data flow; its database link is there from the start,
// for the editors that the timer controls open.
void MainWindowController::bindMainWindowContent()
{
    if (auto content = mainWindowContentViewController())
        content->setDb(m_db);
}
