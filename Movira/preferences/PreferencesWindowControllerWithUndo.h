#pragma once

#include <memory>

#include "kit/ui/PreferencesWindowController.h"
#include "kit/ui/Window.h"

// The main program's preferences window. As its window's delegate it hands the window the
// shared database's undo manager, so Undo and Redo there undo changes to the database.
class PreferencesWindowControllerWithUndo : public kit::PreferencesWindowController, public kit::WindowDelegate {
public:
    PreferencesWindowControllerWithUndo() = default;
    explicit PreferencesWindowControllerWithUndo(std::shared_ptr<kit::Window> window) : PreferencesWindowController(std::move(window)) { }

    // The shared database's undo manager; none without a shared database wrapper.
    std::shared_ptr<kit::UndoManager> windowWillReturnUndoManager(kit::Window&) override;
};
