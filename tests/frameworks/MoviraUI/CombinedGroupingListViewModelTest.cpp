#include "frameworks/MoviraUI/CombinedGroupingListViewModel.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/DatabaseHolders.h"
#include "frameworks/MoviraUI/ActivityHolder.h"
#include "frameworks/MoviraUI/FilterGroupingListViewModel.h"
#include "frameworks/MoviraUI/GroupingListOutlineDataSource.h"
#include "frameworks/MoviraUI/HierarchicalActivityHolder.h"
#include "frameworks/MoviraUI/ProjectGroupingListViewModel.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/OutlineDataSourceChecker.h"
#include "kit/testing/RxRecorder.h"
#include "tests/frameworks/MoviraUI/ActivityTreeTestSupport.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

namespace {

using Elements = GroupingListElement::Elements;
using Permission = TeamMembership::Permission;

class CombinedGroupingListViewModelTest : public movirauitest::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        client = insertProject("Client");
        website = insertProject("Website", client);
        archived = insertProject("Old", std::nullopt, true);
        clock.runUntilIdle();
        rebuild();
    }

    std::shared_ptr<ProjectGroupingListViewModel> privatePart()
    {
        auto holders = db->holders().combinedProjectsHolder.value();
        return ProjectGroupingListViewModel::make(db, holders->holder(std::nullopt), std::nullopt, false, durations.asObservable(),
            entries.asObservable());
    }
    void rebuild() { parts.accept({ privatePart() }); }

    std::shared_ptr<GroupingListElement> element(std::string const& key)
    {
        return model->item(kit::Value(key));
    }
    std::vector<std::string> keys(Elements const& elements)
    {
        std::vector<std::string> result;
        for (auto const& e : elements)
            result.push_back(e->persistentKey());
        return result;
    }
    std::string project(std::int64_t id) { return "project:" + std::to_string(id); }

    std::int64_t client = 0, website = 0, archived = 0;
    rx::BehaviorRelay<ItemDurations> durations { ItemDurations {} };
    rx::BehaviorRelay<TimelineHolder<TaskActivity>> entries { TimelineHolder<TaskActivity> {} };
    rx::BehaviorRelay<CombinedGroupingListViewModel::Parts> parts { {} };
    rx::DisposeBag bag;
    std::shared_ptr<CombinedGroupingListViewModel> model = [this] {
        auto m = CombinedGroupingListViewModel::make();
        m->bindParts(parts.asObservable());
        return m;
    }();
};

TEST_F(CombinedGroupingListViewModelTest, AnEmptyProposalSelectsTheAllActivitiesRow)
{
    EXPECT_EQ(model->selectedItems({}, false), (Elements { model->allActivitiesElement() }));
    // Header rows are never selected; proposing only a header is proposing nothing.
    EXPECT_EQ(model->selectedItems({ model->headerElements()[1] }, false), (Elements { model->allActivitiesElement() }));

    model->selectionDidChange({ element(project(client)) });
    // Newly proposing the all-activities row with other rows selects it alone ...
    EXPECT_EQ(keys(model->selectedItems({ element(project(client)), model->allActivitiesElement() }, false)),
        (std::vector<std::string> { "allActivities" }));
    // ... and adding rows to it selects those rows instead.
    model->selectionDidChange({ model->allActivitiesElement() });
    EXPECT_EQ(keys(model->selectedItems({ model->allActivitiesElement(), element(project(client)) }, false)),
        (std::vector<std::string> { project(client) }));
    // With children asked for, a newly selected row brings its subtree.
    EXPECT_EQ(keys(model->selectedItems({ element(project(client)) }, true)), (std::vector<std::string> { project(client), project(website) }));
}

TEST_F(CombinedGroupingListViewModelTest, TwoSelectedProjectsAdmitTheActivitiesOfEither)
{
    kit::testing::RxRecorder<std::optional<ActivityPredicate>> predicates(model->selectionPredicate());
    kit::testing::RxRecorder<Elements> selections(model->selectedElements());
    bool onMainThread = true;
    model->selectedElements().subscribe([&](Elements const&) { onMainThread = onMainThread && kit::isMainThread(); }).disposedBy(bag);
    model->selectionDidChange({ element(project(client)), element(project(website)) });
    ASSERT_TRUE(predicates.values().back());
    auto evaluator = predicates.values().back()->evaluator();
    using activitytreetest::appActivity;
    EXPECT_TRUE(evaluator.matches(appActivity({ 1, 0, 1, activitytreetest::kSafari, "a", client })));
    EXPECT_TRUE(evaluator.matches(appActivity({ 2, 0, 1, activitytreetest::kSafari, "b", website })));
    EXPECT_FALSE(evaluator.matches(appActivity({ 3, 0, 1, activitytreetest::kSafari, "c", archived })));
    EXPECT_FALSE(evaluator.matches(appActivity({ 4, 0, 1, activitytreetest::kSafari, "d", std::nullopt })));
    EXPECT_TRUE(evaluator.matches(activitytreetest::taskActivity(5, 0, 1, "x", website)));
    EXPECT_TRUE(onMainThread);

    // Nothing, or the all-activities row, selected: no predicate at all.
    model->selectionDidChange({ model->allActivitiesElement(), element(project(client)) });
    EXPECT_FALSE(predicates.values().back());
    model->selectionDidChange({});
    EXPECT_FALSE(predicates.values().back());
    // The row of activities without a project admits exactly those.
    model->selectionDidChange({ element("unassigned") });
    auto unassigned = predicates.values().back()->evaluator();
    EXPECT_TRUE(unassigned.matches(appActivity({ 4, 0, 1, activitytreetest::kSafari, "d", std::nullopt })));
    EXPECT_FALSE(unassigned.matches(appActivity({ 1, 0, 1, activitytreetest::kSafari, "a", client })));
}

TEST_F(CombinedGroupingListViewModelTest, TogglingArchivedElementsShowsAndHidesArchivedProjects)
{
    auto dataSource = std::make_shared<GroupingListOutlineDataSource>(model);
    kit::testing::OutlineDataSourceChecker checker(dataSource);
    auto shownKeys = [&] {
        std::vector<std::string> shown;
        EXPECT_EQ(checker.check(), std::vector<std::string> {});
        auto outline = checker.outlineView();
        for (long row = 0; row < outline->numberOfRows(); ++row)
            shown.push_back(GroupingListOutlineDataSource::elementFrom(outline->itemAtRow(row))->persistentKey());
        return shown;
    };
    kit::testing::RxRecorder<rx::Unit> reloads(model->reloadSignal());
    EXPECT_EQ(shownKeys(),
        (std::vector<std::string> { "allActivities", "membership:private", project(client), project(website), "unassigned" }));
    model->setDisplaysArchivedElements(true);
    EXPECT_EQ(reloads.values().size(), 1u);
    EXPECT_EQ(shownKeys(), (std::vector<std::string> { "allActivities", "membership:private", project(client), project(website),
                               project(archived), "unassigned" }));
    model->setDisplaysArchivedElements(false);
    EXPECT_EQ(shownKeys().size(), 5u);
}

TEST_F(CombinedGroupingListViewModelTest, TheSelectionMovesToTheRebuiltElements)
{
    model->selectionDidChange({ element(project(website)) });
    auto before = model->currentSelection().front();
    rebuild();
    auto after = model->currentSelection();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after.front(), before);
    EXPECT_EQ(after.front(), element(project(website)));
    // An old element proposed after the rebuild still names the current row.
    EXPECT_EQ(model->selectedItems({ before }, false), (Elements { element(project(website)) }));
}

TEST_F(CombinedGroupingListViewModelTest, BadgesShowOwnTimeOrTheWholeSubtree)
{
    ItemDurations value;
    value.concreteTimes[ItemDurations::Item::project(client)] = 3600;
    value.concreteTimes[ItemDurations::Item::project(website)] = 1800;
    value.concreteTimes[ItemDurations::Item::unassigned()] = 60;
    kit::testing::RxRecorder<rx::Unit> reloads(model->reloadSignal());
    durations.accept(value);
    EXPECT_EQ(reloads.values().size(), 1u);
    EXPECT_EQ(model->badgeValue(*element(project(client)), false), "1h");
    EXPECT_EQ(model->badgeValue(*element(project(client)), true), "1h 30m");
    EXPECT_EQ(model->badgeValue(*element("unassigned"), false), "1m");
    EXPECT_EQ(model->badgeValue(*element(project(archived)), false), std::nullopt);
    EXPECT_EQ(model->badgeValue(*model->allActivitiesElement(), false), std::nullopt);
}

TEST_F(CombinedGroupingListViewModelTest, ATeamListAllowsWhatTheRoleAllows)
{
    TeamMembership viewer { .id = 5, .teamID = 1, .teamTitle = "Studio", .role = TeamMembership::kViewerRole };
    auto team = ProjectGroupingListViewModel::make(db, nullptr, viewer, true, durations.asObservable(), entries.asObservable());
    parts.accept({ privatePart(), team });
    auto header = team->headerElements().front();
    EXPECT_EQ(header->title(), "Studio");
    EXPECT_FALSE(model->permissionAvailable(Permission::editProjects, *header));
    EXPECT_TRUE(model->permissionAvailable(Permission::editProjects, *element(project(client))));
    EXPECT_FALSE(model->permissionAvailable(Permission::editProjects, *model->allActivitiesElement()));
    // A team list has no row of activities without a project; the private list keeps its one.
    EXPECT_TRUE(header->children().empty());
}

class GroupingListDropTest : public CombinedGroupingListViewModelTest {
protected:
    std::int64_t insertActivity(double from, double to)
    {
        std::int64_t id = 0;
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            auto app = m.findOrInsertApplication({ 0, "com.apple.Safari", std::nullopt, "Safari" });
            if (!app)
                return app.error();
            AppActivity activity;
            activity.start = at(from);
            activity.end = at(to);
            activity.applicationID = app->id;
            activity.windowTitle = "Docs";
            auto inserted = m.insertAppActivity(activity);
            if (!inserted)
                return inserted.error();
            id = inserted->id;
            return {};
        });
        EXPECT_TRUE(status.ok());
        return id;
    }
    void drag(std::vector<std::int64_t> ids, std::vector<DateRangeHolder> spans, std::vector<Predicate> rules = {})
    {
        pasteboard->clearContents();
        kit::Value::Array idValues, spanValues, ruleValues;
        for (auto id : ids)
            idValues.emplace_back(id);
        for (auto const& span : spans)
            spanValues.emplace_back(kit::Value::Array { span.start.timeIntervalSince1970(), span.end.timeIntervalSince1970() });
        for (auto const& rule : rules)
            ruleValues.emplace_back(rule.textForm());
        pasteboard->setPropertyList(kit::Value::Dictionary { { "appActivityIDs", kit::Value(idValues) },
                                        { "appActivitySpans", kit::Value(spanValues) }, { "taskActivityIDs", kit::Value::Array {} },
                                        { "predicates", kit::Value(ruleValues) } },
            kActivitiesPasteboardType);
    }
    std::optional<std::int64_t> projectOf(std::int64_t activityID)
    {
        for (auto const& activity : activities()) {
            if (activity.id == activityID)
                return activity.projectID;
        }
        return std::nullopt;
    }

    std::shared_ptr<kit::Pasteboard> pasteboard = kit::Pasteboard::withName(kit::Pasteboard::kDragName);
};

TEST_F(GroupingListDropTest, DroppedActivitiesAreAssignedAndThoseInsideATimeEntryAreNamed)
{
    auto inside = insertActivity(10, 20);
    auto outside = insertActivity(100, 110);
    auto entry = activitytreetest::taskActivity(7, 0, 30, "Call");
    entries.accept(TimelineHolder<TaskActivity>({ entry }));
    drag({ inside, outside }, { { at(10), at(20) }, { at(100), at(110) } });

    EXPECT_EQ(model->validateDrop(*pasteboard, kit::DragOperation::Every, element(project(client)), -1), kit::DragOperation::Move);
    EXPECT_EQ(model->validateDrop(*pasteboard, kit::DragOperation::Every, element(project(client)), 0), kit::DragOperation::None);
    EXPECT_EQ(model->validateDrop(*pasteboard, kit::DragOperation::Every, model->allActivitiesElement(), -1), kit::DragOperation::None);

    auto result = model->acceptDrop(*pasteboard, kit::DragOperation::Every, element(project(client)), -1);
    EXPECT_TRUE(result.dropResult);
    EXPECT_EQ(result.dropTypes,
        (std::set<GroupingListDropType> { GroupingListDropType::activity(), GroupingListDropType::activityInsideTaskActivity(entry) }));
    EXPECT_EQ(projectOf(inside), client);
    EXPECT_EQ(projectOf(outside), client);

    // Onto the row without a project: the activities lose theirs.
    model->acceptDrop(*pasteboard, kit::DragOperation::Every, element("unassigned"), -1);
    EXPECT_EQ(projectOf(inside), std::nullopt);
}

TEST_F(GroupingListDropTest, AnOptionDropAlsoWidensTheProjectsRule)
{
    auto id = insertActivity(0, 5);
    auto rule = Predicate::compare(Predicate::Field::windowTitle, Predicate::Operator::equals, "Docs");
    drag({ id }, { { at(0), at(5) } }, { rule });
    EXPECT_EQ(model->validateDrop(*pasteboard, kit::DragOperation::Copy, element(project(website)), -1), kit::DragOperation::Copy);
    auto result = model->acceptDrop(*pasteboard, kit::DragOperation::Copy, element(project(website)), -1);
    EXPECT_EQ(result.dropTypes, (std::set<GroupingListDropType> { GroupingListDropType::activity(), GroupingListDropType::predicate() }));
    auto stored = Project::fetch(*db, website);
    ASSERT_TRUE(stored.ok() && *stored);
    EXPECT_EQ((*stored)->predicate, rule.textForm());
    EXPECT_EQ(projectOf(id), website);
}

TEST_F(GroupingListDropTest, AProjectDroppedOntoAnotherBecomesItsSubproject)
{
    auto other = insertProject("Other");
    clock.runUntilIdle();
    rebuild();
    pasteboard->clearContents();
    ASSERT_TRUE(model->writeItems({ element(project(other)) }, *pasteboard));
    EXPECT_EQ(model->validateDrop(*pasteboard, kit::DragOperation::Every, element(project(other)), -1), kit::DragOperation::None);
    auto result = model->acceptDrop(*pasteboard, kit::DragOperation::Every, element(project(client)), -1);
    EXPECT_TRUE(result.dropResult);
    EXPECT_TRUE(result.shouldExpandElement);
    EXPECT_EQ(result.dropTypes, (std::set<GroupingListDropType> { GroupingListDropType::otherElement() }));
    auto stored = Project::fetch(*db, other);
    EXPECT_EQ((*stored)->parentID, client);
}

TEST_F(GroupingListDropTest, ADroppedAddressBecomesARuleForItsSite)
{
    pasteboard->clearContents();
    pasteboard->setString("https://docs.example.com/page?x=1", kit::kPasteboardTypeURL);
    auto result = model->acceptDrop(*pasteboard, kit::DragOperation::Every, element(project(client)), -1);
    EXPECT_EQ(result.dropTypes, (std::set<GroupingListDropType> { GroupingListDropType::url() }));
    auto stored = Project::fetch(*db, client);
    EXPECT_EQ((*stored)->predicate, Predicate::compare(Predicate::Field::url, Predicate::Operator::contains, "://docs.example.com").textForm());
}

TEST_F(CombinedGroupingListViewModelTest, FilterBadgesAreWorkedOutOnlyWhileTheListIsVisible)
{
    auto status = db->mutate([](DatabaseMutator& m) -> kit::Status {
        auto inserted = m.insertFilter({ .title = "Docs", .predicate = Predicate::compare(Predicate::Field::windowTitle,
                                                               Predicate::Operator::contains, "docs") });
        return inserted ? kit::Status {} : kit::Status(inserted.error());
    });
    ASSERT_TRUE(status.ok());
    clock.runUntilIdle();
    rx::BehaviorRelay<bool> visible { false };
    using activitytreetest::App;
    auto filters = FilterGroupingListViewModel::make(db, db->holders().filtersHolder.value(),
        rx::just(activitytreetest::apps({ App { 1, 0, 30, activitytreetest::kSafari, "Docs" }, App { 2, 30, 40, activitytreetest::kSafari, "News" } })),
        visible.asObservable(), kit::OperationQueue::make("Data processing queue"));
    auto filterList = CombinedGroupingListViewModel::make();
    filterList->bindParts(rx::just(CombinedGroupingListViewModel::Parts { filters }));
    auto filter = filterList->headerElements()[1]->children().front();
    clock.runUntilIdle();
    EXPECT_EQ(filterList->badgeValue(*filter, false), std::nullopt);
    visible.accept(true);
    clock.runUntilIdle();
    EXPECT_EQ(filterList->badgeValue(*filter, false), "30m");
    EXPECT_TRUE(filterList->permissionAvailable(Permission::editProjects, *filter));
    // Selecting the filter admits what its rule matches.
    filterList->selectionDidChange({ filter });
    auto predicate = CombinedGroupingListViewModel::predicateForSelection(filterList->currentSelection());
    ASSERT_TRUE(predicate);
    EXPECT_TRUE(predicate->evaluator().matches(activitytreetest::appActivity({ 9, 0, 1, activitytreetest::kXcode, "my docs" })));
}

}

namespace {

// The holder as the lists bind it: the database's projects, and the presented timelines of the
// filtered activities (the one narrowed to the timeline's span when there is one).
TEST_F(CombinedGroupingListViewModelTest, AHolderOverTheDatabaseShowsThePresentedTimelines)
{
    using namespace activitytreetest;
    auto holder = HierarchicalActivityHolder::make();
    auto whole = apps({ { 1, 0, 30, kSafari, "Docs", client }, { 2, 30, 40, kXcode, "Build", client } });
    auto narrowed = apps({ { 2, 30, 40, kXcode, "Build", client } });
    rx::BehaviorRelay<FilteredTimelineHolder<AppActivityWithStrings>> filtered { { whole, std::nullopt } };
    holder->prepare(db, rx::just(DateRangeHolder { at(0), at(60) }), filtered.asObservable(),
        rx::just(FilteredTimelineHolder<TaskActivity> {}), rx::just(TimelineHolder<TaskActivity> {}), rx::just(Elements {}),
        rx::just(std::shared_ptr<GroupingMode const>(std::make_shared<DetailsGrouping>(true))), rx::just(0.0),
        rx::just(durationPrototype()), rx::just(true), kit::OperationQueue::make("Data processing queue"));
    clock.runUntilIdle();
    EXPECT_EQ(describe(*holder), "Client 40\n  Safari 30\n    Docs 30\n  Xcode 10\n    Build 10\n");
    filtered.accept({ whole, narrowed });
    clock.runUntilIdle();
    EXPECT_EQ(describe(*holder), "Client 10\n  Xcode 10\n    Build 10\n");
}

}
