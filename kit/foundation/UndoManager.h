#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

// The undo and redo stacks of a document or a database. Each undo step is a group of closures,
// run last-registered-first when the step is undone. What the closures register while a step is
// undone becomes the matching redo step (and the other way round), so an action that registers
// its own inverse gets redo for free. A registration outside an explicit group is a step of its
// own; nested groups join their parent's step. Empty groups leave no step. Main thread only.
class UndoManager {
public:
    static std::shared_ptr<UndoManager> create();

    struct Private {
        explicit Private() = default;
    };
    explicit UndoManager(Private) { }

    // Ignored while registration is disabled.
    void registerUndo(std::function<void()> action);
    void registerUndo(std::string actionName, std::function<void()> action);
    // Names the step being recorded (the open group, or the step that an undo or redo is
    // building), else the step on top of the undo stack.
    void setActionName(std::string name);

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const { return static_cast<int>(m_openGroups.size()); }

    bool canUndo() const;
    bool canRedo() const;
    // Undoing or redoing with a group open, or from inside an undo or redo, is a programming error.
    void undo();
    void redo();
    bool isUndoing() const { return m_mode == Mode::Undoing; }
    bool isRedoing() const { return m_mode == Mode::Redoing; }

    // The name of the step that undo() or redo() would take back; "" when it has none.
    std::string undoActionName() const;
    std::string redoActionName() const;

    // Nested: each disable needs its enable.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return m_disabledCount == 0; }

    // Clears both stacks and enables registration again.
    void removeAllActions();

    // How many steps each stack keeps (the oldest go first); 0 keeps them all.
    void setLevelsOfUndo(std::size_t levels);
    std::size_t levelsOfUndo() const { return m_levels; }

    std::size_t undoCount() const { return m_undoStack.size(); }
    std::size_t redoCount() const { return m_redoStack.size(); }

private:
    struct Group {
        std::string name;
        std::vector<std::function<void()>> actions;
    };
    enum class Mode { Normal, Undoing, Redoing };

    void push(std::vector<Group>& stack, Group group);
    void trim(std::vector<Group>& stack);
    void replay(std::vector<Group>& from, std::vector<Group>& to, Mode mode);

    std::vector<Group> m_undoStack;
    std::vector<Group> m_redoStack;
    std::vector<Group> m_openGroups;
    // The step an undo or redo is recording into.
    std::unique_ptr<Group> m_replayGroup;
    Mode m_mode = Mode::Normal;
    int m_disabledCount = 0;
    std::size_t m_levels = 0;
};

}
