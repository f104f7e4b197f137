#include "kit/ui/TextFieldEditing.h"

#include <gtest/gtest.h>

#include "kit/foundation/Pasteboard.h"
#include "kit/foundation/UndoManager.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

namespace {

class EditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::Pasteboard::resetForTesting();
        window->contentView()->addSubview(field);
        window->makeKeyAndOrderFront();
        window->makeFirstResponder(field);
    }
    void TearDown() override { kit::Pasteboard::resetForTesting(); }
    bool send(char const* action) { return kit::Application::shared()->sendAction(action, nullptr, nullptr); }

    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::shared_ptr<kit::Window> window = kit::Window::make({ 0, 0, 300, 100 });
    std::shared_ptr<kit::TextField> field = kit::TextField::make("Client A");
};

TEST_F(EditingTest, CopyCutAndPasteGoToTheFocusedFieldThroughTheChain)
{
    EXPECT_TRUE(send("copy:"));
    EXPECT_EQ(kit::Pasteboard::general()->stringForType(kit::kPasteboardTypeString), "Client A");
    EXPECT_TRUE(send("cut:"));
    EXPECT_EQ(field->stringValue(), "");
    kit::Pasteboard::general()->clearContents();
    kit::Pasteboard::general()->setString("Client B", kit::kPasteboardTypeString);
    EXPECT_TRUE(send("paste:"));
    EXPECT_EQ(field->stringValue(), "Client B");
}

TEST_F(EditingTest, ALabelCopiesButNeitherCutsNorPastes)
{
    auto label = kit::Label::make("Read only");
    label->setSelectable(true);
    window->contentView()->addSubview(label);
    window->makeFirstResponder(label);
    send("copy:");
    send("cut:");
    kit::Pasteboard::general()->clearContents();
    kit::Pasteboard::general()->setString("other", kit::kPasteboardTypeString);
    send("paste:");
    EXPECT_EQ(label->stringValue(), "Read only");
}

TEST_F(EditingTest, UndoAndRedoGoToTheWindowsUndoManagerAndAreEnabledOnlyWhenPossible)
{
    auto manager = window->undoManager();
    int value = 0;
    manager->registerUndo([&] { value = 0; });
    value = 1;
    auto menu = kit::Menu::make();
    auto undo = menu->addItem("Undo", "undo:");
    auto redo = menu->addItem("Redo", "redo:");
    menu->update();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_TRUE(send("undo:"));
    EXPECT_EQ(value, 0);
    menu->update();
    EXPECT_FALSE(undo->isEnabled());
}

}
