#pragma once

#include <vector>

#include "frameworks/MoviraDatabase/AppActivity.h"
#include "frameworks/MoviraDatabase/Application.h"

class DatabaseReader;

// An app activity together with its application, as the lists and the timeline show it.
struct AppActivityWithStrings {
    AppActivity activity {};
    Application application {};

    bool operator==(AppActivityWithStrings const&) const = default;

    // As AppActivity::fetchInRange, each with its application, in one read.
    static kit::Result<std::vector<AppActivityWithStrings>> fetchInRange(DatabaseReader const& db, kit::Date from, kit::Date to);
};
