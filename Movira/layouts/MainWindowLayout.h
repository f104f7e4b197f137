#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "Movira/mainwindow/SidebarItem.h"
#include "frameworks/MoviraUI/ActivityType.h"
#include "kit/rx/Create.h"
#include "kit/rx/Observable.h"

namespace kit {
class View;
class ViewController;
}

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

    // The time the layout shows and the kinds of activity counted in it; no time by default.
    using TotalVisibleDuration = std::pair<std::optional<double>, std::set<ActivityType>>;
    virtual kit::rx::Observable<TotalVisibleDuration> totalVisibleDurationObservable() const
    {
        return kit::rx::just(TotalVisibleDuration {});
    }
    // What the window's right sidebar shows for the layout; none collapses it.
    virtual std::shared_ptr<kit::ViewController> rightSidebarViewController() const { return nullptr; }
    // Whether the header offers the entries batch creation would make.
    virtual bool batchCreateTaskPreviewEnabled() const { return false; }
    // A view the header shows beside the range.
    virtual std::shared_ptr<kit::View> layoutAccessoryView() const { return nullptr; }
};
