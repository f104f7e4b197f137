// Arbitrary text as a link of the main program: its dispatcher takes every route it can reach
// over a main window with a filled project list, and must neither crash nor write the database.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "Movira/app/AppDelegate.h"
#include "Movira/layouts/MainWindowContentViewController.h"
#include "Movira/lists/GroupingListViewController.h"
#include "Movira/mainwindow/MainWindowController.h"
#include "Movira/mainwindow/SidebarViewController.h"
#include "frameworks/MoviraDatabase/DatabaseHolders.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraUI/CombinedGroupingListViewModel.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/GroupingListOutlineDataSource.h"
#include "frameworks/MoviraUI/ProjectGroupingListViewModel.h"
#include "fuzz/TemporaryFolder.h"
#include "tests/frameworks/MoviraDatabase/SQLTestSupport.h"
#include "kit/testing/ManualClock.h"
#include "kit/ui/Alert.h"
#include "kit/ui/Application.h"
#include "kit/ui/OutlineView.h"
#include "kit/ui/SplitViewController.h"
#include "kit/ui/TableColumn.h"
#include "kit/ui/Window.h"

namespace {

// The stop link asks first; the answer here is the one that changes nothing.
class CancellingPresenter final : public kit::AlertPresenter {
public:
    kit::ModalResponse presentModally(kit::Alert&) override { return kit::kAlertSecondButtonReturn; }
};

struct Program {
    std::unique_ptr<kit::testing::ManualClock> clock;
    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<PotentiallyMutableDatabase> db;
    std::optional<sqltest::OtherConnection> observer;
    std::shared_ptr<GroupingListViewController> list;
    std::shared_ptr<CombinedGroupingListViewModel> model;
    std::shared_ptr<GroupingListOutlineDataSource> dataSource;
    kit::rx::BehaviorRelay<ItemDurations> durations { ItemDurations {} };
    kit::rx::BehaviorRelay<TimelineHolder<TaskActivity>> entries { TimelineHolder<TaskActivity> {} };
    kit::rx::BehaviorRelay<CombinedGroupingListViewModel::Parts> parts { {} };
};

Program& program()
{
    static Program instance;
    return instance;
}

std::optional<std::int64_t> dataVersion()
{
    auto version = program().observer->queryInteger("PRAGMA data_version");
    return version.ok() ? *version : std::nullopt;
}

void openMainWindow(Program& p)
{
    p.model = CombinedGroupingListViewModel::make();
    p.dataSource = std::make_shared<GroupingListOutlineDataSource>(p.model);
    auto outline = kit::OutlineView::make({ 0, 0, 240, 400 });
    auto column = kit::TableColumn::make("Name");
    outline->addTableColumn(column);
    outline->setOutlineTableColumn(column);
    outline->setDataSource(p.dataSource);
    p.list = GroupingListViewController::make();
    p.list->setModel(p.model);
    p.list->setOutlineView(outline);
    p.model->bindParts(p.parts.asObservable());
    auto holders = p.db->holders().combinedProjectsHolder.value();
    p.parts.accept({ ProjectGroupingListViewModel::make(p.db, holders ? holders->holder(std::nullopt) : nullptr, std::nullopt, false,
        p.durations.asObservable(), p.entries.asObservable()) });
    p.clock->runUntilIdle();
    outline->reloadData();

    auto content = MainWindowContentViewController::make();
    content->setProjectListController(p.list);
    content->setDb(p.db);
    auto sidebar = SidebarViewController::make();
    sidebar->setMainItem(kit::SplitViewItem::make(content));
    sidebar->addSplitViewItem(sidebar->mainItem());
    auto window = kit::Window::make({ { 0, 0 }, { 800, 600 } });
    window->setContentViewController(sidebar);
    window->makeKeyAndOrderFront();
    window->contentView()->addSubview(outline);
    p.delegate->setMainWindowController(MainWindowController::makeWithWindow(window));
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    auto const& folder = fuzzTemporaryFolder("scheme-links");
    ::setenv("MOVIRA_HOME", folder.c_str(), 1);
    kit::Alert::setPresenter(std::make_shared<CancellingPresenter>());
    auto& p = program();
    p.clock = std::make_unique<kit::testing::ManualClock>();
    auto wrapper = DatabaseWrapper::sharedInstance();
    if (!wrapper)
        std::abort();
    p.db = wrapper->db();
    auto status = p.db->mutate([](DatabaseMutator& m) -> kit::Status {
        auto client = m.insertProject({ .title = "Client" });
        if (!client)
            return client.error();
        auto website = m.insertProject({ .title = "Website", .parentID = client->id });
        if (!website)
            return website.error();
        return {};
    });
    if (!status)
        std::abort();
    p.clock->runUntilIdle();
    auto observer = sqltest::OtherConnection::open(p.db->path());
    if (!observer.ok())
        std::abort();
    p.observer.emplace(std::move(observer).value());
    p.delegate = AppDelegate::create();
    kit::Application::shared()->setDelegate(std::weak_ptr<kit::ApplicationDelegate>(p.delegate));
    openMainWindow(p);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    auto& p = program();
    auto before = dataVersion();
    std::string const text(reinterpret_cast<char const*>(data), size);
    p.delegate->handleSchemeURL(text);
    // Retries of a project link, and whatever else a route put off, run now.
    p.clock->advance(6.0);
    if (dataVersion() != before)
        __builtin_trap();
    return 0;
}
