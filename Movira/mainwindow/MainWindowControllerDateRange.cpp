// The main window's date range: the picker's hour shift, the first range, the range streams,
// presets and steps.
#include "Movira/mainwindow/MainWindowController.h"

void MainWindowController::bindHourShift() { }
void MainWindowController::bindDateRange() { }
void MainWindowController::bindSelectedDateRangeHolder() { }
