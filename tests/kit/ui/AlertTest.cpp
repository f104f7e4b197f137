#include "kit/ui/Alert.h"

#include <gtest/gtest.h>

#include "kit/testing/ModalResponder.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Button.h"

namespace {

using kit::Alert;
using kit::testing::AlertAnswer;

// The quit question of the tracker: two buttons and a suppression checkbox that starts on.
std::shared_ptr<Alert> quitQuestion()
{
    auto alert = Alert::make();
    alert->setAlertStyle(kit::AlertStyle::Warning);
    alert->setMessageText("Do you really wish to quit the Movira tracker app?");
    alert->setInformativeText("Movira can only track your activities while the tracker app is running.");
    alert->addButton("Keep Tracking");
    alert->addButton("Quit Movira Tracker");
    alert->setShowsSuppressionButton(true);
    alert->suppressionButton()->setState(kit::ControlStateValue::On);
    return alert;
}

TEST(AlertTest, AnAlertWithASuppressionCheckboxIsAnsweredInATest)
{
    kit::testing::UIEnvironment ui;
    kit::testing::ModalResponder modal;
    modal.answer(AlertAnswer::buttonTitled("Quit Movira Tracker").withSuppression(false));

    auto alert = quitQuestion();
    EXPECT_EQ(alert->runModal(), kit::kAlertSecondButtonReturn);
    EXPECT_EQ(alert->suppressionButton()->state(), kit::ControlStateValue::Off);

    auto const& seen = modal.last();
    EXPECT_EQ(seen.messageText, "Do you really wish to quit the Movira tracker app?");
    EXPECT_EQ(seen.buttonTitles, (std::vector<std::string> { "Keep Tracking", "Quit Movira Tracker" }));
    EXPECT_TRUE(seen.showsSuppressionButton);
    EXPECT_TRUE(seen.suppressionInitiallyOn);
    EXPECT_FALSE(seen.suppressionOn);
}

TEST(AlertTest, ButtonsAnswerInTheOrderTheyWereAdded)
{
    kit::testing::UIEnvironment ui;
    kit::testing::ModalResponder modal;
    auto alert = Alert::make();
    for (auto title : { "Save", "Cancel", "Don't Save" })
        alert->addButton(title);
    EXPECT_EQ(alert->buttons()[0]->tag(), 1000);
    EXPECT_EQ(alert->buttons()[2]->tag(), 1002);
    EXPECT_EQ(alert->buttons()[0]->keyEquivalent(), "\r");
    EXPECT_EQ(alert->buttons()[1]->keyEquivalent(), "\x1b");

    for (std::size_t i = 0; i < 3; ++i) {
        modal.answer(AlertAnswer::button(i));
        EXPECT_EQ(alert->runModal(), 1000 + static_cast<long>(i));
    }
}

TEST(AlertTest, LeavingTheCheckboxAloneKeepsItsState)
{
    kit::testing::UIEnvironment ui;
    kit::testing::ModalResponder modal;
    modal.answer(AlertAnswer::button(0));
    auto alert = quitQuestion();
    EXPECT_EQ(alert->runModal(), kit::kAlertFirstButtonReturn);
    EXPECT_EQ(alert->suppressionButton()->state(), kit::ControlStateValue::On);
}

TEST(AlertTest, AnAlertWithoutButtonsGetsOK)
{
    kit::testing::UIEnvironment ui;
    kit::testing::ModalResponder modal;
    modal.setDefaultAnswer(AlertAnswer::button(0));
    auto alert = Alert::make();
    alert->setMessageText("Done");
    EXPECT_EQ(alert->runModal(), kit::kAlertFirstButtonReturn);
    EXPECT_EQ(modal.last().buttonTitles, std::vector<std::string> { "OK" });
}

TEST(AlertTest, RunningAnAlertWithoutAPresenterIsAProgrammingError)
{
    kit::testing::UIEnvironment ui;
    auto alert = Alert::make();
    alert->setMessageText("Would you like to have the Movira tracker app launch automatically at login?");
    EXPECT_DEATH(alert->runModal(), "no alert presenter installed.*launch automatically");
}

TEST(AlertTest, TheResponderPutsBackThePresenterItReplaced)
{
    kit::testing::UIEnvironment ui;
    EXPECT_EQ(Alert::presenter(), nullptr);
    {
        kit::testing::ModalResponder outer;
        auto installed = Alert::presenter();
        {
            kit::testing::ModalResponder inner;
            EXPECT_NE(Alert::presenter(), installed);
        }
        EXPECT_EQ(Alert::presenter(), installed);
    }
    EXPECT_EQ(Alert::presenter(), nullptr);
}

}
