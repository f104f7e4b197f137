#include "frameworks/MoviraDatabase/AppActivity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "tests/frameworks/MoviraDatabase/DatabaseTestSupport.h"

using namespace databasetest;

namespace {

constexpr double kNine = 1797843600.0; // 2026-12-21 09:00 UTC

}

class AppActivityTest : public DatabaseTest {
protected:
    AppActivity insert(AppActivity activity)
    {
        AppActivity stored;
        mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
            auto inserted = m.insertAppActivity(activity);
            if (!inserted)
                return inserted.error();
            stored = *inserted;
            return {};
        });
        return stored;
    }

    AppActivity span(double start, double end)
    {
        AppActivity activity;
        activity.start = kit::Date(start);
        activity.end = kit::Date(end);
        activity.applicationID = m_application;
        return activity;
    }

    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_application = makeApplication();
    }

    std::int64_t m_application = 0;
};

TEST_F(AppActivityTest, EveryFieldComesBackAsStored_HostileTextsIncluded)
{
    std::int64_t device = 0;
    std::int64_t project = 0;
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        auto d = m.findOrInsertDevice("6F9619FF-8B86-D011-B42D-00C04FC964FF", "Studio Mac");
        if (!d)
            return d.error();
        device = d->id;
        auto p = m.insertProject({ .title = "Client" });
        if (!p)
            return p.error();
        project = p->id;
        return {};
    });

    AppActivity activity = span(kNine, kNine + 95.5);
    activity.windowTitle = "x'); DROP TABLE app_activities; --";
    activity.documentPath = "/home/anna/Ünïcødé \"quoted\" ?1 :name.txt";
    activity.documentTitle = std::string("with\0nul", 8);
    activity.url = "https://example.com/?q=%27";
    activity.pathComponents = { "Team \"A\"", "#general", "ünï ✓", "" };
    activity.isPrivate = true;
    activity.isFullscreen = true;
    activity.deviceID = device;
    activity.projectID = project;
    auto stored = insert(activity);
    EXPECT_GT(stored.id, 0);

    auto fetched = AppActivity::fetchInRange(*db, kit::Date(kNine - 1), kit::Date(kNine + 1000));
    ASSERT_TRUE(fetched.ok()) << fetched.error().message;
    ASSERT_EQ(fetched->size(), 1u);
    EXPECT_EQ((*fetched)[0], stored);
    EXPECT_EQ(count("app_activities"), 1);
}

TEST_F(AppActivityTest, ARangeHoldsTheActivitiesThatOverlapIt)
{
    // The range is 10:00 to 11:00.
    double const from = kNine + 3600;
    double const to = kNine + 7200;
    struct Case {
        char const* name;
        double start;
        double end;
        bool inRange;
    };
    std::vector<Case> cases {
        { "ends before", from - 600, from - 1, false },
        { "ends exactly at the start", from - 600, from, false },
        { "straddles the start", from - 600, from + 1, true },
        { "inside", from + 60, from + 120, true },
        { "covers the whole range", from - 1, to + 1, true },
        { "straddles the end", to - 1, to + 600, true },
        { "starts exactly at the end", to, to + 600, false },
        { "empty, at the start", from, from, true },
        { "empty, at the end", to, to, false },
    };
    std::map<std::int64_t, std::string> names;
    for (auto const& c : cases)
        names[insert(span(c.start, c.end)).id] = c.name;

    auto fetched = AppActivity::fetchInRange(*db, kit::Date(from), kit::Date(to));
    ASSERT_TRUE(fetched.ok()) << fetched.error().message;
    std::set<std::string> found;
    for (auto const& activity : *fetched)
        found.insert(names[activity.id]);
    for (auto const& c : cases)
        EXPECT_EQ(found.contains(c.name), c.inRange) << c.name;
    // Ordered by start.
    for (std::size_t i = 1; i < fetched->size(); ++i)
        EXPECT_LE((*fetched)[i - 1].start, (*fetched)[i].start);
}

TEST_F(AppActivityTest, WithStringsCarriesEachActivitysApplication)
{
    auto vim = [&] {
        std::int64_t id = 0;
        mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
            auto application = m.findOrInsertApplication({ .executable = "/usr/bin/vim", .title = "vim" });
            if (!application)
                return application.error();
            id = application->id;
            return {};
        });
        return id;
    }();
    insert(span(kNine, kNine + 60));
    auto second = span(kNine + 60, kNine + 120);
    second.applicationID = vim;
    insert(second);

    auto fetched = AppActivityWithStrings::fetchInRange(*db, kit::Date(kNine), kit::Date(kNine + 3600));
    ASSERT_TRUE(fetched.ok()) << fetched.error().message;
    ASSERT_EQ(fetched->size(), 2u);
    EXPECT_EQ((*fetched)[0].application.bundleIdentifier, "com.apple.Safari");
    EXPECT_EQ((*fetched)[1].application.executable, "/usr/bin/vim");
    EXPECT_EQ((*fetched)[1].application.bundleIdentifier, std::nullopt);
    EXPECT_EQ((*fetched)[1].activity.applicationID, vim);
}

TEST_F(AppActivityTest, ActivitiesWithImpossibleDatesAreRefused)
{
    struct Case {
        char const* name;
        double start;
        double end;
    };
    std::vector<Case> cases {
        { "ends before it starts", kNine, kNine - 1 },
        { "not a number", std::nan(""), kNine },
        { "infinite", kNine, std::numeric_limits<double>::infinity() },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            auto inserted = m.insertAppActivity(span(c.start, c.end));
            return inserted ? kit::Status() : inserted.error();
        });
        EXPECT_FALSE(status.ok());
    }
    EXPECT_EQ(count("app_activities"), 0);
}
