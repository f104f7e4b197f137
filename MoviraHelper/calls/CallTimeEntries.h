#pragma once

#include <memory>
#include <string>

#include "MoviraHelper/calls/CallRecords.h"
#include "frameworks/MoviraUI/TaskActivityDescriptor.h"

class AddOrEditTaskActivityController;

// Turns an ended call into a time entry through the editor: opened in a window of its own,
// pre-filled with the call's span and title, the call's provenance and the project earlier
// entries of the same meeting suggest. The user's Save creates the entry asynchronously. Each
// editor keeps its own copy of the call, so it does not follow later changes. Main thread.
class CallTimeEntries {
public:
    CallTimeEntries() = delete;

    static constexpr auto kCreateTaskStartedEvent = "RunningCallDetector.createTask.started";
    static constexpr auto kCreateTaskSavedEvent = "RunningCallDetector.createTask.saved";

    // What the entry records of the call it came from.
    static TaskActivityDescriptor::ProvenanceMetadata provenanceForCall(CallMetadata const& metadata);

    // Opens the pre-filled editor and gives it; none (and nothing is reported) when the call
    // has no title, as a call that does not count has none, or when there is no database.
    static std::shared_ptr<AddOrEditTaskActivityController> createTaskForCall(CallProperties const& call,
        std::string const& bundleIdentifier);

    // "bundleIdentifier", "effectiveServiceName" and the rounded "duration" of a call.
    static kit::Value::Dictionary eventAttributes(CallProperties const& call, std::string const& bundleIdentifier);
};
