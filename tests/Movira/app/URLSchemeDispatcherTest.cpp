#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Movira/preferences/integrations/IntegrationsPreferencesViewController.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/Integration.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraUI/ScreenTimeIntegrationNotificationHandler.h"
#include "frameworks/MoviraUI/TimeRecapNotifier.h"
#include "kit/testing/ModalResponder.h"
#include "tests/Movira/app/ShellTestSupport.h"
#include "tests/frameworks/MoviraDatabase/SQLTestSupport.h"

namespace {

constexpr auto kPanePrefix = "info.quenfold.Movira2.preferences.";

// What the program shows of the URL's route, in one line.
enum Setup : unsigned {
    None = 0,
    MainWindow = 1,
    RecapFrequency = 2,
    ScreenTimeConfigured = 4,
};

struct Case {
    std::string url;
    unsigned setup;
    std::string shown;
};

class URLSchemeDispatcherTest : public movira_testing::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        project = movira_testing::insertProject(*db, "Website");
        auto status = db->mutate([this](DatabaseMutator& m) -> kit::Status {
            auto inserted = m.insertTaskActivity(TaskActivity { .start = kit::Date::now(), .end = kit::Date::now().addingTimeInterval(600) });
            if (!inserted)
                return inserted.error();
            entry = inserted->id;
            return {};
        });
        ASSERT_TRUE(status.ok()) << status.error().message;
        responder.setDefaultAnswer(kit::testing::AlertAnswer::buttonTitled("Cancel"));
    }

    void prepare(unsigned setup)
    {
        makeDelegate();
        DateRangeRequestedByURL::resetForTesting();
        list.reset();
        TimeRecapNotifier::sharedInstance()->frequency().accept(
            (setup & RecapFrequency) ? TimeRecapNotifier::Frequency::week : TimeRecapNotifier::Frequency::none);
        if (setup & ScreenTimeConfigured && !screenTime) {
            ASSERT_TRUE(db->mutate([this](DatabaseMutator& m) -> kit::Status {
                              auto inserted = Integration::insert(m, { .descriptorIdentifier = "com.apple.ScreenTime", .name = "Screen Time" });
                              if (!inserted)
                                  return inserted.error();
                              screenTime = inserted->identifier;
                              return {};
                          })
                            .ok());
        }
        clock.runUntilIdle();
        if (setup & MainWindow) {
            openMainWindow();
            list->fill();
        }
        alertsBefore = responder.count();
        editsBefore = editEvents();
    }

    static long editEvents()
    {
        auto events = AnalyticsWrapper::loggedEvents();
        return std::count_if(events.begin(), events.end(),
            [](auto const& event) { return event.name == MainWindowContentViewController::kEditTaskActivityEvent; });
    }

    std::string shown()
    {
        std::vector<std::string> parts;
        if (auto pane = shownPaneIdentifier(); !pane.empty())
            parts.push_back("pane " + (pane.starts_with(kPanePrefix) ? pane.substr(std::string(kPanePrefix).size()) : pane));
        if (auto window = shownPreferencesWindow()) {
            if (auto integrations = std::dynamic_pointer_cast<IntegrationsPreferencesViewController>(window->activePane())) {
                if (integrations->selectedIntegration() == screenTime && screenTime)
                    parts.push_back("Screen Time selected");
                if (auto kind = integrations->kindBeingCreated())
                    parts.push_back("creating " + std::string(kind->rawValue()));
            }
        }
        if (auto const& onboarding = delegate->onboardingController()) {
            auto window = onboarding->window();
            auto close = window ? window->standardWindowButton(kit::WindowButton::Close) : nullptr;
            parts.push_back(close && !close->isHidden() ? "onboarding" : "onboarding without close button");
        }
        if (auto pending = DateRangeRequestedByURL::pending())
            parts.push_back(*pending == RequestedDateRange::today ? "today requested" : "previous recap requested");
        if (list) {
            auto keys = list->selectedKeys();
            if (!keys.empty())
                parts.push_back("selected " + keys.front() + (keys.size() > 1 ? " and more" : ""));
        }
        if (responder.count() > alertsBefore)
            parts.push_back("asked \"" + responder.presented().back().messageText + "\"");
        if (editEvents() > editsBefore)
            parts.push_back("editing the entry");
        std::string line;
        for (auto const& part : parts)
            line += (line.empty() ? "" : ", ") + part;
        return line.empty() ? "nothing" : line;
    }

    std::vector<Case> routeTable() const
    {
        auto projectLink = "movira2://selectProjects/" + std::to_string(project);
        auto selected = "selected project:" + std::to_string(project);
        auto screenTimeLink = ScreenTimeIntegrationNotificationHandler::presentScreenTimeURL();
        return {
            // Route 1: only the exact scheme prefix.
            { "MOVIRA2://showPreferencePane/general", None, "nothing" },
            { "https://movira.example/showPreferencePane/general", None, "nothing" },
            // Route 2: the frameworks' own links.
            { "movira2://stopTimer", None, "asked \"Stop the running timer?\"" },
            { "movira2://startTimer", None, "nothing" },
            // Route 3: the recap, only while recaps have a frequency.
            { TimeRecapNotifier::showRecapURL(), RecapFrequency, "previous recap requested" },
            { TimeRecapNotifier::showRecapURL(), MainWindow | RecapFrequency, "previous recap requested" },
            { TimeRecapNotifier::showRecapURL(), None, "nothing" },
            // Route 4: Screen Time, with or without a main window.
            { screenTimeLink, None, "today requested" },
            { screenTimeLink, MainWindow, "today requested" },
            // Route 5: editing a time entry.
            { "movira2://editTimeEntry/" + std::to_string(entry), MainWindow, "editing the entry" },
            { "movira2://editTimeEntry/" + std::to_string(entry), None, "nothing" },
            { "movira2://editTimeEntry/999999", MainWindow, "nothing" },
            // Route 6: project links, in any capitals of the host.
            { projectLink, MainWindow, selected },
            { "movira2://SELECTPROJECTS/" + std::to_string(project), MainWindow, selected },
            { projectLink, None, "nothing" },
            // Route 7: panes by exact name.
            { "movira2://showPreferencePane/general", None, "pane general" },
            { "movira2://showPreferencePane/general/extra", None, "pane general" },
            { "movira2://showPreferencePane/tracking", None, "pane menuItem" },
            { "movira2://showPreferencePane/menuItem", None, "pane menuItem" },
            { "movira2://showPreferencePane/Tracking", None, "nothing" },
            { "movira2://showPreferencePane//general", None, "nothing" },
            { "movira2://showPreferencePane/", None, "nothing" },
            { "movira2://showPreferencePane", None, "nothing" },
            { "movira2://showPreferencePane/advanced", None, "pane advanced" },
            { "movira2://showPreferencePane/calendar", None, "pane calendar" },
            { "movira2://showPreferencePane/ruleOrder", None, "pane projectRuleOrder" },
            { "movira2://showPreferencePane/accessibility", None, "pane exclusions" },
            { "movira2://showPreferencePane/exclusions", None, "pane exclusions" },
            { "movira2://showPreferencePane/sync", None, "pane sync" },
            { "movira2://showPreferencePane/integrations", None, "pane integrations" },
            { "movira2://showPreferencePane/integrations/com.apple.ScreenTime", None, "pane integrations, creating com.apple.ScreenTime" },
            { "movira2://showPreferencePane/integrations/com.apple.ScreenTime", ScreenTimeConfigured,
                "pane integrations, Screen Time selected" },
            { "movira2://showPreferencePane/integrations/com.apple.screentime", None, "pane integrations" },
            { "movira2://showPreferencePane/integrations/com.apple.Reminders", None, "pane integrations" },
            // Route 8: onboarding, a prefix.
            { "movira2://showOnboarding", MainWindow, "onboarding" },
            { "movira2://showOnboardingPlease", None, "onboarding" },
            // Anything else.
            { "movira2://somethingElse", MainWindow, "nothing" },
            { "movira2://", None, "nothing" },
        };
    }

    kit::testing::ModalResponder responder;
    std::int64_t project = 0;
    std::int64_t entry = 0;
    std::optional<Identifier<Integration>> screenTime;
    std::size_t alertsBefore = 0;
    long editsBefore = 0;
};

TEST_F(URLSchemeDispatcherTest, EachURLTakesItsRoute)
{
    for (auto const& c : routeTable()) {
        SCOPED_TRACE(c.url + " with setup " + std::to_string(c.setup));
        prepare(c.setup);
        delegate->handleSchemeURL(c.url);
        clock.runUntilIdle();
        EXPECT_EQ(shown(), c.shown);
    }
}

TEST_F(URLSchemeDispatcherTest, NoRouteWritesTheDatabase)
{
    auto observer = sqltest::OtherConnection::open(db->path());
    ASSERT_TRUE(observer.ok()) << observer.error().message;
    auto dataVersion = [&] { return observer->queryInteger("PRAGMA data_version").value(); };
    for (auto const& c : routeTable()) {
        SCOPED_TRACE(c.url);
        prepare(c.setup);
        clock.runUntilIdle();
        auto before = dataVersion();
        delegate->handleSchemeURL(c.url);
        clock.advance(10.0);
        EXPECT_EQ(dataVersion(), before);
    }
    // The observer does see commits: the check above can fail.
    auto before = dataVersion();
    movira_testing::insertProject(*db, "Another");
    EXPECT_NE(dataVersion(), before);
}

TEST_F(URLSchemeDispatcherTest, AnOpenOnboardingWindowIsLeftAsItIs)
{
    prepare(None);
    delegate->showOnboardingWindow(false);
    auto onboarding = delegate->onboardingController();
    delegate->handleSchemeURL("movira2://showOnboarding");
    EXPECT_EQ(delegate->onboardingController(), onboarding);
    EXPECT_EQ(shown(), "onboarding without close button");
}

TEST_F(URLSchemeDispatcherTest, TheLatestDateRangeRequestWaitsUntilAMainWindowTakesItOnce)
{
    prepare(RecapFrequency);
    delegate->handleSchemeURL(TimeRecapNotifier::showRecapURL());
    delegate->handleSchemeURL(ScreenTimeIntegrationNotificationHandler::presentScreenTimeURL());
    auto taken = DateRangeRequestedByURL::consume();
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, (CalendarUnitDateRange { .offset = 0, .unit = kit::CalendarUnit::Day, .hourShift = 0 }))
        << "Screen Time asked for today after the recap";
    EXPECT_FALSE(DateRangeRequestedByURL::consume()) << "a later window keeps its stored range";
}

}
