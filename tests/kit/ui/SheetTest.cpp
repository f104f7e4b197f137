#include <gtest/gtest.h>

#include <vector>

#include "kit/testing/ManualClock.h"
#include "kit/testing/ModalResponder.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Alert.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace {

class SheetTest : public ::testing::Test {
protected:
    std::shared_ptr<kit::Alert> alert(std::string message)
    {
        auto a = kit::Alert::make();
        a->setMessageText(std::move(message));
        a->addButton("Delete");
        a->addButton("Cancel");
        return a;
    }

    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    kit::testing::ModalResponder responder;
    std::shared_ptr<kit::Window> window = kit::Window::make({ 100, 100, 500, 400 });
};

TEST_F(SheetTest, AnAlertSheetAnswersOnceAfterTheCallHasReturnedAndASecondWaits)
{
    responder.answer(kit::testing::AlertAnswer::buttonTitled("Cancel"));
    responder.answer(kit::testing::AlertAnswer::button(0));
    std::vector<std::string> log;
    window->makeKeyAndOrderFront();

    alert("First")->beginSheetModal(window, [&](kit::ModalResponse r) { log.push_back("first " + std::to_string(r)); });
    alert("Second")->beginSheetModal(window, [&](kit::ModalResponse r) { log.push_back("second " + std::to_string(r)); });
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(responder.count(), 0u);
    ASSERT_TRUE(window->attachedSheet());
    EXPECT_EQ(window->attachedSheet()->title(), "First");
    EXPECT_EQ(window->pendingSheetCount(), 1u);

    clock.runUntilIdle();

    EXPECT_EQ(log, (std::vector<std::string> { "first 1001", "second 1000" }));
    ASSERT_EQ(responder.count(), 2u);
    EXPECT_EQ(responder.presented()[0].messageText, "First");
    EXPECT_FALSE(window->attachedSheet());
    clock.runUntilIdle();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(SheetTest, AWindowSheetEndsWithTheResponseItIsGiven)
{
    auto sheet = kit::Window::make({ 0, 0, 200, 100 });
    sheet->setTitle("Rename");
    std::vector<kit::ModalResponse> responses;
    window->beginSheet(sheet, [&](kit::ModalResponse r) { responses.push_back(r); });
    clock.runUntilIdle();
    // No answer queued: the sheet waits for its own buttons.
    EXPECT_TRUE(responses.empty());
    EXPECT_EQ(responder.presentedSheets(), (std::vector<std::string> { "Rename" }));
    EXPECT_EQ(sheet->sheetParent(), window);

    window->endSheet(sheet, kit::kModalResponseOK);
    window->endSheet(sheet, kit::kModalResponseCancel);
    EXPECT_EQ(responses, (std::vector<kit::ModalResponse> { kit::kModalResponseOK }));
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(SheetTest, AViewControllerSheetIsAnsweredByTheResponderAndForgetsItsPresenter)
{
    auto presenter = std::make_shared<kit::ViewController>();
    window->setContentViewController(presenter);
    auto child = std::make_shared<kit::ViewController>();
    child->setTitle("Details");
    child->setPreferredContentSize({ 300, 200 });
    responder.answerSheet(kit::kModalResponseOK);

    presenter->presentAsSheet(child);
    EXPECT_EQ(child->presentingViewController(), presenter);
    EXPECT_EQ(window->attachedSheet()->frame().size, (kit::Size { 300, 228 }));

    clock.runUntilIdle();
    EXPECT_FALSE(window->attachedSheet());
    EXPECT_FALSE(child->presentingViewController());
    EXPECT_TRUE(presenter->presentedViewControllers().empty());
}

}
