#pragma once

class MVActivity;

// Slack's window title reads "channel - workspace - Slack" (or with " | "), sometimes with a
// call timer, a marker or an unread count among the parts. This turns the title into the
// activity's path, workspace first, and clears the title so that the path stands in its place.
// A window without a title gets one from its web content first, with advanced accessibility
// switched on so that the content is there to read. Stateless; never instantiated.
class SlackInfoExtractor {
public:
    SlackInfoExtractor() = delete;

    static constexpr auto kPreferredSeparator = " | ";
    static constexpr auto kFallbackSeparator = " - ";
    static constexpr auto kApplicationName = "Slack";
    // Where the web content is hit-tested when the window has no scroll area holding it.
    static constexpr double kWebAreaOffsetX = 10;
    static constexpr double kWebAreaOffsetY = 30;

    static void writeDetailsForActivity(MVActivity& activity);
};
