#pragma once

// The tracker's main interface: the application delegate and the status menu, connected. The
// program registers it at start and names it as the application's main interface.
class MainMenuNib {
public:
    MainMenuNib() = delete;

    static constexpr auto kName = "MainMenu";
    // Durations of the pause submenu, in seconds (0: until resumed), as the items' tags.
    static constexpr long kPauseDurations[] = { 300, 900, 1800, 3600, 7200, 14400, 0 };

    static void registerNib();
};
