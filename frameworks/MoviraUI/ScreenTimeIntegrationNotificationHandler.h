#pragma once

#include <string>

// The Screen Time integration's notifications: each opens presentScreenTimeURL, which the main
// program answers by showing today in its Details layout.
class ScreenTimeIntegrationNotificationHandler {
public:
    static constexpr auto kPresentScreenTimeURL = "movira2://presentScreenTime";
    static std::string presentScreenTimeURL() { return kPresentScreenTimeURL; }
};
