#pragma once

#include <functional>

#include "kit/foundation/Result.h"
#include "kit/foundation/Value.h"

// What a sync writes out and then runs: the activity writer adopts it, so that the sync manager
// knows the writer by these two operations alone. Main thread.
class SyncManagerDataSource {
public:
    virtual ~SyncManagerDataSource() = default;

    // Writes everything recorded so far; the completion runs on the main queue once it is in
    // the database, or has failed.
    virtual void flush(std::function<void(kit::Status)> completion) = 0;
    // Runs the work that follows a sync and hands its result on unchanged, on the main queue.
    virtual void runPostSyncUpdater(std::function<void(kit::Result<kit::Value>)> completion) = 0;
};
