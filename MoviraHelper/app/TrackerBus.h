#pragma once

#include <memory>
#include <vector>

#include "kit/desktop/bus/SingleInstance.h"

// The tracker on the session bus: one tracker per user and data folder, its distributed
// notifications carried to the main program, and its two script commands as methods
// ("PauseTracking" with the seconds, "ResumeTracking").
class TrackerBus {
public:
    TrackerBus() = delete;

    static constexpr auto kPauseTrackingMethod = "PauseTracking";
    static constexpr auto kResumeTrackingMethod = "ResumeTracking";

    static std::vector<kit::BusMethod> scriptMethods();
    // Joins the bus before anything else is set up; a role of HandedOver means another tracker
    // runs for this user and folder, and this one is to exit at once.
    static std::unique_ptr<kit::SingleInstance> start();
};
