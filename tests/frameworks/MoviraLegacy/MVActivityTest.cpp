#include "frameworks/MoviraLegacy/MVActivity.h"

#include <gtest/gtest.h>

#include "kit/desktop/SimulatedDesktop.h"

namespace {

kit::SimulatedApplication::Description description(std::int32_t processIdentifier,
    std::optional<std::string> bundleIdentifier, std::string name, std::filesystem::path executable)
{
    kit::SimulatedApplication::Description description;
    description.processIdentifier = processIdentifier;
    description.bundleIdentifier = std::move(bundleIdentifier);
    description.name = std::move(name);
    description.executable = std::move(executable);
    return description;
}

class MVActivityTest : public ::testing::Test {
protected:
    MVActivityTest()
    {
        m_desktop->install();
        m_application = m_desktop->addApplication(
            description(412, "com.apple.Safari", "Safari", "/Applications/Safari.app/Contents/MacOS/Safari"));
        m_window = m_application->accessibility()->addChild("AXWindow", { { "AXTitle", kit::Value("Start Page") } });
    }
    ~MVActivityTest() override { kit::SimulatedDesktop::uninstall(); }

    std::shared_ptr<MVActivity> makeActivity() { return MVActivity::create(m_application->runningApplication()); }

    std::shared_ptr<kit::SimulatedDesktop> m_desktop = kit::SimulatedDesktop::create();
    std::shared_ptr<kit::SimulatedApplication> m_application;
    std::shared_ptr<kit::SimulatedElement> m_window;
};

TEST_F(MVActivityTest, IdentityComesFromTheRunningApplicationAndOutlivesItsRun)
{
    auto activity = makeActivity();
    EXPECT_EQ(activity->application(), m_application->runningApplication());
    ASSERT_TRUE(m_desktop->quit(412).ok());

    EXPECT_TRUE(activity->application()->isTerminated());
    EXPECT_EQ(activity->applicationBundleIdentifier(), std::optional<std::string>("com.apple.Safari"));
    EXPECT_EQ(activity->applicationExecutableURL(),
        std::optional<std::filesystem::path>("/Applications/Safari.app/Contents/MacOS/Safari"));
    EXPECT_EQ(activity->applicationProcessIdentifier(), 412);
}

TEST_F(MVActivityTest, ApplicationWithoutBundleIdentifierGivesNone)
{
    auto helper = m_desktop->addApplication(description(77, std::nullopt, "ccc_helper", "/usr/libexec/ccc_helper"));
    auto activity = MVActivity::create(helper->runningApplication());
    EXPECT_EQ(activity->applicationBundleIdentifier(), std::nullopt);
    EXPECT_EQ(activity->applicationExecutableURL(), std::optional<std::filesystem::path>("/usr/libexec/ccc_helper"));
}

TEST_F(MVActivityTest, AccessibilityWindowsAreAbsentUntilSetAndAnEmptyListIsNotAbsence)
{
    auto activity = makeActivity();
    EXPECT_FALSE(activity->accessibilityWindows().has_value());

    activity->setAccessibilityWindows({});
    ASSERT_TRUE(activity->accessibilityWindows().has_value());
    EXPECT_TRUE(activity->accessibilityWindows()->empty());

    auto application = kit::AXElement::application(412);
    ASSERT_TRUE(application.ok());
    auto window = kit::AXElement::fromValue(application.value()->copyAttributeValue("AXChildren").valueOr({})[0]);
    ASSERT_NE(window, nullptr);
    activity->setAccessibilityWindows({ window });
    ASSERT_EQ(activity->accessibilityWindows()->size(), 1u);
    EXPECT_EQ(activity->accessibilityWindows()->front()->copyAttributeValue("AXTitle").valueOr({}), kit::Value("Start Page"));
}

TEST_F(MVActivityTest, FlagsAreOnlyEverSet)
{
    struct Case {
        char const* name;
        std::function<bool(MVActivity const&)> get;
        std::function<void(MVActivity&, bool)> set;
    };
    std::vector<Case> const cases {
        { "fullscreen", &MVActivity::isFullscreen, &MVActivity::setFullscreen },
        { "file sheet", &MVActivity::hasFileSheet, &MVActivity::setHasFileSheet },
        { "private", [](MVActivity const& a) { return a.details()->isPrivateActivity(); },
            [](MVActivity& a, bool value) { a.details()->setPrivateActivity(value); } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto activity = makeActivity();
        EXPECT_FALSE(c.get(*activity));
        c.set(*activity, false);
        EXPECT_FALSE(c.get(*activity));
        c.set(*activity, true);
        EXPECT_TRUE(c.get(*activity));
        c.set(*activity, false);
        EXPECT_TRUE(c.get(*activity));
    }
}

TEST_F(MVActivityTest, FlagsOfOneActivityLeaveTheOthersAlone)
{
    auto first = makeActivity();
    auto second = makeActivity();
    first->setFullscreen(true);
    first->details()->setPrivateActivity(true);
    EXPECT_FALSE(second->isFullscreen());
    EXPECT_FALSE(second->details()->isPrivateActivity());
    EXPECT_FALSE(first->hasFileSheet());
}

TEST_F(MVActivityTest, DetailsStartEmptyAndAreSharedWithTheirWriters)
{
    auto activity = makeActivity();
    auto details = activity->details();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->windowTitle(), std::nullopt);
    EXPECT_EQ(details->documentPath(), std::nullopt);
    EXPECT_EQ(details->documentTitle(), std::nullopt);
    EXPECT_TRUE(details->pathComponents().empty());

    // An extractor holding the details writes into the activity's own object.
    details->setWindowTitle("general — Slack");
    details->setPathComponents({ "Workspace", "general" });
    details->setDocumentPath("https://example.com/");
    EXPECT_EQ(activity->details()->windowTitle(), std::optional<std::string>("general — Slack"));
    EXPECT_EQ(activity->details()->pathComponents(), (std::vector<std::string> { "Workspace", "general" }));

    details->setWindowTitle(std::nullopt);
    EXPECT_EQ(activity->details()->windowTitle(), std::nullopt);
}

TEST_F(MVActivityTest, DetailsCanBeMissing)
{
    auto activity = makeActivity();
    activity->setDetails(nullptr);
    EXPECT_EQ(activity->details(), nullptr);
    auto replacement = MVActivityDetails::create();
    activity->setDetails(replacement);
    EXPECT_EQ(activity->details(), replacement);
}

TEST(MVActivityDeathTest, NeedsARunningApplication)
{
    EXPECT_DEATH(MVActivity::create(nullptr), "running application");
}

}
