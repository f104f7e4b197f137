#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/desktop/bus/SingleInstance.h"

// The main program on the session bus: one instance per user and data folder, to which a later
// launch hands its URLs and files; its distributed notifications carried to the tracker; and its
// scripting as methods: "GetURL" with the URL, and the two properties of the selection.
// On a simulated desktop a test in another process also reads and clicks the main window's
// timer button, as a user would, to see the two programs meet over the timer.
class MainProgramBus {
public:
    MainProgramBus() = delete;

    static constexpr auto kGetURLMethod = "GetURL";
    static constexpr auto kTitleOfCurrentSelectionMethod = "TitleOfCurrentSelection";
    static constexpr auto kLinkToCurrentSelectionMethod = "LinkToCurrentSelection";
    // Offered on a simulated desktop only: the timer button as describe() writes it, with its
    // action ("Button \"Start Timer\" image=clock.badge.play action=startTaskActivity:"), and a
    // click on it.
    static constexpr auto kDescribeTimerButtonMethod = "DescribeTimerButton";
    static constexpr auto kClickTimerButtonMethod = "ClickTimerButton";

    enum class Desktop { Live, Simulated };

    static std::vector<kit::BusMethod> scriptMethods(Desktop desktop = Desktop::Live);
    // Joins the bus with what this launch was asked to open; a role of HandedOver means the
    // running instance has them and this launch is to exit.
    static std::unique_ptr<kit::SingleInstance> start(std::vector<std::string> const& urls, std::vector<std::string> const& files,
        Desktop desktop = Desktop::Live);
};
