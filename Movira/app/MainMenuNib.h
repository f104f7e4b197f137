#pragma once

// The main program's main interface: it makes the application delegate and connects it to the
// application. The program registers it at start and names it as the application's main
// interface.
class MainMenuNib {
public:
    MainMenuNib() = delete;

    static constexpr auto kName = "MainMenu";

    static void registerNib();
};
