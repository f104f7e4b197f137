#include "frameworks/MoviraUI/WhatsNewScreenHandler.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/ui/ViewController.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

namespace {

class NamedScreen final : public kit::ViewController {
public:
    explicit NamedScreen(std::string name) : name(std::move(name)) { }
    std::string name;
};

std::vector<WhatsNewScreenHandler::VersionScreen> screens(std::vector<std::string> versions)
{
    std::vector<WhatsNewScreenHandler::VersionScreen> result;
    for (auto const& version : versions)
        result.push_back({ version, [version] { return std::make_shared<NamedScreen>(version); } });
    return result;
}

std::vector<std::string> names(std::vector<std::shared_ptr<kit::ViewController>> const& controllers)
{
    std::vector<std::string> result;
    for (auto const& controller : controllers)
        result.push_back(std::dynamic_pointer_cast<NamedScreen>(controller)->name);
    return result;
}

TEST(WhatsNewScreenHandlerTest, AnUpgradeListsThePagesOfTheVersionsInBetweenInOrder)
{
    movirauitest::TemporaryHome home;
    auto preferences = MainAppPreferences::sharedInstance();
    // Given out of order on purpose: the handler sorts by version, not by text.
    auto releases = screens({ "2.10", "2.2", "2.9", "3.0", "2.1", "2.9.1" });
    struct Case {
        char const* name;
        std::optional<std::string> last;
        std::string running;
        std::vector<std::string> shown;
    };
    Case const cases[] = {
        { "first launch", std::nullopt, "2.10", {} },
        { "same version", "2.9", "2.9", {} },
        { "one release", "2.9", "2.9.1", { "2.9.1" } },
        { "several releases", "2.1", "2.10", { "2.2", "2.9", "2.9.1", "2.10" } },
        { "a version without pages in between", "2.3", "3.0.2", { "2.9", "2.9.1", "2.10", "3.0" } },
        { "a downgrade", "3.0", "2.9", {} },
        { "an unreadable stored version", "beta", "3.0", {} },
        { "a trailing zero is the same version", "2.9.0", "2.9", {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.last)
            preferences->setString(*c.last, WhatsNewScreenHandler::kLastLaunchedVersionKey);
        else
            preferences->removeObject(WhatsNewScreenHandler::kLastLaunchedVersionKey);
        WhatsNewScreenHandler handler(preferences, c.running, releases);
        EXPECT_EQ(names(handler.versionControllersToBeShown()), c.shown);
    }
}

TEST(WhatsNewScreenHandlerTest, RecordingTheRunningVersionEndsThePages)
{
    movirauitest::TemporaryHome home;
    auto preferences = MainAppPreferences::sharedInstance();
    preferences->setString("2.1", WhatsNewScreenHandler::kLastLaunchedVersionKey);
    WhatsNewScreenHandler handler(preferences, "2.2", screens({ "2.2" }));
    EXPECT_EQ(names(handler.versionControllersToBeShown()), std::vector<std::string> { "2.2" });
    EXPECT_EQ(names(handler.versionControllersToBeShown()), std::vector<std::string> { "2.2" }) << "reading changes nothing";
    handler.updateLastLaunchedVersionNumbers();
    EXPECT_EQ(preferences->getString(WhatsNewScreenHandler::kLastLaunchedVersionKey), "2.2");
    EXPECT_TRUE(handler.versionControllersToBeShown().empty());
}

TEST(WhatsNewScreenHandlerTest, VersionsCompareAsNumbers)
{
    EXPECT_EQ(WhatsNewScreenHandler::compareVersions("2.10", "2.9"), 1);
    EXPECT_EQ(WhatsNewScreenHandler::compareVersions("2.9", "2.9.0"), 0);
    EXPECT_EQ(WhatsNewScreenHandler::compareVersions("1.99", "2"), -1);
    for (auto bad : { "", "2.", ".2", "2..1", "2.x", "-1", "2.1 " })
        EXPECT_EQ(WhatsNewScreenHandler::compareVersions(bad, "2"), std::nullopt) << bad;
}

}
