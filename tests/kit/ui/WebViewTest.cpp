#include "kit/ui/WebView.h"

#include <gtest/gtest.h>

#include "kit/testing/FileContents.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/ModalResponder.h"
#include "kit/testing/TemporaryHome.h"
#include "kit/testing/UIEnvironment.h"

namespace {

class RecordingLoadDelegate : public kit::WebFrameLoadDelegate {
public:
    std::vector<std::string> events;
    void webViewDidFinishLoadForFrame(kit::WebView& view, kit::WebFrame& frame) override
    {
        bool isMain = &frame == view.mainFrame().get();
        events.push_back(isMain ? "main \"" + frame.title() + "\"" : "sub " + frame.name());
    }
    void webViewDidFailLoadForFrame(kit::WebView&, kit::WebFrame&, kit::Error const& error) override
    {
        events.push_back("failed: " + error.message);
    }
};

constexpr auto kReport = R"(<!DOCTYPE html>
<html><head><title>  Weekly
  report </title></head>
<body><h1>Hours</h1><iframe name="chart" src="https://example.com/chart"></iframe>
<p>Notes &amp; more<frame name="legacy"></body></html>)";

class WebViewTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::shared_ptr<RecordingLoadDelegate> delegate = std::make_shared<RecordingLoadDelegate>();
    std::shared_ptr<kit::WebView> view = kit::WebView::make();

    void SetUp() override { view->setFrameLoadDelegate(delegate); }
};

TEST_F(WebViewTest, SubFramesFinishBeforeTheMainFrameOnTheRunLoop)
{
    view->mainFrame()->loadData(kReport, "text/html", "utf-8");
    EXPECT_TRUE(delegate->events.empty());
    clock.runUntilIdle();
    EXPECT_EQ(delegate->events, (std::vector<std::string> { "sub chart", "sub legacy", "main \"Weekly report\"" }));
    EXPECT_EQ(view->mainFrameTitle(), "Weekly report");
    ASSERT_EQ(view->mainFrame()->childFrames().size(), 2u);
    EXPECT_EQ(view->mainFrame()->childFrames()[0]->parentFrame(), view->mainFrame());
    EXPECT_FALSE(view->mainFrame()->childFrames()[0]->documentData()) << "sub-frames load nothing";
}

TEST_F(WebViewTest, AReplacedOrClosedLoadReportsNothing)
{
    view->mainFrame()->loadData("<title>First</title>", "text/html", "utf-8");
    view->mainFrame()->loadData("<title>Second</title>", "text/html", "utf-8");
    clock.runUntilIdle();
    EXPECT_EQ(delegate->events, (std::vector<std::string> { "main \"Second\"" }));

    view->mainFrame()->loadData("<title>Third</title>", "text/html", "utf-8");
    view->close();
    clock.runUntilIdle();
    EXPECT_EQ(delegate->events.size(), 1u);
}

TEST_F(WebViewTest, BadDocumentsFailOrAreRepaired)
{
    struct Case {
        char const* name;
        char const* data;
        char const* mime;
        char const* encoding;
        std::string event;
    };
    Case const cases[] = {
        { "not HTML", "{}", "application/json", "utf-8", "failed: Cannot show a document of type \"application/json\"" },
        { "unknown encoding", "<p>x", "text/html", "klingon-8", "failed: Unknown text encoding \"klingon-8\"" },
        { "broken markup", "<title>Half</title><p><b>open <i>tags", "text/html", "utf-8", "main \"Half\"" },
        { "no title", "<p>hello", "TEXT/HTML", "utf-8", "main \"\"" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->events.clear();
        view->mainFrame()->loadData(c.data, c.mime, c.encoding);
        clock.runUntilIdle();
        EXPECT_EQ(delegate->events, std::vector<std::string> { c.event });
    }
}

TEST_F(WebViewTest, TheFrameViewMakesAPrintOperationOfItsDocument)
{
    EXPECT_EQ(view->mainFrame()->frameView()->printOperationWithPrintInfo(nullptr), nullptr) << "nothing loaded yet";
    view->preferences().shouldPrintBackgrounds = false;
    view->mainFrame()->loadData(kReport, "text/html", "utf-8");
    auto info = kit::PrintInfo::make();
    info->setLeftMargin(30);
    auto operation = view->mainFrame()->frameView()->printOperationWithPrintInfo(info);
    ASSERT_TRUE(operation);
    EXPECT_EQ(operation->printInfo(), info);
    auto job = operation->job();
    EXPECT_EQ(job.html, kReport);
    EXPECT_EQ(job.title, "Weekly report");
    EXPECT_FALSE(job.printBackgrounds);
    EXPECT_EQ(job.leftMargin, 30);
}

// The whole road, with WeasyPrint: the load delegate prints the main frame once it finished.
class PrintingDelegate : public kit::WebFrameLoadDelegate {
public:
    std::vector<std::string> frames;
    std::filesystem::path destination;
    kit::testing::ModalResponder* responder = nullptr;
    std::optional<kit::Result<bool>> printed;

    void webViewDidFinishLoadForFrame(kit::WebView& view, kit::WebFrame& frame) override
    {
        frames.push_back(frame.name().empty() ? "main" : frame.name());
        if (&frame != view.mainFrame().get())
            return;
        auto operation = frame.frameView()->printOperationWithPrintInfo(kit::PrintInfo::sharedPrintInfo());
        operation->setJobTitle(view.mainFrameTitle());
        responder->answerPrintPanel(destination);
        printed = operation->runOperation();
    }
};

TEST_F(WebViewTest, ADocumentWithAFramePrintsToAPDFWithItsTitle)
{
    kit::testing::TemporaryHome home;
    kit::testing::ModalResponder responder;
    auto printing = std::make_shared<PrintingDelegate>();
    printing->destination = home.root() / "report.pdf";
    printing->responder = &responder;
    view->setFrameLoadDelegate(printing);
    view->mainFrame()->loadData("<html><head><title>Hours of June</title></head><body><p>Total 7 h</p>"
                                "<iframe name=\"details\" srcdoc=\"<p>inside</p>\"></iframe></body></html>",
        "text/html", "utf-8");
    clock.runUntilIdle();
    EXPECT_EQ(printing->frames, (std::vector<std::string> { "details", "main" }));
    ASSERT_TRUE(printing->printed);
    ASSERT_TRUE(*printing->printed) << printing->printed->error().message;
    auto pdf = kit::testing::fileContents(printing->destination);
    EXPECT_TRUE(pdf.starts_with("%PDF"));
    EXPECT_NE(pdf.find("Hours of June"), std::string::npos);
    EXPECT_EQ(responder.presentedPrintPanels().at(0).jobTitle, "Hours of June");
}

}
