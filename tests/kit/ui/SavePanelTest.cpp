#include "kit/ui/SavePanel.h"

#include <gtest/gtest.h>

#include "kit/testing/ManualClock.h"
#include "kit/testing/ModalResponder.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Window.h"

namespace {

class SavePanelTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    kit::testing::ModalResponder responder;

    static std::shared_ptr<kit::SavePanel> reportPanel()
    {
        auto panel = kit::SavePanel::make();
        panel->setNameFieldStringValue("Weekly report.csv");
        panel->setDirectoryURL("/home/user/Documents");
        return panel;
    }
};

TEST_F(SavePanelTest, ASheetReturnsAtOnceAndCompletesOnceWithThePath)
{
    auto window = kit::Window::make({ 0, 0, 400, 300 });
    auto panel = reportPanel();
    responder.answerSavePanel("/tmp/out/Weekly report.csv");
    std::vector<kit::ModalResponse> responses;
    panel->beginSheetModalForWindow(window, [&](kit::ModalResponse response) { responses.push_back(response); });
    EXPECT_TRUE(responses.empty()) << "the sheet is answered later";
    EXPECT_TRUE(responder.presentedSavePanels().empty());

    clock.runUntilIdle();
    EXPECT_EQ(responses, (std::vector<kit::ModalResponse> { kit::kModalResponseOK }));
    EXPECT_EQ(panel->url(), std::filesystem::path("/tmp/out/Weekly report.csv"));
    ASSERT_EQ(responder.presentedSavePanels().size(), 1u);
    EXPECT_EQ(responder.presentedSavePanels()[0].nameFieldStringValue, "Weekly report.csv");
    EXPECT_TRUE(responder.presentedSavePanels()[0].asSheet);
    clock.runUntilIdle();
    EXPECT_EQ(responses.size(), 1u);
}

TEST_F(SavePanelTest, ASheetWaitsForTheSheetBeforeIt)
{
    auto window = kit::Window::make({ 0, 0, 400, 300 });
    auto alert = kit::Alert::make();
    alert->setMessageText("Export?");
    alert->addButton("Export");
    responder.answer(kit::testing::AlertAnswer::button(0));
    responder.answerSavePanel("report.csv");
    std::vector<std::string> order;
    alert->beginSheetModal(window, [&](kit::ModalResponse) { order.push_back("alert"); });
    auto panel = reportPanel();
    panel->beginSheetModalForWindow(window, [&](kit::ModalResponse response) {
        order.push_back(response == kit::kModalResponseOK ? "saved" : "cancelled");
    });
    EXPECT_EQ(panel->sheetParent(), window) << "waiting, the panel already belongs to the window";
    clock.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string> { "alert", "saved" }));
    EXPECT_EQ(panel->url(), std::filesystem::path("/home/user/Documents/report.csv"));
    EXPECT_EQ(window->attachedSheet(), nullptr);
    EXPECT_EQ(panel->sheetParent(), nullptr);
}

TEST_F(SavePanelTest, CancelLeavesNoPath)
{
    auto panel = reportPanel();
    responder.answerSavePanel(std::nullopt);
    EXPECT_EQ(panel->runModal(), kit::kModalResponseCancel);
    EXPECT_EQ(panel->url(), std::nullopt);
    EXPECT_FALSE(responder.presentedSavePanels()[0].asSheet);
}

TEST_F(SavePanelTest, ChosenNamesLandInTheFolderWithAnAllowedExtension)
{
    struct Case {
        char const* name;
        std::vector<std::string> allowed;
        std::filesystem::path answer;
        std::filesystem::path expected;
    };
    Case const cases[] = {
        { "a name alone goes into the folder", {}, "report.csv", "/home/user/Documents/report.csv" },
        { "an absolute path stays", {}, "/srv/report.csv", "/srv/report.csv" },
        { "a missing allowed extension is added", { "xlsx" }, "report", "/home/user/Documents/report.xlsx" },
        { "another extension gets the allowed one after it", { "xlsx", "csv" }, "report.txt", "/home/user/Documents/report.txt.xlsx" },
        { "an allowed extension stays", { "xlsx", "csv" }, "report.csv", "/home/user/Documents/report.csv" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto panel = reportPanel();
        panel->setAllowedFileTypes(c.allowed);
        responder.answerSavePanel(c.answer);
        EXPECT_EQ(panel->runModal(), kit::kModalResponseOK);
        EXPECT_EQ(panel->url(), c.expected);
    }
}

}
