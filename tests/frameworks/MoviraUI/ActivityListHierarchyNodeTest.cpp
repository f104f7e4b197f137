#include "frameworks/MoviraUI/ActivityListHierarchyNode.h"

#include <gtest/gtest.h>

#include "tests/frameworks/MoviraUI/ActivityTreeTestSupport.h"

using namespace activitytreetest;
using namespace groupspecifier;
using Suggestion = ActivityListHierarchyNode::TimerSuggestion;

namespace {

ProjectWrapper wrapper(std::int64_t id)
{
    return ProjectWrapper { project(id, "P" + std::to_string(id)), "P" + std::to_string(id) };
}

std::vector<DetailedGroupSpecifierWithHash> types(std::vector<DetailedGroupSpecifier> specifiers)
{
    std::vector<DetailedGroupSpecifierWithHash> result;
    for (auto& specifier : specifiers)
        result.emplace_back(std::move(specifier));
    return result;
}

TEST(DetailedGroupSpecifierTest, TheCasesTheListsRelyOnSitAtTheirPositions)
{
    EXPECT_EQ(DetailedGroupSpecifier(ProjectGroup {}).caseIndex(), 0);
    EXPECT_EQ(DetailedGroupSpecifier(Title {}).caseIndex(), 1);
    EXPECT_EQ(DetailedGroupSpecifier(TimeEntry {}).caseIndex(), 2);
    EXPECT_EQ(DetailedGroupSpecifier(TitleReference {}).caseIndex(), 9);
    EXPECT_EQ(DetailedGroupSpecifier(TimeEntryInContext {}).caseIndex(), 11);
    EXPECT_EQ(DetailedGroupSpecifier::taskActivityGroup().caseIndex(), 20);
    EXPECT_EQ(DetailedGroupSpecifier::taskActivityGroup().key().number, 1);
    // A renamed project is still the same group.
    auto renamed = wrapper(4);
    renamed.joinedTitleChain = "Renamed";
    EXPECT_EQ(DetailedGroupSpecifier(ProjectGroup { wrapper(4) }), DetailedGroupSpecifier(ProjectGroup { renamed }));
    EXPECT_FALSE(DetailedGroupSpecifier(ProjectGroup { wrapper(4) }) == DetailedGroupSpecifier::unassigned());
}

TEST(ActivityListHierarchyNodeTest, TimerSuggestionsComeFromTheRowAndItsAncestors)
{
    auto entry = taskActivity(7, 0, 10, "Call", 5);
    auto entryWithoutProject = taskActivity(8, 0, 10, "Write", std::nullopt);
    struct Case {
        char const* name;
        std::vector<DetailedGroupSpecifier> parent;
        std::vector<DetailedGroupSpecifier> own;
        std::optional<Suggestion> expected;
    };
    std::vector<Case> cases = {
        { "a project row", {}, { ProjectGroup { wrapper(3) } }, Suggestion { 3, std::nullopt } },
        { "a title under a project", { ProjectGroup { wrapper(3) } }, { Title { GroupedTitle { "Design" } } }, Suggestion { 3, "Design" } },
        { "an entry with its own project wins", { ProjectGroup { wrapper(3) } }, { TimeEntry { entry } }, Suggestion { 5, "Call" } },
        { "an entry without project keeps the parent's", { ProjectGroup { wrapper(3) } }, { TimeEntryInContext { entryWithoutProject, {} } },
            Suggestion { 3, "Write" } },
        { "a title held by reference", {}, { TitleReference { std::make_shared<GroupedTitle const>(GroupedTitle { "Ref" }) } },
            Suggestion { std::nullopt, "Ref" } },
        { "other cases suggest nothing, whatever the parent", { ProjectGroup { wrapper(3) } }, { WindowTitle { "x" } }, std::nullopt },
        { "a wrapper without a project", {}, { ProjectGroup { ProjectWrapper {} } }, std::nullopt },
        { "a later type replaces an earlier one", {}, { ProjectGroup { wrapper(3) }, ProjectGroup { wrapper(4) } }, Suggestion { 4, std::nullopt } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = ActivityListHierarchyNode::makeRoot();
        auto parent = c.parent.empty() ? root : root->addChild(types(c.parent));
        auto node = parent->addChild(types(c.own));
        EXPECT_EQ(node->makeTimerSuggestion(), c.expected);
    }
    EXPECT_EQ(ActivityListHierarchyNode::makeRoot()->makeTimerSuggestion(), std::nullopt);
}

TEST(ActivityListHierarchyNodeTest, ARowsPredicateJoinsTheRulesOfItsChain)
{
    auto root = ActivityListHierarchyNode::makeRoot();
    auto project = root->addChild(types({ ProjectGroup { wrapper(3) } }));
    auto app = project->addChild(types({ ApplicationGroup { kSafari } }));
    auto title = app->addChild(types({ WindowTitle { "Docs" } }));
    EXPECT_TRUE(project->predicates().empty());
    ASSERT_EQ(app->predicates().size(), 1u);
    EXPECT_EQ(app->predicates()[0].textForm(), Predicate::compare(Predicate::Field::bundleIdentifier, Predicate::Operator::equals,
                                                    "com.apple.Safari").textForm());
    ASSERT_EQ(title->predicates().size(), 1u);
    EXPECT_EQ(title->predicates()[0].kind, Predicate::Kind::allOf);
    EXPECT_EQ(title->predicates()[0].operands.size(), 2u);
}

}
