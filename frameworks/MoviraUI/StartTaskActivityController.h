#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/MoviraUI/StartTaskActivityNotification.h"
#include "frameworks/MoviraUI/TaskActivityDescriptor.h"
#include "kit/foundation/Geometry.h"
#include "kit/ui/Popover.h"

class PotentiallyMutableDatabase;

namespace kit {
class View;
}

// The main program's timer starter: the time-entry editor, set up for starting a timer, in a
// popover next to a row or a button. The main program owns no timer, so Start does not write
// to the database: it sends StartTaskActivityNotification, and the tracker starts the timer.
// Cancel sends nothing. Main thread.
class StartTaskActivityController {
public:
    // Shows the starter relative to `rect` of `view` with the suggested project and title, and
    // gives its popover (the caller keeps it); none when the view is not in a window.
    static std::shared_ptr<kit::Popover> presentForSendingNotification(std::shared_ptr<PotentiallyMutableDatabase> db,
        kit::Rect rect, std::shared_ptr<kit::View> const& view, kit::RectEdge preferredEdge,
        std::optional<std::int64_t> suggestedProjectID, std::optional<std::string> suggestedTitle);

    // The request that starts a timer with the descriptor's title, notes and project.
    static StartTaskActivityNotification requestFor(TaskActivityDescriptor const& descriptor);
    // Posts the request on the distributed centre.
    static void sendStartRequest(TaskActivityDescriptor const& descriptor);
};
