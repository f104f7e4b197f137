#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"

class DatabaseReader;

// One span of time spent in one application, as the tracker recorded it: the window title, the
// open document or web page, the application-specific path components (outermost first), and
// whether the window was private or full screen.
struct AppActivity {
    static constexpr auto kDidChangePropertiesNotification = "AppActivity.DidChangePropertiesNotification";

    std::int64_t id = 0;
    kit::Date start {};
    kit::Date end {};
    std::int64_t applicationID = 0;
    std::optional<std::string> windowTitle {};
    std::optional<std::string> documentPath {};
    std::optional<std::string> documentTitle {};
    std::optional<std::string> url {};
    std::vector<std::string> pathComponents {};
    bool isPrivate = false;
    bool isFullscreen = false;
    std::optional<std::int64_t> deviceID {};
    std::optional<std::int64_t> projectID {};

    double duration() const { return end.timeIntervalSince(start); }
    bool operator==(AppActivity const&) const = default;

    // The activities that overlap [from, to): they start before `to` and end after `from`; an
    // activity without length counts when it lies in the range. Ordered by start, then id.
    static kit::Result<std::vector<AppActivity>> fetchInRange(DatabaseReader const& db, kit::Date from, kit::Date to);
    // The time spent in each application within [from, to), each activity counted only for its
    // part inside the range; by application id.
    static kit::Result<std::vector<std::pair<std::int64_t, double>>> totalDurationsByApplication(DatabaseReader const& db,
        kit::Date from, kit::Date to);
    // How many activities are stored.
    static kit::Result<std::int64_t> count(DatabaseReader const& db);

    // Mutations of these entities (EntityMutation.h).
    struct SetProjectID;
};
