#include "frameworks/MoviraDatabase/Project.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "frameworks/MoviraDatabase/ProjectTree.h"
#include "tests/frameworks/MoviraDatabase/DatabaseTestSupport.h"

using namespace databasetest;

namespace {

// The tree as indented titles, one project a line.
std::string describe(std::vector<ProjectTree::Node> const& nodes, int depth = 0)
{
    std::string text;
    for (auto const& node : nodes) {
        text += std::string(static_cast<std::size_t>(depth) * 2, ' ') + node.project.title + "\n";
        text += describe(node.children, depth + 1);
    }
    return text;
}

}

class ProjectTest : public DatabaseTest {
protected:
    Project insert(NewProject project)
    {
        Project stored;
        mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
            auto inserted = m.insertProject(project);
            if (!inserted)
                return inserted.error();
            stored = *inserted;
            return {};
        });
        return stored;
    }

    kit::Status setParent(std::int64_t project, std::optional<std::int64_t> parent)
    {
        return db->mutate([&](DatabaseMutator& m) -> kit::Status {
            auto moved = sqltest::execute(m, "UPDATE projects SET parent_id = ?1 WHERE id = ?2", { parent, project });
            return moved ? kit::Status() : m.fail(moved.error());
        });
    }
};

TEST_F(ProjectTest, NewProjectsGoLastAmongTheirSiblingsAndTheTreeKeepsThatOrder)
{
    auto work = insert({ .title = "Work", .color = "#3366CC", .productivityScore = 1 });
    insert({ .title = "Website", .parentID = work.id });
    insert({ .title = "Home" });
    auto app = insert({ .title = "App", .parentID = work.id });
    insert({ .title = "Backend", .parentID = app.id, .isSample = true });
    EXPECT_EQ(app.order, 1);

    auto tree = Project::fetchTree(*db);
    ASSERT_TRUE(tree.ok()) << tree.error().message;
    EXPECT_EQ(describe(tree->roots), "Work\n  Website\n  App\n    Backend\nHome\n");
    auto const* found = tree->find(work.id);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->project, work);
    EXPECT_EQ(found->project.color, "#3366CC");
    EXPECT_EQ(found->project.productivityScore, 1);
    EXPECT_EQ(tree->count(), 5u);

    auto fetched = Project::fetch(*db, app.id);
    ASSERT_TRUE(fetched.ok());
    EXPECT_EQ(*fetched, app);
}

TEST_F(ProjectTest, AProjectCannotBeMovedIntoItselfOrItsSubprojects)
{
    auto a = insert({ .title = "A" });
    auto b = insert({ .title = "B", .parentID = a.id });
    auto c = insert({ .title = "C", .parentID = b.id });
    auto d = insert({ .title = "D" });

    EXPECT_FALSE(setParent(a.id, a.id).ok());
    EXPECT_FALSE(setParent(a.id, c.id).ok());
    EXPECT_TRUE(setParent(c.id, d.id).ok());
    EXPECT_TRUE(setParent(a.id, c.id).ok()); // C no longer lies under A

    auto tree = Project::fetchTree(*db);
    ASSERT_TRUE(tree.ok());
    EXPECT_EQ(describe(tree->roots), "D\n  C\n    A\n      B\n");
}

TEST_F(ProjectTest, InvalidProjectValuesAreRefused)
{
    struct Case {
        char const* name;
        NewProject project;
    };
    std::vector<Case> cases {
        { "score above 1", { .title = "X", .productivityScore = 1.5 } },
        { "score not a number", { .title = "X", .productivityScore = std::nan("") } },
        { "colour not #RRGGBB", { .title = "X", .color = "red" } },
        { "colour with a bad digit", { .title = "X", .color = "#12345G" } },
        { "unknown parent", { .title = "X", .parentID = 4242 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            auto inserted = m.insertProject(c.project);
            return inserted ? kit::Status() : inserted.error();
        });
        EXPECT_FALSE(status.ok());
    }
    EXPECT_EQ(count("projects"), 0);
}

TEST(ProjectTreeTest, ProjectsWithAMissingParentOrInALoopStayInTheTree)
{
    // Only a file edited by hand (foreign keys off) can hold these.
    auto project = [](std::int64_t id, std::optional<std::int64_t> parent, std::string title, std::int64_t order = 0) {
        Project value;
        value.id = id;
        value.parentID = parent;
        value.title = std::move(title);
        value.order = order;
        return value;
    };
    auto tree = ProjectTree::fromProjects({
        project(1, std::nullopt, "Root", 0),
        project(2, 1, "Child"),
        project(3, 99, "Orphan", 1),
        project(4, 5, "Loop A"),
        project(5, 4, "Loop B"),
    });
    EXPECT_EQ(tree.count(), 5u);
    EXPECT_EQ(describe(tree.roots), "Root\n  Child\nOrphan\nLoop A\n  Loop B\n");
}
