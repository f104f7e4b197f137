#include "Movira/app/SampleEntities.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/DatabaseHolders.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/ErrorLogger.h"
#include "frameworks/MoviraDatabase/Filter.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/SampleCategories.h"
#include "kit/foundation/UndoManager.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/TemporaryHome.h"
#include "tests/frameworks/MoviraDatabase/SQLTestSupport.h"

namespace {

class SampleEntitiesTest : public ::testing::Test {
protected:
    SampleEntitiesTest()
    {
        kit::UserDefaults::setStandardDomainName(MainAppPreferences::kDefaultsDomainName);
        ErrorLogger::sharedInstance().resetForTesting();
        auto opened = PotentiallyMutableDatabase::open(m_home.root() / "Movira.sqlite");
        EXPECT_TRUE(opened.ok());
        m_db = opened.value();
        // Undo is recorded from the moment the main program first asks for the stack.
        m_db->undoManager();
        m_db->holders();
    }
    ~SampleEntitiesTest() override { ErrorLogger::sharedInstance().resetForTesting(); }

    std::size_t sampleProjects() const
    {
        auto projects = Project::fetchAll(*m_db);
        EXPECT_TRUE(projects.ok());
        return static_cast<std::size_t>(std::count_if(projects.value().begin(), projects.value().end(), [](Project const& p) { return p.isSample; }));
    }
    std::size_t sampleFilters() const
    {
        auto filters = Filter::fetchAll(*m_db);
        EXPECT_TRUE(filters.ok());
        return static_cast<std::size_t>(std::count_if(filters.value().begin(), filters.value().end(), [](Filter const& f) { return f.isSample; }));
    }
    // The main window is built: sample entities first, then what the mutations changed reaches
    // the relays, as the main loop delivers it.
    void buildMainWindow()
    {
        SampleEntities::createIfNeeded(*m_db);
        m_clock.runUntilIdle();
    }

    kit::testing::ManualClock m_clock;
    kit::testing::TemporaryHome m_home;
    std::shared_ptr<PotentiallyMutableDatabase> m_db;
};

TEST_F(SampleEntitiesTest, TheFirstMainWindowMakesEachKindOnceAndNoneCanBeUndone)
{
    buildMainWindow();
    auto projects = sampleProjects();
    auto filters = sampleFilters();
    EXPECT_GT(projects, 0u);
    EXPECT_GT(filters, 0u);
    EXPECT_TRUE(SampleCategories::sampleProjectsCreated());
    EXPECT_TRUE(SampleCategories::sampleFiltersCreated());
    EXPECT_FALSE(m_db->undoManager()->canUndo());

    // Deleted samples do not come back once made.
    ASSERT_TRUE(m_db->mutate([](DatabaseMutator& mutator) { return sqltest::execute(mutator, "DELETE FROM projects"); }).ok());
    buildMainWindow();
    EXPECT_EQ(sampleProjects(), 0u);
    EXPECT_EQ(sampleFilters(), filters);
}

TEST_F(SampleEntitiesTest, WhileTheRelaysHaveNotLoadedNothingIsMadeUntilTheNextWindow)
{
    m_db->holders().combinedProjectsHolder.accept(nullptr);
    m_db->holders().filtersHolder.accept(nullptr);
    buildMainWindow();
    EXPECT_EQ(sampleProjects(), 0u);
    EXPECT_EQ(sampleFilters(), 0u);
    EXPECT_FALSE(SampleCategories::sampleProjectsCreated());
    EXPECT_FALSE(SampleCategories::sampleFiltersCreated());

    ASSERT_TRUE(m_db->holders().refresh(*m_db, ~0u).ok());
    buildMainWindow();
    auto projects = sampleProjects();
    EXPECT_GT(projects, 0u);
    EXPECT_GT(sampleFilters(), 0u);
    buildMainWindow();
    EXPECT_EQ(sampleProjects(), projects);
}

TEST_F(SampleEntitiesTest, ExistingSamplesAreFoundUnlessTheSearchIsTurnedOff)
{
    struct Case {
        char const* name;
        std::optional<bool> searchKey;
        std::size_t sets; // sets of samples of each kind afterwards
    };
    Case const cases[] = {
        { "search", std::nullopt, 1 },
        { "search set to false", false, 1 },
        { "search turned off", true, 2 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        kit::testing::TemporaryHome home;
        auto opened = PotentiallyMutableDatabase::open(home.root() / "Movira.sqlite");
        ASSERT_TRUE(opened.ok());
        m_db = opened.value();
        ASSERT_TRUE(m_db->mutate([](DatabaseMutator& mutator) -> kit::Status {
            if (auto made = SampleCategories::createSampleProjects(mutator); !made)
                return made;
            return SampleCategories::createSampleFilters(mutator);
        }).ok());
        m_db->holders();
        auto projects = sampleProjects();
        auto filters = sampleFilters();
        if (c.searchKey)
            MainAppPreferences::sharedInstance()->setBool(*c.searchKey, SampleEntities::kSearchForExistingSampleEntitiesKey);

        buildMainWindow();
        EXPECT_EQ(sampleProjects(), projects * c.sets);
        EXPECT_EQ(sampleFilters(), filters * c.sets);
        EXPECT_TRUE(SampleCategories::sampleProjectsCreated());
        EXPECT_TRUE(SampleCategories::sampleFiltersCreated());
    }
}

TEST_F(SampleEntitiesTest, AFailedKindIsTriedAgainWithoutStoppingTheOther)
{
    auto other = sqltest::OtherConnection::open(m_db->path());
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other->executeScript("CREATE TRIGGER refuse BEFORE INSERT ON projects BEGIN SELECT RAISE(ABORT, 'disk says no'); END;").ok());
    buildMainWindow();
    EXPECT_EQ(sampleProjects(), 0u);
    EXPECT_GT(sampleFilters(), 0u);
    EXPECT_FALSE(SampleCategories::sampleProjectsCreated());
    EXPECT_TRUE(SampleCategories::sampleFiltersCreated());
    EXPECT_EQ(ErrorLogger::sharedInstance().presentedErrors().size(), 1u);

    ASSERT_TRUE(other->executeScript("DROP TRIGGER refuse;").ok());
    buildMainWindow();
    EXPECT_GT(sampleProjects(), 0u);
    EXPECT_TRUE(SampleCategories::sampleProjectsCreated());
}

}
