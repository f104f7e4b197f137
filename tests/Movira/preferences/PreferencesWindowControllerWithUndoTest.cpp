#include "Movira/preferences/PreferencesWindowControllerWithUndo.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "kit/foundation/UndoManager.h"
#include "tests/Movira/preferences/PreferencesTestEnvironment.h"

namespace {

class PreferencesWindowControllerWithUndoTest : public ::testing::Test {
protected:
    movira_testing::ShellEnvironment environment;
};

TEST_F(PreferencesWindowControllerWithUndoTest, TheWindowUndoesOnTheSharedDatabase)
{
    auto controller = std::make_shared<PreferencesWindowControllerWithUndo>();
    auto window = controller->window();
    ASSERT_TRUE(window);
    window->setDelegate(std::shared_ptr<kit::WindowDelegate>(controller));
    auto expected = DatabaseWrapper::sharedInstance()->db()->undoManager();
    ASSERT_TRUE(expected);
    EXPECT_EQ(controller->windowWillReturnUndoManager(*window), expected);
    EXPECT_EQ(window->undoManager(), expected);
    EXPECT_EQ(window->undoManager(), expected) << "the same one on every request";
}

TEST_F(PreferencesWindowControllerWithUndoTest, WithoutASharedWrapperThereIsNone)
{
    DatabaseWrapper::setSharedInstance(nullptr);
    auto controller = std::make_shared<PreferencesWindowControllerWithUndo>();
    auto window = controller->window();
    EXPECT_EQ(controller->windowWillReturnUndoManager(*window), nullptr);
}

TEST_F(PreferencesWindowControllerWithUndoTest, FromAWindowTheBaseKeepsIt)
{
    auto window = kit::Window::make({ 0, 0, 300, 200 });
    auto controller = std::make_shared<PreferencesWindowControllerWithUndo>(window);
    EXPECT_EQ(controller->window(), window);
    EXPECT_EQ(window->windowController(), controller);
    EXPECT_EQ(std::make_shared<PreferencesWindowControllerWithUndo>(nullptr)->window(), nullptr);
}

}
