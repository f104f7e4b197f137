#include "kit/ui/PrintOperation.h"

#include <gtest/gtest.h>


#include "kit/testing/ManualClock.h"
#include "kit/testing/ModalResponder.h"
#include "kit/testing/RecordingPrintRenderer.h"
#include "kit/testing/FileContents.h"
#include "kit/testing/TemporaryHome.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Window.h"

namespace {

using kit::PrintPanelOptions;

class PrintOperationTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    kit::testing::TemporaryHome home;
    kit::testing::ModalResponder responder;
    kit::testing::RecordingPrintRenderer renderer;

    void TearDown() override { kit::PrintInfo::resetSharedForTesting(); }

    static std::shared_ptr<kit::PrintOperation> report()
    {
        kit::PrintJob job;
        job.html = "<title>Hours</title><p>Notes";
        job.title = "Hours";
        return kit::PrintOperation::make(job, kit::PrintInfo::sharedPrintInfo());
    }
};

TEST_F(PrintOperationTest, ThePanelChoosesWhereThePDFGoes)
{
    auto& shared = *kit::PrintInfo::sharedPrintInfo();
    shared.setLeftMargin(30);
    shared.setTopMargin(30);
    shared.setRightMargin(30);
    shared.setBottomMargin(30);
    auto operation = report();
    operation->printPanel().setOptions(operation->printPanel().options() | static_cast<PrintPanelOptions>(0x10c));
    operation->setJobTitle("Weekly hours");
    auto destination = home.root() / "hours.pdf";
    responder.answerPrintPanel(destination);

    auto printed = operation->runOperation();
    ASSERT_TRUE(printed) << printed.error().message;
    EXPECT_TRUE(printed.value());
    ASSERT_EQ(renderer.jobs().size(), 1u);
    auto const& job = renderer.jobs()[0];
    EXPECT_EQ(job.title, "Weekly hours");
    EXPECT_EQ(job.html, "<title>Hours</title><p>Notes");
    EXPECT_EQ(job.leftMargin, 30);
    EXPECT_EQ(job.bottomMargin, 30);
    EXPECT_TRUE(kit::testing::fileContents(destination).starts_with("%PDF"));
    ASSERT_EQ(responder.presentedPrintPanels().size(), 1u);
    EXPECT_EQ(static_cast<long>(responder.presentedPrintPanels()[0].options), 0x10c | 0x1 | 0x2);
    EXPECT_EQ(responder.presentedPrintPanels()[0].jobTitle, "Weekly hours");
    EXPECT_EQ(kit::PrintInfo::sharedPrintInfo()->leftMargin(), 30) << "the shared print info keeps its margins";
}

TEST_F(PrintOperationTest, CancelPrintsNothingAndAFailedRenderIsAnError)
{
    responder.answerPrintPanel(std::nullopt);
    auto cancelled = report()->runOperation();
    ASSERT_TRUE(cancelled);
    EXPECT_FALSE(cancelled.value());
    EXPECT_TRUE(renderer.jobs().empty());

    renderer.failWith("Printing needs WeasyPrint, which cannot be started");
    auto destination = home.root() / "never.pdf";
    responder.answerPrintPanel(destination);
    auto operation = report();
    auto failed = operation->runOperation();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "Printing needs WeasyPrint, which cannot be started");
    EXPECT_FALSE(operation->succeeded());
    EXPECT_FALSE(std::filesystem::exists(destination));
}

TEST_F(PrintOperationTest, AsASheetTheDelegateHearsTheEndOnce)
{
    auto window = kit::Window::make({ 0, 0, 400, 300 });
    auto delegate = std::make_shared<kit::Object>();
    std::vector<bool> outcomes;
    int context = 7;
    void* seenContext = nullptr;
    delegate->addAction(kit::Selector("printOperationDidRun:success:contextInfo:"), [&](std::shared_ptr<kit::Object> const& sender) {
        auto operation = std::dynamic_pointer_cast<kit::PrintOperation>(sender);
        ASSERT_TRUE(operation);
        outcomes.push_back(operation->succeeded());
        seenContext = operation->contextInfo();
    });
    responder.answerPrintPanel(home.root() / "sheet.pdf");
    auto operation = report();
    operation->runOperationModalForWindow(window, delegate, kit::Selector("printOperationDidRun:success:contextInfo:"), &context);
    EXPECT_TRUE(outcomes.empty());
    clock.runUntilIdle();
    EXPECT_EQ(outcomes, std::vector<bool> { true });
    EXPECT_EQ(seenContext, &context);
    EXPECT_TRUE(responder.presentedPrintPanels()[0].asSheet);
    clock.runUntilIdle();
    EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(PrintOperationTest, LandscapeTurnsThePaper)
{
    auto info = kit::PrintInfo::make();
    info->setOrientation(kit::PaperOrientation::Landscape);
    info->setJobSavingURL(home.root() / "landscape.pdf");
    auto operation = kit::PrintOperation::make({}, info);
    operation->setShowsPrintPanel(false);
    ASSERT_TRUE(operation->runOperation());
    ASSERT_EQ(renderer.jobs().size(), 1u);
    EXPECT_EQ(renderer.jobs()[0].paperSize, (kit::Size { 792, 612 }));
    EXPECT_TRUE(std::filesystem::exists(home.root() / "landscape.pdf"));
}

}
