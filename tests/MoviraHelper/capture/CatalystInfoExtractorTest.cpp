#include "MoviraHelper/capture/CatalystInfoExtractor.h"

#include <gtest/gtest.h>

#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "tests/MoviraHelper/capture/CaptureTestSupport.h"

namespace {

class CatalystInfoExtractorTest : public capture_testing::DesktopTest {
protected:
    // A window whose content group holds, three groups down, a heading with this description.
    static std::shared_ptr<kit::SimulatedElement> addContentWindow(
        std::shared_ptr<kit::SimulatedApplication> const& application, std::optional<std::string> heading,
        std::string const& firstChildSubrole = CatalystInfoExtractor::kContentGroupSubrole)
    {
        auto window = addWindow(application);
        window->addChild(kit::kAXGroupRole, { { kit::kAXSubroleAttribute, firstChildSubrole } })
            ->addChild(kit::kAXGroupRole)
            ->addChild(kit::kAXGroupRole)
            ->addChild(kAXHeadingRole, heading ? kit::Value::Dictionary { { kit::kAXDescriptionAttribute, *heading } }
                                                 : kit::Value::Dictionary {});
        return window;
    }
};

TEST_F(CatalystInfoExtractorTest, TheHeadingReplacesAMissingOrNameOnlyTitle)
{
    struct Case {
        char const* name;
        std::string applicationName;
        std::optional<std::string> title;
        std::optional<std::string> expected;
    };
    Case const cases[] = {
        { "title is the application's name", "Mail+", "Mail+", "Inbox" },
        { "no title", "Mail+", std::nullopt, "Inbox" },
        { "a title of the application's own", "Mail+", "Drafts", "Drafts" },
        { "name differs in case", "Mail+", "mail+", "mail+" },
        { "no application name and no title", "", std::nullopt, "Inbox" },
        { "no application name but a title", "", "", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto application = app("com.example.Catalyst", c.applicationName);
        auto made = activity(application, { addContentWindow(application, "Inbox") });
        made->details()->setWindowTitle(c.title);
        CatalystInfoExtractor::writeDetailsForActivity(*made);
        EXPECT_EQ(made->details()->windowTitle(), c.expected);
    }
}

TEST_F(CatalystInfoExtractorTest, WindowsThatYieldNoHeadingArePassedOver)
{
    auto application = app("com.example.Catalyst", "Mail+");
    // The content group must be the first child: a later one does not count.
    auto late = addWindow(application);
    late->addChild(kit::kAXButtonRole);
    late->addChild(kit::kAXGroupRole, { { kit::kAXSubroleAttribute, CatalystInfoExtractor::kContentGroupSubrole } })
        ->addChild(kit::kAXGroupRole)
        ->addChild(kit::kAXGroupRole)
        ->addChild(kAXHeadingRole, { { kit::kAXDescriptionAttribute, "Late" } });
    auto otherSubrole = addContentWindow(application, "Other", "AXContentGroup");
    auto emptyHeading = addContentWindow(application, "");
    auto noDescription = addContentWindow(application, std::nullopt);
    auto shallow = addWindow(application);
    shallow->addChild(kit::kAXGroupRole, { { kit::kAXSubroleAttribute, CatalystInfoExtractor::kContentGroupSubrole } })
        ->addChild(kAXHeadingRole, { { kit::kAXDescriptionAttribute, "Shallow" } });

    auto none = activity(application, { late, otherSubrole, emptyHeading, noDescription, shallow });
    CatalystInfoExtractor::writeDetailsForActivity(*none);
    EXPECT_EQ(none->details()->windowTitle(), std::nullopt);

    auto found = activity(application, { late, emptyHeading, addContentWindow(application, "Archive") });
    CatalystInfoExtractor::writeDetailsForActivity(*found);
    EXPECT_EQ(found->details()->windowTitle(), "Archive");
}

TEST_F(CatalystInfoExtractorTest, AnActivityWithoutWindowsIsLeftAlone)
{
    auto application = app("com.example.Catalyst", "Mail+");
    addContentWindow(application, "Inbox");
    auto unread = MVActivity::create(application->runningApplication());
    CatalystInfoExtractor::writeDetailsForActivity(*unread);
    EXPECT_EQ(unread->details()->windowTitle(), std::nullopt);
    auto empty = activity(application, {});
    CatalystInfoExtractor::writeDetailsForActivity(*empty);
    EXPECT_EQ(empty->details()->windowTitle(), std::nullopt);
}

}
