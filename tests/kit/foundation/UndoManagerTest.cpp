#include "kit/foundation/UndoManager.h"

#include <gtest/gtest.h>

#include <algorithm>

using kit::UndoManager;

namespace {

// A list whose changes register their own inverse, as a document model does.
class Items {
public:
    explicit Items(std::shared_ptr<UndoManager> undoManager) : m_undoManager(std::move(undoManager)) { }

    void add(std::string item)
    {
        m_items.push_back(item);
        m_log.push_back("+" + item);
        m_undoManager->registerUndo([this, item] { remove(item); });
    }
    void remove(std::string const& item)
    {
        m_items.erase(std::find(m_items.begin(), m_items.end(), item));
        m_log.push_back("-" + item);
        m_undoManager->registerUndo([this, item] { add(item); });
    }

    std::string text() const
    {
        std::string out;
        for (auto const& item : m_items)
            out += item;
        return out;
    }
    std::vector<std::string> takeLog() { return std::exchange(m_log, {}); }

private:
    std::shared_ptr<UndoManager> m_undoManager;
    std::vector<std::string> m_items;
    std::vector<std::string> m_log;
};

class UndoManagerTest : public ::testing::Test {
protected:
    std::shared_ptr<UndoManager> m_undo = UndoManager::create();
    Items m_items { m_undo };
};

using Log = std::vector<std::string>;

}

TEST_F(UndoManagerTest, UndoRegistersRedoAndRedoRegistersUndo)
{
    EXPECT_FALSE(m_undo->canUndo());
    m_items.add("A");
    m_undo->setActionName("Add A");
    m_items.add("B");
    m_undo->setActionName("Add B");
    EXPECT_EQ(m_undo->undoCount(), 2u);
    EXPECT_EQ(m_undo->undoActionName(), "Add B");

    m_undo->undo();
    EXPECT_EQ(m_items.text(), "A");
    EXPECT_TRUE(m_undo->canRedo());
    EXPECT_EQ(m_undo->redoActionName(), "Add B");
    EXPECT_EQ(m_undo->undoActionName(), "Add A");

    m_undo->redo();
    EXPECT_EQ(m_items.text(), "AB");
    EXPECT_FALSE(m_undo->canRedo());
    EXPECT_EQ(m_undo->undoActionName(), "Add B");

    m_undo->undo();
    m_undo->undo();
    EXPECT_EQ(m_items.text(), "");
    EXPECT_FALSE(m_undo->canUndo());
    EXPECT_EQ(m_undo->redoCount(), 2u);
    m_undo->redo();
    m_undo->redo();
    EXPECT_EQ(m_items.text(), "AB");
    // Nothing left to redo: a further redo does nothing.
    m_undo->redo();
    EXPECT_EQ(m_items.text(), "AB");
}

TEST_F(UndoManagerTest, NestedGroupsAreOneStepUndoneInReverse)
{
    m_undo->beginUndoGrouping();
    m_items.add("A");
    m_items.add("B");
    m_undo->beginUndoGrouping();
    EXPECT_EQ(m_undo->groupingLevel(), 2);
    m_items.add("C");
    m_undo->setActionName("Add Three");
    m_undo->endUndoGrouping();
    m_undo->endUndoGrouping();
    EXPECT_EQ(m_undo->groupingLevel(), 0);
    EXPECT_EQ(m_undo->undoCount(), 1u);
    EXPECT_EQ(m_undo->undoActionName(), "Add Three");
    m_items.takeLog();

    m_undo->undo();
    EXPECT_EQ(m_items.text(), "");
    EXPECT_EQ(m_items.takeLog(), (Log { "-C", "-B", "-A" }));
    EXPECT_EQ(m_undo->redoCount(), 1u);
    EXPECT_EQ(m_undo->redoActionName(), "Add Three");

    m_undo->redo();
    EXPECT_EQ(m_items.text(), "ABC");
    EXPECT_EQ(m_items.takeLog(), (Log { "+A", "+B", "+C" }));
    EXPECT_EQ(m_undo->undoCount(), 1u);
}

TEST_F(UndoManagerTest, ANewStepClearsRedoButEmptyGroupsLeaveNoStep)
{
    m_items.add("A");
    m_undo->undo();
    EXPECT_TRUE(m_undo->canRedo());

    m_undo->beginUndoGrouping();
    m_undo->endUndoGrouping();
    EXPECT_TRUE(m_undo->canRedo());
    EXPECT_FALSE(m_undo->canUndo());

    m_items.add("B");
    EXPECT_FALSE(m_undo->canRedo());
    EXPECT_EQ(m_undo->undoCount(), 1u);
}

TEST_F(UndoManagerTest, DisabledRegistrationIsNested)
{
    m_undo->disableUndoRegistration();
    m_undo->disableUndoRegistration();
    m_items.add("A");
    m_undo->enableUndoRegistration();
    EXPECT_FALSE(m_undo->isUndoRegistrationEnabled());
    m_items.add("B");
    m_undo->enableUndoRegistration();
    EXPECT_TRUE(m_undo->isUndoRegistrationEnabled());
    EXPECT_FALSE(m_undo->canUndo());

    m_items.add("C");
    EXPECT_EQ(m_undo->undoCount(), 1u);

    // An undo while registration is off leaves nothing to redo.
    m_undo->disableUndoRegistration();
    m_undo->undo();
    EXPECT_EQ(m_items.text(), "AB");
    EXPECT_FALSE(m_undo->canRedo());
}

TEST_F(UndoManagerTest, LevelsKeepTheNewestSteps)
{
    m_undo->setLevelsOfUndo(3);
    for (auto item : { "A", "B", "C", "D", "E" })
        m_items.add(item);
    EXPECT_EQ(m_undo->undoCount(), 3u);
    while (m_undo->canUndo())
        m_undo->undo();
    EXPECT_EQ(m_items.text(), "AB");
    EXPECT_EQ(m_undo->redoCount(), 3u);

    m_undo->setLevelsOfUndo(1);
    EXPECT_EQ(m_undo->redoCount(), 1u);
    m_undo->redo();
    EXPECT_EQ(m_items.text(), "ABC");
}

TEST_F(UndoManagerTest, RemoveAllActionsClearsAndEnables)
{
    m_items.add("A");
    m_items.add("B");
    m_undo->undo();
    m_undo->disableUndoRegistration();
    m_undo->removeAllActions();
    EXPECT_FALSE(m_undo->canUndo());
    EXPECT_FALSE(m_undo->canRedo());
    EXPECT_EQ(m_undo->undoActionName(), "");
    EXPECT_TRUE(m_undo->isUndoRegistrationEnabled());
    m_items.add("C");
    EXPECT_TRUE(m_undo->canUndo());
}

TEST_F(UndoManagerTest, NamedRegistrationAndStateWhileUndoing)
{
    bool sawUndoing = false;
    bool sawRedoing = false;
    std::function<void()> toggle;
    toggle = [&] {
        if (m_undo->isUndoing())
            sawUndoing = true;
        if (m_undo->isRedoing())
            sawRedoing = true;
        m_undo->registerUndo("Toggle", toggle);
    };
    m_undo->registerUndo("Toggle", toggle);
    EXPECT_EQ(m_undo->undoActionName(), "Toggle");
    m_undo->undo();
    EXPECT_TRUE(sawUndoing);
    EXPECT_FALSE(m_undo->isUndoing());
    EXPECT_EQ(m_undo->redoActionName(), "Toggle");
    m_undo->redo();
    EXPECT_TRUE(sawRedoing);
    EXPECT_EQ(m_undo->undoActionName(), "Toggle");
}

TEST_F(UndoManagerTest, MisuseIsAProgrammingError)
{
    EXPECT_DEATH(m_undo->endUndoGrouping(), "endUndoGrouping without beginUndoGrouping");
    EXPECT_DEATH(
        {
            m_items.add("A");
            m_undo->beginUndoGrouping();
            m_undo->undo();
        },
        "undo group still open");
    EXPECT_DEATH(m_undo->enableUndoRegistration(), "without disableUndoRegistration");
}
