#pragma once

#include <functional>

#include "kit/foundation/Result.h"
#include "kit/foundation/Value.h"

// Work that follows every sync, such as updating the integrations; installed on the activity
// writer by the program. The updater calls the completion once, on any thread, with its
// success value or its error; the writer passes either on unchanged.
class PostSyncUpdater {
public:
    using Completion = std::function<void(kit::Result<kit::Value>)>;

    virtual ~PostSyncUpdater() = default;
    virtual void updateAfterSync(Completion completion) = 0;
};
