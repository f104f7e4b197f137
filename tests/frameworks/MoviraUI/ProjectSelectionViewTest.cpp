#include "frameworks/MoviraUI/ProjectSelectionView.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/ProjectsHolder.h"
#include "frameworks/MoviraDatabase/TeamMembership.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"
#include "tests/frameworks/MoviraUI/ActivityTreeTestSupport.h"

using activitytreetest::project;

namespace {

Project teamProject(std::int64_t id, std::string title, std::int64_t membership)
{
    auto p = project(id, std::move(title));
    p.membershipID = membership;
    return p;
}

// "title|indent|project id or - for none|x for a disabled item", one line per item.
std::string describe(kit::Menu const& menu)
{
    std::string text;
    for (auto const& item : menu.items()) {
        auto wrapper = ProjectSelectionView::projectWrapper(*item);
        text += item->title() + "|" + std::to_string(item->indentationLevel()) + "|";
        text += !wrapper ? "x" : wrapper->projectID() ? std::to_string(*wrapper->projectID()) : "-";
        text += "\n";
    }
    return text;
}

TEST(ProjectSelectionViewTest, NoProjectFirstThenThePrivateTreeThenEachTeamUnderItsTitle)
{
    CombinedProjectsHolder projects({
        project(1, "Client A"),
        project(2, "Website", 1),
        project(3, "Old", std::nullopt, true),
        project(4, "Kept under an archived parent", 3),
        teamProject(10, "Team work", 5),
    });
    TeamMembershipsHolder memberships({ TeamMembership { .id = 5, .teamID = 50, .teamTitle = "Acme", .role = "member" } });
    auto menu = kit::Menu::make();
    ProjectSelectionView::addProjects(&projects, &memberships, *menu, "assignClickedOrSelectedActivitiesToProject:", "No Project");

    EXPECT_EQ(describe(*menu),
        "No Project|0|-\n"
        "Client A|0|1\n"
        "Website|1|2\n"
        "Kept under an archived parent|0|4\n"
        "Acme|0|x\n"
        "Team work|1|10\n");
    for (auto const& item : menu->items()) {
        if (ProjectSelectionView::projectWrapper(*item))
            EXPECT_EQ(item->action(), kit::Selector("assignClickedOrSelectedActivitiesToProject:")) << item->title();
        else
            EXPECT_FALSE(item->isEnabled());
    }
    EXPECT_EQ(ProjectSelectionView::projectWrapper(*menu->items()[2])->joinedTitleChain, projects.find(2)->joinedTitleChain);

    auto withArchived = kit::Menu::make();
    ProjectSelectionView::addProjects(&projects, nullptr, *withArchived, {}, "None", 3);
    EXPECT_EQ(describe(*withArchived),
        "None|0|-\n"
        "Client A|0|1\n"
        "Website|1|2\n"
        "Old|0|3\n"
        "Kept under an archived parent|1|4\n"
        "Team work|0|10\n")
        << "the archived project an entry already has stays choosable; without memberships no team titles";
}

TEST(ProjectSelectionViewTest, WithoutProjectsOnlyTheNoProjectEntry)
{
    auto menu = kit::Menu::make();
    ProjectSelectionView::addProjects(nullptr, nullptr, *menu, {}, "No Project");
    EXPECT_EQ(describe(*menu), "No Project|0|-\n");
}

}
