#pragma once

#include <optional>
#include <string>

// The status item as the status-item text provider drives it: redraw its text and image, and
// show or hide the sync status line. Main thread.
class StatusItemPresenter {
public:
    virtual ~StatusItemPresenter() = default;
    virtual void updateStatusItemProperties() = 0;
    // None hides the line.
    virtual void updateSyncStatusItemWithTitle(std::optional<std::string> const& title) = 0;
};
