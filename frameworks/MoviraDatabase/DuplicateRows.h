#pragma once

#include "frameworks/MoviraDatabase/AppActivity.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "kit/foundation/Result.h"

class DatabaseReader;

// The lookups with which an import skips rows the database already holds, so that importing
// the same backup twice adds nothing.
namespace DuplicateRows {

// An activity with the same start, end, application and window title.
kit::Result<bool> containsAppActivity(DatabaseReader const& db, AppActivity const& activity);
// A time entry, not deleted, with the same start, end and title.
kit::Result<bool> containsTaskActivity(DatabaseReader const& db, TaskActivity const& entry);

}
