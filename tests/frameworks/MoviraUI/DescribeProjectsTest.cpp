#include "frameworks/MoviraUI/DescribeProjects.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<GroupingListElement> project(std::int64_t id, std::string title, GroupingListElement::Elements children = {},
    bool archived = false)
{
    Project stored;
    stored.id = id;
    stored.title = title;
    stored.isArchived = archived;
    auto element = std::make_shared<ProjectGroupingListElement>(ProjectWrapper { stored, title });
    element->setChildren(std::move(children));
    return element;
}

std::shared_ptr<GroupingListElement> filter(std::string title)
{
    return std::make_shared<FilterGroupingListElement>(FilterWrapper { Filter { 9, std::move(title) } });
}

TEST(DescribeProjectsTest, NamesTheSelectedProjectsAndNothingWhenThereAreNone)
{
    auto website = project(2, "Website", { project(3, "Design"), project(4, "Copy", { project(5, "Legal") }), project(6, "Old", {}, true) });
    auto noProject = std::make_shared<ProjectGroupingListElement>(ProjectWrapper { std::nullopt, "No Project" });
    auto allActivities = std::make_shared<VirtualGroupingListElement>(
        VirtualGroupingListElement::RepresentedGroup {}, std::nullopt, "All Activities");
    struct Case {
        char const* name;
        GroupingListElement::Elements elements;
        bool includeSubprojectCount;
        std::optional<std::string> expected;
    };
    std::vector<Case> const cases = {
        { "nothing selected", {}, true, std::nullopt },
        { "only a filter, a group row and a row without a project", { filter("Mail"), allActivities, noProject }, true, std::nullopt },
        { "one project", { project(1, "Client") }, true, "Client" },
        { "one project among other rows", { filter("Mail"), project(1, "Client"), allActivities }, false, "Client" },
        { "two projects", { project(1, "Client"), project(7, "Admin") }, true, "Client and Admin" },
        { "three projects", { project(1, "Client"), project(7, "Admin"), project(8, "Travel") }, true, "Client and 2 other projects" },
        { "the same project twice", { project(1, "Client"), project(1, "Client") }, true, "Client" },
        { "subprojects counted, archived ones left out", { website }, true, "Website (+3 subprojects)" },
        { "subprojects not asked for", { website }, false, "Website" },
        { "a selected subproject is not counted again", { website, website->children()[0] }, true, "Website and Design (+2 subprojects)" },
        { "one subproject", { website->children()[1] }, true, "Copy (+1 subproject)" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describeProjects(c.elements, c.includeSubprojectCount), c.expected);
    }
}

}
