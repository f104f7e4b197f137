#include "Movira/mainwindow/MainWindowDataFlow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frameworks/MoviraDatabase/FilterWrapper.h"
#include "frameworks/MoviraUI/Appearance.h"
#include "frameworks/MoviraUI/ProjectGroupingListViewModel.h"
#include "kit/rx/Create.h"

namespace flow = mainwindowdataflow;

namespace {

Device device(std::int64_t id, std::string name) { return Device { id, "uuid-" + name, name }; }

std::vector<std::string> namesOf(std::vector<Device> const& devices)
{
    std::vector<std::string> names;
    for (auto const& d : devices)
        names.push_back(d.name);
    return names;
}

TEST(MainWindowDataFlowTest, TheDeviceFilterIsNoneForAllDevicesAndMatchesAnEmptyMapWithoutAHolder)
{
    auto holder = std::make_shared<DevicesHolder const>(std::vector<Device> { device(1, "Desk"), device(2, "Laptop"), device(3, "Studio") });
    struct Case {
        char const* name;
        DeviceSelection selection;
        std::shared_ptr<DevicesHolder const> holder;
        std::optional<std::vector<std::string>> expected;
    };
    Case const cases[] = {
        { "all devices, devices known", DeviceSelection::all(), holder, std::nullopt },
        { "all devices, no holder", DeviceSelection::all(), nullptr, std::nullopt },
        { "two devices", DeviceSelection::devices({ 1, 3 }), holder, std::vector<std::string> { "Desk", "Studio" } },
        { "an unknown device", DeviceSelection::devices({ 9 }), holder, std::vector<std::string> {} },
        { "a selection without a holder", DeviceSelection::devices({ 1 }), nullptr, std::vector<std::string> {} },
        { "an empty selection", DeviceSelection::devices({}), holder, std::vector<std::string> {} },
    };
    for (auto const& c : cases) {
        auto filter = flow::deviceFilter(c.selection, c.holder);
        ASSERT_EQ(filter.has_value(), c.expected.has_value()) << c.name;
        if (filter) {
            EXPECT_EQ(namesOf(*filter), *c.expected) << c.name;
        }
    }
}

Project project(std::int64_t id, std::string title, std::optional<std::int64_t> membershipID)
{
    Project p;
    p.id = id;
    p.title = std::move(title);
    p.membershipID = membershipID;
    return p;
}

TeamMembership membership(std::int64_t id, std::string team)
{
    TeamMembership m;
    m.id = id;
    m.teamID = id * 10;
    m.teamTitle = std::move(team);
    m.role = TeamMembership::kMemberRole;
    return m;
}

std::shared_ptr<ProjectGroupingListViewModel> projectModel(CombinedGroupingListViewModel::Parts const& parts, std::size_t index)
{
    return std::dynamic_pointer_cast<ProjectGroupingListViewModel>(parts.at(index));
}

kit::rx::Observable<ItemDurations> noDurations() { return kit::rx::just(ItemDurations {}); }
kit::rx::Observable<TimelineHolder<TaskActivity>> noEntries() { return kit::rx::just(TimelineHolder<TaskActivity> {}); }

TEST(MainWindowDataFlowTest, ProjectModelsFollowTheHoldersOrderWithTheirMemberships)
{
    // Private, team 5 and team 7 (which no membership names).
    auto projects = std::make_shared<CombinedProjectsHolder const>(
        std::vector<Project> { project(1, "Home", std::nullopt), project(2, "Alpha", 5), project(3, "Beta", 7) });
    auto memberships = std::make_shared<TeamMembershipsHolder const>(std::vector<TeamMembership> { membership(5, "Team A") });
    auto parts = flow::projectListModels(nullptr, projects, memberships, noDurations(), noEntries());
    ASSERT_EQ(parts.size(), 3u);
    std::optional<std::int64_t> const order[] = { std::nullopt, 5, 7 };
    for (std::size_t index = 0; index < 3; ++index) {
        auto model = projectModel(parts, index);
        ASSERT_TRUE(model) << index;
        EXPECT_EQ(model->projects()->membershipID(), order[index]) << index;
        EXPECT_TRUE(model->userHasTeams()) << index;
    }
    EXPECT_EQ(projectModel(parts, 0)->membership(), std::nullopt);
    EXPECT_EQ(projectModel(parts, 1)->membership(), membership(5, "Team A"));
    EXPECT_EQ(projectModel(parts, 2)->membership(), std::nullopt);
}

TEST(MainWindowDataFlowTest, AnEmptyMembershipListMeansNoTeamsButKeepsNoMembership)
{
    auto projects = std::make_shared<CombinedProjectsHolder const>(std::vector<Project> { project(1, "Home", std::nullopt), project(2, "Alpha", 5) });
    struct Case {
        char const* name;
        std::shared_ptr<TeamMembershipsHolder const> memberships;
    };
    Case const cases[] = {
        { "an empty list", std::make_shared<TeamMembershipsHolder const>(std::vector<TeamMembership> {}) },
        { "no holder", nullptr },
    };
    for (auto const& c : cases) {
        auto parts = flow::projectListModels(nullptr, projects, c.memberships, noDurations(), noEntries());
        ASSERT_EQ(parts.size(), 2u) << c.name;
        for (std::size_t index = 0; index < parts.size(); ++index) {
            EXPECT_FALSE(projectModel(parts, index)->userHasTeams()) << c.name;
            EXPECT_EQ(projectModel(parts, index)->membership(), std::nullopt) << c.name;
        }
    }
    EXPECT_TRUE(flow::projectListModels(nullptr, nullptr, nullptr, noDurations(), noEntries()).empty());
}

// A map entry is used even when the user is said to have no teams.
TEST(MainWindowDataFlowTest, AKnownMembershipIsGivenWhateverTheTeamsFlag)
{
    auto holder = std::make_shared<ProjectsHolder const>(std::optional<std::int64_t>(5), std::vector<Project> { project(2, "Alpha", 5) });
    auto parts = flow::makeProjectGroupingListViewModels({ holder }, nullptr, { { 5, membership(5, "Team A") } }, false, noDurations(),
        noEntries());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(projectModel(parts, 0)->membership(), membership(5, "Team A"));
    EXPECT_FALSE(projectModel(parts, 0)->userHasTeams());
}

std::shared_ptr<GroupingListElement> filterElement(std::int64_t id, std::string title)
{
    Filter filter;
    filter.id = id;
    filter.title = std::move(title);
    return std::make_shared<FilterGroupingListElement>(FilterWrapper { filter });
}

std::shared_ptr<GroupingListElement> groupElement()
{
    using Group = VirtualGroupingListElement::RepresentedGroup;
    return std::make_shared<VirtualGroupingListElement>(Group { Group::Kind::filters, {} }, std::nullopt, "Filters header");
}

TEST(MainWindowDataFlowTest, TheFiltersButtonLookFollowsTheSelection)
{
    auto plain = FilterWrapper::filtersButtonTitle();
    struct Case {
        char const* name;
        GroupingListElement::Elements selected;
        flow::FiltersButtonLook expected;
    };
    Case const cases[] = {
        { "nothing", {}, { plain, false } },
        { "one group element", { groupElement() }, { plain, false } },
        { "one filter", { filterElement(4, "Mail") }, { "Mail", true } },
        { "two filters", { filterElement(4, "Mail"), filterElement(2, "Docs") }, { "2 Filters", true } },
        { "three elements, a group among them", { filterElement(4, "Mail"), groupElement(), filterElement(2, "Docs") }, { "3 Filters", true } },
    };
    for (auto const& c : cases) {
        auto look = flow::filtersButtonLook(c.selected);
        EXPECT_EQ(look, c.expected) << c.name;
        EXPECT_STREQ(look.imageName(), c.expected.emphasized ? flow::FiltersButtonLook::kEmphasizedImageName
                                                             : flow::FiltersButtonLook::kPlainImageName)
            << c.name;
        EXPECT_EQ(look.font(), c.expected.emphasized ? Appearance::fonts::systemSemibold() : Appearance::fonts::system()) << c.name;
    }
}

TEST(MainWindowDataFlowTest, SelectedIdentifiersAreSortedWithoutTheElementsThatHaveNone)
{
    EXPECT_EQ(flow::sortedIdentifiers({ filterElement(9, "c"), groupElement(), filterElement(2, "a"), filterElement(5, "b") }),
        (std::vector<std::int64_t> { 2, 5, 9 }));
    EXPECT_TRUE(flow::sortedIdentifiers({ groupElement() }).empty());
}

ItemDurations durations(double total, std::optional<double> unassigned)
{
    return ItemDurations { {}, total, unassigned };
}

TEST(MainWindowDataFlowTest, TheHintIsDueForEnoughTimeWithAtMostAFifthUnassigned)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        char const* name;
        ItemDurations value;
        double threshold;
        bool due;
    };
    Case const cases[] = {
        { "no unassigned time", durations(5000, std::nullopt), 1000, false },
        { "a total below the threshold", durations(999, 0), 1000, false },
        { "a total equal to the threshold, nothing unassigned", durations(1000, 0), 1000, true },
        { "exactly a fifth unassigned", durations(1000, 200), 1000, true },
        { "a little more than a fifth", durations(1000, 200.5), 1000, false },
        { "a lower threshold", durations(1000, 200), 10, true },
        { "a NaN total", durations(nan, 0), 1000, false },
        { "a NaN unassigned time", durations(5000, nan), 1000, false },
        { "a NaN threshold", durations(5000, 0), nan, false },
    };
    for (auto const& c : cases)
        EXPECT_EQ(flow::taskSuggestionsHintIsDue(c.value, c.threshold), c.due) << c.name;
}

}
