#include "kit/foundation/UndoManager.h"

#include "kit/foundation/Fatal.h"

namespace kit {

std::shared_ptr<UndoManager> UndoManager::create()
{
    return std::make_shared<UndoManager>(Private {});
}

void UndoManager::registerUndo(std::function<void()> action)
{
    if (!isUndoRegistrationEnabled() || !action)
        return;
    if (!m_openGroups.empty()) {
        m_openGroups.back().actions.push_back(std::move(action));
        return;
    }
    if (m_replayGroup) {
        m_replayGroup->actions.push_back(std::move(action));
        return;
    }
    // A new step of its own: whatever was undone can no longer be redone.
    m_redoStack.clear();
    Group group;
    group.actions.push_back(std::move(action));
    push(m_undoStack, std::move(group));
}

void UndoManager::registerUndo(std::string actionName, std::function<void()> action)
{
    if (!isUndoRegistrationEnabled() || !action)
        return;
    registerUndo(std::move(action));
    setActionName(std::move(actionName));
}

void UndoManager::setActionName(std::string name)
{
    if (!m_openGroups.empty()) {
        m_openGroups.front().name = std::move(name);
        return;
    }
    if (m_replayGroup) {
        m_replayGroup->name = std::move(name);
        return;
    }
    if (!m_undoStack.empty())
        m_undoStack.back().name = std::move(name);
}

void UndoManager::beginUndoGrouping()
{
    m_openGroups.emplace_back();
}

void UndoManager::endUndoGrouping()
{
    KIT_ASSERT(!m_openGroups.empty(), "endUndoGrouping without beginUndoGrouping");
    Group group = std::move(m_openGroups.back());
    m_openGroups.pop_back();
    if (!m_openGroups.empty()) {
        auto& parent = m_openGroups.back();
        for (auto& action : group.actions)
            parent.actions.push_back(std::move(action));
        if (parent.name.empty())
            parent.name = std::move(group.name);
        return;
    }
    if (group.actions.empty())
        return;
    if (m_replayGroup) {
        for (auto& action : group.actions)
            m_replayGroup->actions.push_back(std::move(action));
        if (!group.name.empty())
            m_replayGroup->name = std::move(group.name);
        return;
    }
    m_redoStack.clear();
    push(m_undoStack, std::move(group));
}

bool UndoManager::canUndo() const
{
    return !m_undoStack.empty();
}

bool UndoManager::canRedo() const
{
    return !m_redoStack.empty();
}

void UndoManager::undo()
{
    replay(m_undoStack, m_redoStack, Mode::Undoing);
}

void UndoManager::redo()
{
    replay(m_redoStack, m_undoStack, Mode::Redoing);
}

void UndoManager::replay(std::vector<Group>& from, std::vector<Group>& to, Mode mode)
{
    KIT_ASSERT(m_openGroups.empty(), "undo or redo with an undo group still open");
    KIT_ASSERT(m_mode == Mode::Normal, "undo or redo from inside an undo or redo");
    if (from.empty())
        return;
    Group group = std::move(from.back());
    from.pop_back();

    m_mode = mode;
    m_replayGroup = std::make_unique<Group>();
    m_replayGroup->name = group.name;
    for (auto action = group.actions.rbegin(); action != group.actions.rend(); ++action)
        (*action)();
    auto recorded = std::move(m_replayGroup);
    m_mode = Mode::Normal;

    if (!recorded->actions.empty())
        push(to, std::move(*recorded));
}

std::string UndoManager::undoActionName() const
{
    return m_undoStack.empty() ? std::string() : m_undoStack.back().name;
}

std::string UndoManager::redoActionName() const
{
    return m_redoStack.empty() ? std::string() : m_redoStack.back().name;
}

void UndoManager::disableUndoRegistration()
{
    ++m_disabledCount;
}

void UndoManager::enableUndoRegistration()
{
    KIT_ASSERT(m_disabledCount > 0, "enableUndoRegistration without disableUndoRegistration");
    --m_disabledCount;
}

void UndoManager::removeAllActions()
{
    m_undoStack.clear();
    m_redoStack.clear();
    for (auto& group : m_openGroups)
        group.actions.clear();
    m_disabledCount = 0;
}

void UndoManager::setLevelsOfUndo(std::size_t levels)
{
    m_levels = levels;
    trim(m_undoStack);
    trim(m_redoStack);
}

void UndoManager::push(std::vector<Group>& stack, Group group)
{
    stack.push_back(std::move(group));
    trim(stack);
}

void UndoManager::trim(std::vector<Group>& stack)
{
    if (m_levels == 0 || stack.size() <= m_levels)
        return;
    stack.erase(stack.begin(), stack.begin() + static_cast<std::ptrdiff_t>(stack.size() - m_levels));
}

}
