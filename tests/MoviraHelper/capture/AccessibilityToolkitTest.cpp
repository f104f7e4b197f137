#include "MoviraHelper/capture/AccessibilityToolkit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "kit/foundation/OnceValue.h"
#include "tests/MoviraHelper/capture/CaptureTestSupport.h"

using kit::Value;

namespace {

class AccessibilityToolkitTest : public capture_testing::DesktopTest {
protected:
    std::shared_ptr<kit::SimulatedApplication> m_app = app("com.example.App", "Example");
};

TEST_F(AccessibilityToolkitTest, TypedReadersGiveTheirEmptyResultForMissingValuesAndOtherTypes)
{
    auto window = addWindow(m_app, { { kit::kAXTitleAttribute, "Doc" } });
    auto checkbox = window->addChild("AXCheckBox", { { kit::kAXValueAttribute, 1 }, { kit::kAXTitleAttribute, 7 } });
    auto field = window->addChild(kit::kAXTextFieldRole,
        { { kit::kAXValueAttribute, "typed" }, { kit::kAXFocusedAttribute, true }, { kAXDOMIdentifierAttribute, "q" },
            { kAXEnhancedUserInterfaceAttribute, 1 },
            { kit::kAXSelectedRowsAttribute, Value::Array { window->reference(), 3 } } });

    auto box = handle(checkbox);
    auto text = handle(field);
    EXPECT_EQ(axValue(box), std::nullopt);
    EXPECT_EQ(axTitle(box), std::nullopt);
    EXPECT_EQ(axValue(text), "typed");
    EXPECT_EQ(axDOMIdentifier(text), "q");
    EXPECT_FALSE(axFocused(box));
    EXPECT_TRUE(axFocused(text));
    // Only a Bool is a Bool.
    EXPECT_FALSE(axEnhancedUserInterface(text));
    // An array with anything but elements in it is no array of elements.
    EXPECT_TRUE(axSelectedRows(text).empty());
    EXPECT_TRUE(axChildren(box).empty());
    EXPECT_EQ(axRole(box), "AXCheckBox");
    EXPECT_EQ(axSubrole(box), std::nullopt);

    auto children = axChildren(handle(window));
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(axRole(children[1]), kit::kAXTextFieldRole);
    EXPECT_EQ(axRole(axParent(children[0])), kit::kAXWindowRole);
    EXPECT_EQ(axWindows(handle(m_app->accessibility())).size(), 1u);
    EXPECT_EQ(asAccessibilityElement(Value("text")), nullptr);
}

TEST_F(AccessibilityToolkitTest, FirstElementWithRole)
{
    auto window = addWindow(m_app);
    auto first = window->addChild(kit::kAXButtonRole, { { kit::kAXTitleAttribute, "first" } });
    window->addChild(kit::kAXStaticTextRole);
    window->addChild(kit::kAXButtonRole, { { kit::kAXTitleAttribute, "second" } });
    auto children = axChildren(handle(window));

    EXPECT_EQ(firstElementWithRole({}, kit::kAXButtonRole), nullptr);
    EXPECT_EQ(firstElementWithRole(children, kit::kAXToolbarRole), nullptr);
    EXPECT_EQ(axTitle(firstElementWithRole(children, kit::kAXButtonRole)), "first");
}

TEST_F(AccessibilityToolkitTest, ChildrenOfElementsAreConcatenatedInOrder)
{
    auto a = addWindow(m_app);
    a->addChild(kit::kAXButtonRole, { { kit::kAXTitleAttribute, "a1" } });
    a->addChild(kit::kAXButtonRole, { { kit::kAXTitleAttribute, "a2" } });
    auto b = addWindow(m_app);
    b->addChild(kit::kAXButtonRole, { { kit::kAXTitleAttribute, "b1" } });

    std::vector<std::string> titles;
    for (auto const& child : axChildrenOfElements({ handle(a), handle(b) }))
        titles.push_back(axTitle(child).value_or("?"));
    EXPECT_EQ(titles, (std::vector<std::string> { "a1", "a2", "b1" }));
}

TEST_F(AccessibilityToolkitTest, FirstToolbarDescendantSearchesDepthFirst)
{
    auto window = addWindow(m_app);
    auto content = window->addChild(kit::kAXGroupRole);
    content->addChild(kit::kAXGroupRole)->addChild(kit::kAXToolbarRole, { { kit::kAXTitleAttribute, "deep" } });
    window->addChild(kit::kAXToolbarRole, { { kit::kAXTitleAttribute, "shallow" } });

    EXPECT_EQ(axTitle(firstToolbarDescendant(handle(window))), "deep");
    EXPECT_EQ(firstToolbarDescendant(handle(window->addChild(kit::kAXButtonRole))), nullptr);
    auto toolbar = window->addChild(kit::kAXToolbarRole, { { kit::kAXTitleAttribute, "itself" } });
    EXPECT_EQ(axTitle(firstToolbarDescendant(handle(toolbar))), "itself");
}

TEST_F(AccessibilityToolkitTest, WindowTitles)
{
    auto window1 = addWindow(m_app, { { kit::kAXTitleAttribute, "One" } });
    auto window2 = addWindow(m_app, { { kit::kAXTitleAttribute, "" } });
    auto window3 = addWindow(m_app, { { kit::kAXTitleAttribute, 3 } });
    auto window4 = addWindow(m_app);
    EXPECT_EQ(windowTitlesOfWindows({ handle(window1), handle(window2), handle(window3), handle(window4) }),
        (std::vector<std::string> { "One", "" }));

    auto other = app("com.example.Other");
    addWindow(other, { { kit::kAXTitleAttribute, "Two" } });
    auto silent = app("com.example.Silent");
    addWindow(silent, { { kit::kAXTitleAttribute, "Unheard" } });
    silent->setAnswers(false);
    EXPECT_EQ(windowTitlesOfApplications({ m_app->runningApplication(), silent->runningApplication(),
                  other->runningApplication() }),
        (std::vector<std::string> { "One", "Two" }));
}

// A window at (100, 50) whose web content is found by hit-testing (100 + 10, 50 + 30).
class WebAreasOfWindowTest : public AccessibilityToolkitTest {
protected:
    std::shared_ptr<kit::SimulatedElement> m_window = addWindow(m_app,
        { { kit::kAXPositionAttribute, kit::Point { 100, 50 } }, { kit::kAXSizeAttribute, kit::Size { 800, 600 } } });

    std::shared_ptr<kit::SimulatedElement> webArea(std::shared_ptr<kit::SimulatedElement> const& parent, std::string title)
    {
        return parent->addChild(kAXWebAreaRole, { { kit::kAXTitleAttribute, std::move(title) } });
    }
};

TEST_F(WebAreasOfWindowTest, TakesTheWebAreasOfScrollAreasWithoutAHitTest)
{
    auto scroll = m_window->addChild(kit::kAXScrollAreaRole);
    webArea(scroll, "");
    scroll->addChild(kit::kAXGroupRole);
    webArea(m_window->addChild(kit::kAXScrollAreaRole), "Second");
    webArea(m_window->addChild(kit::kAXGroupRole), "Not in a scroll area");
    // A hit test would find this one.
    auto elsewhere = webArea(m_window->addChild(kit::kAXGroupRole), "Hit");
    m_app->addHitTestEntry(kit::Rect(0, 0, 2000, 2000), elsewhere);

    auto activity = this->activity(m_app, {});
    auto found = webAreasOfWindow(handle(m_window), activity.get(), 10, 30);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(axTitle(found[0]), "");
    EXPECT_EQ(axTitle(found[1]), "Second");
    // The empty title is passed over.
    EXPECT_EQ(activity->details()->windowTitle(), "Second");
}

TEST_F(WebAreasOfWindowTest, HitTestsBelowTheOriginAndWalksUpToTheWebArea)
{
    auto area = webArea(m_window->addChild(kit::kAXGroupRole), "Page");
    auto text = area->addChild(kit::kAXGroupRole)->addChild(kit::kAXStaticTextRole);
    m_app->addHitTestEntry(kit::Rect(110, 80, 1, 1), text);

    auto activity = this->activity(m_app, {});
    activity->details()->setWindowTitle("Kept");
    auto found = webAreasOfWindow(handle(m_window), activity.get(), 10, 30);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(axTitle(found[0]), "Page");
    EXPECT_EQ(activity->details()->windowTitle(), "Kept");

    // Another offset hits nothing under a web area.
    EXPECT_TRUE(webAreasOfWindow(handle(m_window), nullptr, 10, 60).empty());
    m_app->addHitTestEntry(kit::Rect(110, 110, 1, 1), m_window->addChild(kit::kAXButtonRole));
    EXPECT_TRUE(webAreasOfWindow(handle(m_window), nullptr, 10, 60).empty());
}

TEST_F(WebAreasOfWindowTest, TheHitElementMayItselfBeTheWebArea)
{
    auto area = webArea(m_window->addChild(kit::kAXGroupRole), "Page");
    m_app->addHitTestEntry(kit::Rect(110, 80, 1, 1), area);
    auto activity = this->activity(m_app, {});
    webAreasOfWindow(handle(m_window), activity.get(), 10, 30);
    EXPECT_EQ(activity->details()->windowTitle(), "Page");
}

TEST_F(AccessibilityToolkitTest, ElementDescriptionListsTheNonEmptyValuesInOrder)
{
    auto window = addWindow(m_app);
    struct Case {
        char const* name;
        std::string role;
        Value::Dictionary attributes;
        std::string expected;
    };
    Case const cases[] = {
        { "button", kit::kAXButtonRole, {}, "role='AXButton'" },
        { "all pairs", kit::kAXTextFieldRole,
            { { kit::kAXSubroleAttribute, "AXSearchField" }, { kit::kAXTitleAttribute, "Search" },
                { kit::kAXHelpAttribute, "Find" }, { kit::kAXDescriptionAttribute, "search field" },
                { kit::kAXValueAttribute, "it's" }, { kAXDOMIdentifierAttribute, "q" } },
            "role='AXTextField' subrole='AXSearchField' title='Search' help='Find' label='search field' value='it's' "
            "domIdentifier='q'" },
        { "empty and non-text values are left out", kit::kAXStaticTextRole,
            { { kit::kAXTitleAttribute, "" }, { kit::kAXValueAttribute, 3 }, { kit::kAXDescriptionAttribute, "x" } },
            "role='AXStaticText' label='x'" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(axElementDescription(handle(window->addChild(c.role, c.attributes))), c.expected);
    }
    EXPECT_EQ(axElementDescription(nullptr), "");
}

TEST_F(AccessibilityToolkitTest, TreeDescriptionPrefixesEveryLineOfEveryChild)
{
    auto window = addWindow(m_app, { { kit::kAXTitleAttribute, "W" } });
    auto leaf = window->addChild(kit::kAXButtonRole);
    EXPECT_EQ(axTreeDescription(handle(leaf)), "role='AXButton'\n");

    auto group = window->addChild(kit::kAXGroupRole);
    group->addChild(kit::kAXStaticTextRole);
    EXPECT_EQ(axTreeDescription(handle(window)),
        "role='AXWindow' title='W'\n"
        "|\t(0) role='AXButton'\n"
        "|\t(0) \n"
        "|\t(1) role='AXGroup'\n"
        "|\t(1) |\t(0) role='AXStaticText'\n"
        "|\t(1) |\t(0) ");
}

// An element of a program whose tree loops: its children (and its parent) lead back to itself.
// Counts the reads made of it, so a test sees the walk end.
class LoopingElement final : public kit::AXElement {
public:
    LoopingElement(std::string role, int childCopies) : m_role(std::move(role)), m_childCopies(childCopies) { }

    kit::Result<Value> copyAttributeValue(std::string const& attribute) const override
    {
        ++reads;
        if (attribute == kit::kAXRoleAttribute)
            return Value(m_role);
        if (attribute == kit::kAXParentAttribute)
            return asValue();
        if (attribute == kit::kAXChildrenAttribute)
            return Value(Value::Array(static_cast<std::size_t>(m_childCopies), asValue()));
        return kit::axError(kit::AXError::AttributeUnsupported, attribute);
    }
    kit::Status setAttributeValue(std::string const&, Value const&) const override
    {
        return kit::axError(kit::AXError::AttributeUnsupported);
    }
    kit::Result<kit::AXElementRef> elementAtPosition(kit::Point) const override { return shared_from_this(); }
    kit::Status setMessagingTimeout(double) const override { return {}; }
    kit::Result<std::int32_t> processIdentifier() const override { return 1; }
    bool isEqualTo(ValueObject const& other) const override { return this == &other; }
    std::string description() const override { return "<looping>"; }

    mutable std::atomic<long> reads = 0;

private:
    std::string m_role;
    int m_childCopies;
};

TEST(AccessibilityToolkitWalkTest, WalksOverACyclicTreeEnd)
{
    auto single = std::make_shared<LoopingElement>(kit::kAXGroupRole, 1);
    EXPECT_EQ(firstToolbarDescendant(single), nullptr);

    auto lines = axTreeDescription(single);
    auto deepest = std::string("|\t(0) ");
    std::string prefix;
    for (std::size_t level = 0; level < kMaximumAccessibilityWalkDepth; ++level)
        prefix += deepest;
    EXPECT_NE(lines.find(prefix + "role='AXGroup'\n"), std::string::npos);
    EXPECT_EQ(lines.find(prefix + deepest + "role='AXGroup'"), std::string::npos);

    // Every element lists itself twice: the depth bound alone would allow 2^64 visits.
    auto doubled = std::make_shared<LoopingElement>(kit::kAXGroupRole, 2);
    EXPECT_EQ(firstToolbarDescendant(doubled), nullptr);
    EXPECT_LT(doubled->reads.load(), 1'000'000);
}

TEST(AccessibilityToolkitWalkTest, TheParentWalkOfTheWebAreaSearchEnds)
{
    auto window = std::make_shared<LoopingElement>(kit::kAXWindowRole, 0);
    // The window's parent is the window itself, and so is everything it hit-tests.
    EXPECT_TRUE(webAreasOfWindow(window, nullptr, 10, 30).empty());
    EXPECT_LT(window->reads.load(), 1000);
}

// The defaults tool is a script that notes its arguments; the program's application element has
// "AXEnhancedUserInterface" (and "AXManualAccessibility") as settable attributes.
class AdvancedAccessibilityTest : public AccessibilityToolkitTest {
protected:
    AdvancedAccessibilityTest()
    {
        m_tool = m_home.root() / "defaults";
        m_log = m_home.root() / "defaults.log";
        std::ofstream(m_tool) << "#!/bin/sh\necho \"$@\" >> '" << m_log.string() << "'\n";
        std::filesystem::permissions(m_tool, std::filesystem::perms::owner_all);
        setDefaultsToolPath(m_tool);
        setAdvancedAccessibilityHintHandler([this] { ++m_hints; });
        kit::resetOnceValuesForTesting();
        m_app->accessibility()->setAttribute(kAXEnhancedUserInterfaceAttribute, false);
        m_app->accessibility()->setAttribute(kAXManualAccessibilityAttribute, false);
    }
    ~AdvancedAccessibilityTest() override
    {
        setDefaultsToolPath(std::nullopt);
        setAdvancedAccessibilityHintHandler({});
        kit::resetOnceValuesForTesting();
    }

    std::string toolLog() const
    {
        std::ifstream in(m_log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::optional<bool> flag() const
    {
        return kit::UserDefaults::forDomain("com.example.App")->boolForKey(kVoiceOverOnOffKey);
    }
    Value enhanced() const { return m_app->accessibility()->attribute(kAXEnhancedUserInterfaceAttribute).value_or(Value()); }
    Value manual() const { return m_app->accessibility()->attribute(kAXManualAccessibilityAttribute).value_or(Value()); }
    void setTracking(bool enabled) { HelperPreferences::sharedInstance()->setAdvancedAccessibilityTrackingEnabled(enabled); }

    std::filesystem::path m_tool;
    std::filesystem::path m_log;
    int m_hints = 0;
};

TEST_F(AdvancedAccessibilityTest, SwitchedOffChangesNothing)
{
    setVoiceOverFlagForApplication(handle(m_app->accessibility()), "com.example.App", DefaultsTool::Use);
    EXPECT_EQ(toolLog(), "");
    EXPECT_EQ(flag(), std::nullopt);
    EXPECT_EQ(enhanced(), Value(false));
    EXPECT_EQ(m_hints, 0);
}

TEST_F(AdvancedAccessibilityTest, SetsTheFlagWithTheToolAndInTheDomainThenTheAttribute)
{
    setTracking(true);
    setVoiceOverFlagForApplication(handle(m_app->accessibility()), "com.example.App", DefaultsTool::Use);
    EXPECT_EQ(toolLog(), "write com.example.App voiceOverOnOffKey -bool true\n");
    EXPECT_EQ(flag(), true);
    EXPECT_EQ(enhanced(), Value(true));
    EXPECT_EQ(manual(), Value(false));
    EXPECT_EQ(m_hints, 1);

    // Everything is in place now: nothing changes and no hint shows.
    setVoiceOverFlagForApplication(handle(m_app->accessibility()), "com.example.App", DefaultsTool::Use);
    EXPECT_EQ(toolLog(), "write com.example.App voiceOverOnOffKey -bool true\n");
    EXPECT_EQ(m_hints, 1);

    // The program dropped the attribute: it is set again.
    m_app->accessibility()->setAttribute(kAXEnhancedUserInterfaceAttribute, false);
    setVoiceOverFlagForApplication(handle(m_app->accessibility()), "com.example.App", DefaultsTool::Use);
    EXPECT_EQ(enhanced(), Value(true));
    EXPECT_EQ(m_hints, 2);
}

TEST_F(AdvancedAccessibilityTest, WithoutTheToolOrWithAMissingOneTheDomainStillGetsTheFlag)
{
    struct Case {
        char const* name;
        DefaultsTool tool;
        bool toolExists;
    };
    Case const cases[] = {
        { "tool not used", DefaultsTool::Skip, true },
        { "tool missing", DefaultsTool::Use, false },
    };
    setTracking(true);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        kit::UserDefaults::forDomain("com.example.App")->removeObject(kVoiceOverOnOffKey);
        m_app->accessibility()->setAttribute(kAXEnhancedUserInterfaceAttribute, false);
        if (!c.toolExists)
            setDefaultsToolPath(m_home.root() / "no-such-tool");
        m_hints = 0;
        setVoiceOverFlagForApplication(handle(m_app->accessibility()), "com.example.App", c.tool);
        EXPECT_EQ(toolLog(), "");
        EXPECT_EQ(flag(), true);
        EXPECT_EQ(enhanced(), Value(true));
        EXPECT_EQ(m_hints, 1);
    }
}

TEST_F(AdvancedAccessibilityTest, ManualAccessibilityFollowsTheSettingReadOnce)
{
    setTracking(true);
    m_home.tracker()->set(kShouldSetManualAccessibilityKey, true);
    enableAdvancedAccessibility(VoiceOverFlagChange::Changed, handle(m_app->accessibility()));
    EXPECT_EQ(manual(), Value(true));

    m_home.tracker()->set(kShouldSetManualAccessibilityKey, false);
    m_app->accessibility()->setAttribute(kAXManualAccessibilityAttribute, false);
    enableAdvancedAccessibility(VoiceOverFlagChange::Changed, handle(m_app->accessibility()));
    EXPECT_EQ(manual(), Value(true));
}

TEST_F(AdvancedAccessibilityTest, AnActivityLeadsToTheApplicationOfItsFirstWindow)
{
    setTracking(true);
    auto other = app("com.example.Other");
    other->accessibility()->setAttribute(kAXEnhancedUserInterfaceAttribute, false);

    auto none = activity(m_app, {});
    enableAdvancedAccessibilityForActivity(*none, DefaultsTool::Skip);
    EXPECT_EQ(m_hints, 0);
    auto withoutWindows = MVActivity::create(m_app->runningApplication());
    enableAdvancedAccessibilityForActivity(*withoutWindows, DefaultsTool::Skip);
    EXPECT_EQ(m_hints, 0);

    auto made = activity(m_app, { addWindow(m_app), addWindow(other) });
    enableAdvancedAccessibilityForActivity(*made, DefaultsTool::Skip);
    EXPECT_EQ(m_hints, 1);
    EXPECT_EQ(flag(), true);
    EXPECT_EQ(enhanced(), Value(true));
    EXPECT_EQ(other->accessibility()->attribute(kAXEnhancedUserInterfaceAttribute), Value(false));
}

}
