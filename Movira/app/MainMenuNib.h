#pragma once

// The main program's main interface: it makes the application delegate and the main menu and
// connects both to the application. The menu holds the application, File, Edit, Window and
// Help menus with the commands the shell answers; the main window adds its own menus. The
// program registers the nib at start and names it as the application's main interface.
class MainMenuNib {
public:
    MainMenuNib() = delete;

    static constexpr auto kName = "MainMenu";

    // Standard actions that the user-interface layer answers along the responder chain: the
    // application quits, windows close and undo, text fields cut, copy and paste.
    static constexpr auto kTerminateAction = "terminate:";
    static constexpr auto kPerformCloseAction = "performClose:";
    static constexpr auto kUndoAction = "undo:";
    static constexpr auto kRedoAction = "redo:";
    static constexpr auto kCutAction = "cut:";
    static constexpr auto kCopyAction = "copy:";
    static constexpr auto kPasteAction = "paste:";

    static void registerNib();
};
