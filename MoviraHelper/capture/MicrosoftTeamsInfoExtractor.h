#pragma once

class MVActivity;

// Microsoft Teams names what the user looks at in its window title, "Channel (Team) | Microsoft
// Teams" or "Calendar | Microsoft Teams". This turns the first part of the title into the
// activity's path, the team before the channel; no accessibility element is read and the window
// title stays as it is. Stateless; never instantiated.
class MicrosoftTeamsInfoExtractor {
public:
    MicrosoftTeamsInfoExtractor() = delete;

    static constexpr auto kComponentSeparator = " | ";
    static constexpr auto kApplicationName = "Microsoft Teams";

    static void writeDetailsForActivity(MVActivity& activity);
};
