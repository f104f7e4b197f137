#pragma once

#include <memory>
#include <string>

#include "Movira/mainwindow/SidebarItem.h"

// What a layout tells the content controller that shows it.
class MainWindowLayoutDelegate {
public:
    virtual ~MainWindowLayoutDelegate() = default;
    virtual void detailedIdentifierDidChange() = 0;
};

// One screen of the main window, as the sidebar lists it and the content controller shows it.
class MainWindowLayout : public SidebarItem {
public:
    // Names the screen and its sub-mode, for the measurement of time on screen.
    virtual std::string detailedIdentifier() const = 0;
    // The layout's type name; stored in the list of hidden layouts.
    virtual std::string layoutIdentifier() const = 0;
    virtual bool mayShowTimeline() const = 0;

    virtual std::shared_ptr<MainWindowLayoutDelegate> delegate() const = 0;
    virtual void setDelegate(std::weak_ptr<MainWindowLayoutDelegate> delegate) = 0;

    virtual void activateLayout() = 0;
    virtual void deactivateLayout() = 0;
};
