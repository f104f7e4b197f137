#include "kit/desktop/AXElement.h"

#include <gtest/gtest.h>

#include "kit/desktop/AXConstants.h"
#include "kit/desktop/SimulatedDesktop.h"
#include "kit/desktop/SimulatedDesktopFile.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/ManualClock.h"

namespace kit {
namespace {

constexpr std::int32_t kEditorPid = 412;

// The same editor, once built in code and once written as a file.
std::shared_ptr<SimulatedDesktop> editorInCode()
{
    auto desktop = SimulatedDesktop::create();
    SimulatedApplication::Description description;
    description.processIdentifier = kEditorPid;
    description.bundleIdentifier = "com.example.Editor";
    description.name = "Editor";
    description.executable = "/Applications/Editor.app/Contents/MacOS/Editor";
    description.bundlePath = "/Applications/Editor.app";
    auto editor = desktop->addApplication(description);
    auto root = editor->accessibility();
    auto window = root->addChild(kAXWindowRole,
        {
            { "AXTitle", "Budget.numbers — Edited" },
            { "AXDocument", "file:///Users/anna/Budget.numbers" },
            { "AXPosition", Point { 0, 25 } },
            { "AXSize", Size { 1440, 875 } },
            { "AXFullScreen", false },
            { "AXIdentifier", "main" },
        },
        "w1");
    window->setAttributeError("AXHelp", AXError::CannotComplete);
    auto scroll = window->addChild(kAXScrollAreaRole, { { "AXPosition", Point { 0, 60 } }, { "AXSize", Size { 1440, 840 } } });
    auto web = scroll->addChild("AXWebArea",
        {
            { "AXTitle", "Budget" },
            { "AXURL", Value::url("https://example.com/budget") },
            { "AXPosition", Point { 0, 60 } },
            { "AXSize", Size { 1440, 840 } },
        },
        "web");
    auto text = web->addChild(kAXStaticTextRole,
        {
            { "AXValue", "Total" },
            { "AXSelectedTextRange", Range { 0, 5 } },
            { "AXNumberOfCharacters", 5 },
            { "AXPosition", Point { 10, 70 } },
            { "AXSize", Size { 100, 20 } },
            { "AXFrame", Rect(10, 70, 100, 20) },
            { "AXDescription", Value() },
        },
        "total");
    auto checkbox = window->addChild("AXCheckBox", { { "AXValue", 1 }, { "AXFocused", true }, { "AXScale", 1.5 } }, "check");
    window->addChild(kAXSheetRole, { { "AXTitle", "Save" } }, "sheet");
    window->setAttribute("AXTitleUIElement", text->reference());
    window->setAttribute("AXLinkedUIElements", Value::Array { text->reference(), checkbox->reference() });
    root->setAttribute("AXMainWindow", window->reference());
    root->setAttribute("AXFocusedWindow", desktop->elementWithIdentifier("sheet")->reference());
    root->setAttribute("AXEnhancedUserInterface", false);
    return desktop;
}

constexpr auto kEditorFile = R"({
  "applications": [{
    "pid": 412,
    "bundleIdentifier": "com.example.Editor",
    "name": "Editor",
    "executable": "/Applications/Editor.app/Contents/MacOS/Editor",
    "bundlePath": "/Applications/Editor.app",
    "accessibility": {
      "AXMainWindow": {"ref": "w1"},
      "AXFocusedWindow": {"ref": "sheet"},
      "AXEnhancedUserInterface": false,
      "AXChildren": [{
        "id": "w1", "AXRole": "AXWindow",
        "AXTitle": "Budget.numbers — Edited",
        "AXDocument": "file:///Users/anna/Budget.numbers",
        "AXPosition": {"x": 0, "y": 25}, "AXSize": {"w": 1440, "h": 875},
        "AXFullScreen": false, "AXIdentifier": "main",
        "AXTitleUIElement": {"ref": "total"},
        "AXLinkedUIElements": [{"ref": "total"}, {"ref": "check"}],
        "errors": {"AXHelp": "cannotComplete"},
        "AXChildren": [
          {"AXRole": "AXScrollArea", "AXPosition": {"x": 0, "y": 60}, "AXSize": {"w": 1440, "h": 840},
           "AXChildren": [
             {"id": "web", "AXRole": "AXWebArea", "AXTitle": "Budget", "AXURL": {"url": "https://example.com/budget"},
              "AXPosition": {"x": 0, "y": 60}, "AXSize": {"w": 1440, "h": 840},
              "AXChildren": [
                {"id": "total", "AXRole": "AXStaticText", "AXValue": "Total",
                 "AXSelectedTextRange": {"location": 0, "length": 5}, "AXNumberOfCharacters": 5,
                 "AXPosition": {"x": 10, "y": 70}, "AXSize": {"w": 100, "h": 20},
                 "AXFrame": {"x": 10, "y": 70, "w": 100, "h": 20}, "AXDescription": null}
              ]}
           ]},
          {"id": "check", "AXRole": "AXCheckBox", "AXValue": 1, "AXFocused": true, "AXScale": 1.5},
          {"id": "sheet", "AXRole": "AXSheet", "AXTitle": "Save"}
        ]
      }]
    }
  }]
})";

// A read as compact text: the value's type and description, or the error code.
std::string describe(Result<Value> const& result)
{
    if (!result)
        return "error " + std::to_string(result.error().code);
    return std::string(Value::typeName(result.value().type())) + " " + result.value().description();
}

// Follows a path like "AXMainWindow/AXChildren[0]" from the application element.
Result<AXElementRef> follow(AXElementRef element, std::string const& path)
{
    std::size_t start = 0;
    while (start < path.size()) {
        auto end = path.find('/', start);
        auto step = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? path.size() : end + 1;
        std::optional<std::size_t> index;
        if (auto bracket = step.find('['); bracket != std::string::npos) {
            index = std::stoul(step.substr(bracket + 1));
            step = step.substr(0, bracket);
        }
        auto value = element->copyAttributeValue(step);
        if (!value)
            return value.error();
        auto next = index ? AXElement::fromValue(value.value()[*index]) : AXElement::fromValue(value.value());
        if (!next)
            return Error("no element at " + path);
        element = next;
    }
    return element;
}

class AXElementTest : public ::testing::Test {
protected:
    testing::ManualClock clock;
};

TEST_F(AXElementTest, ATreeBuiltInCodeReadsLikeTheSameTreeFromAFile)
{
    struct Case {
        char const* path;
        char const* attribute;
        char const* expected;
    };
    Case const cases[] = {
        { "", "AXRole", "text \"AXApplication\"" },
        { "", "AXTitle", "text \"Editor\"" },
        { "", "AXEnhancedUserInterface", "Bool false" },
        { "", "AXMainWindow", "object <AXElement pid=412 AXWindow id=w1>" },
        { "", "AXFocusedWindow", "object <AXElement pid=412 AXSheet id=sheet>" },
        { "", "AXWindows", "array [<AXElement pid=412 AXWindow id=w1>]" },
        { "", "AXParent", "error -25212" },
        { "", "AXDocument", "error -25205" },
        { "AXMainWindow", "AXTitle", "text \"Budget.numbers — Edited\"" },
        { "AXMainWindow", "AXPosition", "point {x: 0, y: 25}" },
        { "AXMainWindow", "AXSize", "size {w: 1440, h: 875}" },
        { "AXMainWindow", "AXFullScreen", "Bool false" },
        { "AXMainWindow", "AXHelp", "error -25204" },
        { "AXMainWindow", "AXParent", "object <AXElement pid=412 AXApplication>" },
        { "AXMainWindow", "AXChildren",
            "array [<AXElement pid=412 AXScrollArea>, <AXElement pid=412 AXCheckBox id=check>, <AXElement pid=412 "
            "AXSheet id=sheet>]" },
        { "AXMainWindow", "AXTitleUIElement", "object <AXElement pid=412 AXStaticText id=total>" },
        { "AXMainWindow", "AXLinkedUIElements",
            "array [<AXElement pid=412 AXStaticText id=total>, <AXElement pid=412 AXCheckBox id=check>]" },
        { "AXMainWindow/AXChildren[0]/AXChildren[0]", "AXURL", "URL <https://example.com/budget>" },
        { "AXMainWindow/AXChildren[0]/AXChildren[0]/AXChildren[0]", "AXSelectedTextRange",
            "range {location: 0, length: 5}" },
        { "AXMainWindow/AXChildren[0]/AXChildren[0]/AXChildren[0]", "AXNumberOfCharacters", "integer 5" },
        { "AXMainWindow/AXChildren[0]/AXChildren[0]/AXChildren[0]", "AXFrame", "rectangle {x: 10, y: 70, w: 100, h: 20}" },
        { "AXMainWindow/AXChildren[0]/AXChildren[0]/AXChildren[0]", "AXDescription", "error -25212" },
        { "AXMainWindow/AXChildren[0]/AXChildren[0]/AXChildren[0]", "AXChildren", "array []" },
        { "AXMainWindow/AXChildren[1]", "AXValue", "integer 1" },
        { "AXMainWindow/AXChildren[1]", "AXScale", "double 1.5" },
        { "AXMainWindow/AXChildren[1]", "AXFocused", "Bool true" },
        { "AXFocusedWindow", "AXParent", "object <AXElement pid=412 AXWindow id=w1>" },
    };

    auto fromFile = SimulatedDesktopFile::parse(kEditorFile, "editor.json");
    ASSERT_TRUE(fromFile.ok()) << fromFile.error().message;
    for (auto const& desktop : { editorInCode(), fromFile.value() }) {
        testing::InstalledDesktop installed(desktop);
        auto application = AXElement::application(kEditorPid);
        ASSERT_TRUE(application.ok());
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(c.path) + " " + c.attribute);
            auto element = follow(application.value(), c.path);
            ASSERT_TRUE(element.ok()) << element.error().message;
            EXPECT_EQ(describe(element.value()->copyAttributeValue(c.attribute)), c.expected);
        }
    }
}

TEST_F(AXElementTest, HandlesToTheSameElementAreEqualAndValuesCompareThem)
{
    testing::InstalledDesktop desktop(editorInCode());
    auto application = AXElement::application(kEditorPid).value();
    auto viaMain = follow(application, "AXMainWindow").value();
    auto viaParent = follow(application, "AXFocusedWindow/AXParent").value();
    EXPECT_EQ(viaMain->asValue(), viaParent->asValue());
    EXPECT_NE(viaMain->asValue(), follow(application, "AXFocusedWindow").value()->asValue());
    EXPECT_EQ(viaMain->processIdentifier().value(), kEditorPid);
}

TEST_F(AXElementTest, ReadsFailWithThePlatformsCodes)
{
    struct Case {
        char const* name;
        void (*change)(SimulatedDesktop&);
        AXError expected;
    };
    Case const cases[] = {
        { "not trusted", [](SimulatedDesktop& d) { d.setAccessibilityTrusted(false); }, AXError::APIDisabled },
        { "not answering", [](SimulatedDesktop& d) { d.application(kEditorPid)->setAnswers(false); },
            AXError::CannotComplete },
        { "quit", [](SimulatedDesktop& d) { ASSERT_TRUE(d.quit(kEditorPid).ok()); }, AXError::InvalidUIElement },
        { "window removed", [](SimulatedDesktop& d) { d.elementWithIdentifier("w1")->removeFromParent(); },
            AXError::InvalidUIElement },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        testing::InstalledDesktop desktop(editorInCode());
        auto window = follow(AXElement::application(kEditorPid).value(), "AXMainWindow").value();
        ASSERT_TRUE(window->copyAttributeValue("AXTitle").ok());
        c.change(*desktop);
        auto read = window->copyAttributeValue("AXTitle");
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(axErrorOf(read.error()), c.expected);
        EXPECT_EQ(axErrorOf(window->setAttributeValue("AXTitle", "x").error()), c.expected);
    }
}

TEST_F(AXElementTest, AnApplicationElementNeedsARunningProcess)
{
    testing::InstalledDesktop desktop(editorInCode());
    EXPECT_FALSE(AXElement::application(999).ok());
    ASSERT_TRUE(desktop->quit(kEditorPid).ok());
    EXPECT_FALSE(AXElement::application(kEditorPid).ok());
    ASSERT_TRUE(desktop->launch(kEditorPid).ok());
    auto again = AXElement::application(kEditorPid);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(describe(follow(again.value(), "AXMainWindow").value()->copyAttributeValue("AXIdentifier")),
        "text \"main\"");
}

TEST_F(AXElementTest, WithoutAnInstalledDesktopAccessibilityIsDisabled)
{
    EXPECT_FALSE(AXElement::isProcessTrusted());
    EXPECT_FALSE(AXElement::application(1).ok());
    EXPECT_EQ(axErrorOf(AXElement::systemWide()->copyAttributeValue("AXFocusedApplication").error()),
        AXError::APIDisabled);
}

TEST_F(AXElementTest, SettingAnAttributeTheElementHasChangesWhatLaterReadsSee)
{
    testing::InstalledDesktop desktop(editorInCode());
    auto application = AXElement::application(kEditorPid).value();
    ASSERT_TRUE(application->setAttributeValue("AXEnhancedUserInterface", true).ok());
    EXPECT_EQ(describe(application->copyAttributeValue("AXEnhancedUserInterface")), "Bool true");
    // An element written as a value comes back as the same element.
    auto sheet = follow(application, "AXFocusedWindow").value();
    ASSERT_TRUE(application->setAttributeValue("AXMainWindow", sheet->asValue()).ok());
    EXPECT_EQ(application->copyAttributeValue("AXMainWindow").value(), sheet->asValue());

    EXPECT_EQ(axErrorOf(application->setAttributeValue("AXManualAccessibility", true).error()),
        AXError::AttributeUnsupported);
    EXPECT_EQ(axErrorOf(application->setAttributeValue("AXChildren", Value::Array {}).error()), AXError::IllegalArgument);
}

TEST_F(AXElementTest, ElementAtPositionIsTheDeepestElementThatHoldsThePoint)
{
    testing::InstalledDesktop desktop(editorInCode());
    auto application = AXElement::application(kEditorPid).value();
    struct Case {
        Point point;
        char const* expected;
    };
    Case const cases[] = {
        { { 20, 80 }, "<AXElement pid=412 AXStaticText id=total>" },
        { { 200, 80 }, "<AXElement pid=412 AXWebArea id=web>" },
        { { 200, 40 }, "<AXElement pid=412 AXWindow id=w1>" },
        { { 200, 10 }, "error -25212" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.expected);
        auto hit = application->elementAtPosition(c.point);
        EXPECT_EQ(hit ? hit.value()->description() : "error " + std::to_string(hit.error().code), c.expected);
    }
}

TEST_F(AXElementTest, AHitTestTableWinsOverTheGeometry)
{
    auto desktop = SimulatedDesktopFile::parse(R"({
      "applications": [{"pid": 7, "accessibility": {"AXChildren": [
          {"id": "win", "AXRole": "AXWindow", "AXPosition": {"x": 0, "y": 0}, "AXSize": {"w": 500, "h": 500}},
          {"id": "page", "AXRole": "AXWebArea"}]},
        "hitTest": [{"point": {"x": 10, "y": 30}, "element": "page"}]}]
    })", "table.json");
    ASSERT_TRUE(desktop.ok()) << desktop.error().message;
    testing::InstalledDesktop installed(desktop.value());
    auto application = AXElement::application(7).value();
    EXPECT_EQ(application->elementAtPosition({ 10, 30 }).value()->description(), "<AXElement pid=7 AXWebArea id=page>");
    EXPECT_EQ(application->elementAtPosition({ 11, 30 }).value()->description(), "<AXElement pid=7 AXWindow id=win>");
}

TEST_F(AXElementTest, TheSystemWideElementReachesTheFrontmostApplication)
{
    testing::InstalledDesktop desktop(editorInCode());
    auto systemWide = AXElement::systemWide();
    EXPECT_EQ(axErrorOf(systemWide->copyAttributeValue("AXFocusedApplication").error()), AXError::NoValue);
    ASSERT_TRUE(desktop->activate(kEditorPid).ok());
    EXPECT_EQ(systemWide->copyAttributeValue("AXFocusedApplication").value(),
        AXElement::application(kEditorPid).value()->asValue());
    SimulatedApplication::Window window;
    window.element = desktop->elementWithIdentifier("w1");
    desktop->application(kEditorPid)->addWindow(window);
    EXPECT_EQ(systemWide->elementAtPosition({ 20, 80 }).value()->description(),
        "<AXElement pid=412 AXStaticText id=total>");
}

TEST_F(AXElementTest, TheMessagingTimeoutBoundsCallsToApplicationsThatDoNotAnswer)
{
    testing::InstalledDesktop desktop(editorInCode());
    auto application = AXElement::application(kEditorPid).value();
    EXPECT_EQ(axErrorOf(AXElement::systemWide()->setMessagingTimeout(-1).error()), AXError::IllegalArgument);
    ASSERT_TRUE(AXElement::systemWide()->setMessagingTimeout(2.5).ok());
    EXPECT_EQ(desktop->messagingTimeout(), 2.5);

    desktop->application(kEditorPid)->setAnswers(false);
    (void)application->copyAttributeValue("AXMainWindow");
    EXPECT_EQ(desktop->secondsSpentWaiting(), 2.5);
    ASSERT_TRUE(application->setMessagingTimeout(0.5).ok());
    (void)application->copyAttributeValue("AXMainWindow");
    EXPECT_EQ(desktop->secondsSpentWaiting(), 3.0);
}

}
}
