#include "Movira/app/MainProgram.h"

#include <cstdlib>
#include <csignal>
#include <map>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "Movira/app/AppDelegate.h"
#include "Movira/app/MainMenuNib.h"
#include "Movira/app/MainProgramBus.h"
#include "Movira/layouts/MainWindowContentViewController.h"
#include "Movira/mainwindow/MainWindowController.h"
#include "Movira/mainwindow/SidebarItem.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraDatabase/ProjectTree.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraIntegrations/IntegrationsSampleDataSource.h"
#include "frameworks/MoviraLegacy/MVDurationToStringFormatter.h"
#include "frameworks/MoviraLegacy/MVHelper.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/ActivityTable.h"
#include "frameworks/MoviraUI/SharedProgramOptions.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/OnboardingWindowControllerV2.h"
#include "frameworks/MoviraUI/TotalDurations.h"
#include "kit/desktop/AppleEventManager.h"
#include "kit/desktop/SimulatedDesktop.h"
#include "kit/desktop/SimulatedDesktopFile.h"
#include "kit/desktop/linux/LinuxDesktop.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Calendar.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/ProcessInfo.h"
#include "kit/foundation/SteppedClock.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/DateRangePickerView.h"

namespace fs = std::filesystem;

namespace {

// Pages of the onboarding window a user could go through before giving up: a window whose
// Continue never finishes must not hold the run forever.
constexpr int kMostOnboardingPages = 100;

bool isURLArgument(std::string const& argument)
{
    return !kit::AppleEventManager::urlsFromArguments({ {}, argument }).empty();
}

// The data folder a desktop run works on: MOVIRA_HOME when set, else a fresh one, so that a
// demonstration never writes into the user's own data.
kit::Status useDesktopRunHome()
{
    if (auto home = kit::ProcessInfo::environmentValue("MOVIRA_HOME"); home && !home->empty())
        return {};
    std::string pattern = (fs::temp_directory_path() / "movira-main-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return kit::Error("cannot create a data folder for the run in " + fs::temp_directory_path().string());
    ::setenv("MOVIRA_HOME", pattern.c_str(), 1);
    kit::UserDefaults::resetForTesting();
    return {};
}

void routeQuitSignalsToQuitFlow()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0)
        return;
    std::thread([signals] {
        for (;;) {
            int received = 0;
            if (sigwait(&signals, &received) != 0)
                continue;
            kit::RunLoop::main().async([] { kit::Application::shared()->terminate(); });
        }
    }).detach();
}

std::shared_ptr<AppDelegate> appDelegate()
{
    return std::dynamic_pointer_cast<AppDelegate>(kit::Application::shared()->delegate());
}

// The sidebar's rows as the window shows them, the current layout marked.
std::string layoutsLine(MainWindowController& controller)
{
    auto sidebar = controller.sidebarViewController();
    auto list = sidebar ? sidebar->sidebarContentController() : nullptr;
    if (!list || list->items().empty())
        return "Layouts: none in the sidebar\n";
    auto content = controller.mainWindowContentViewController();
    auto current = content ? content->layout() : nullptr;
    std::string line = "Layouts:";
    char const* separator = " ";
    for (auto const& item : list->items()) {
        line += separator + item->title();
        if (current && item == std::static_pointer_cast<SidebarItem>(current))
            line += " (current)";
        separator = ", ";
    }
    return line + "\n";
}

std::string firstScreenLine(AppDelegate const& delegate)
{
    std::string first;
    switch (delegate.firstScreen()) {
    case AppDelegate::FirstScreen::NotChosen:
        first = "none yet";
        break;
    case AppDelegate::FirstScreen::Onboarding:
        first = "onboarding";
        break;
    case AppDelegate::FirstScreen::WhatsNew:
        first = "what's new";
        break;
    case AppDelegate::FirstScreen::ScreenTime:
        first = "the Screen Time page";
        break;
    case AppDelegate::FirstScreen::MainWindow:
        first = "the main window";
        break;
    }
    if (delegate.firstScreen() != AppDelegate::FirstScreen::MainWindow && delegate.mainWindowController())
        first += "; then the main window";
    return "First screen: " + first + "\n";
}

// The range the main window's picker holds, as its queries read it.
struct ShownRange {
    std::string name;
    DateRangeHolder holder;
};

ShownRange shownRange(MainWindowController const& controller)
{
    auto hourShift = MainAppPreferences::sharedInstance()->hourShift();
    auto const& picker = controller.dateRangePicker();
    auto value = picker ? picker->value() : kit::DateRangePickerValue::calendarPeriod(0, kit::CalendarUnit::Day, hourShift);
    return { value.description(), MainWindowController::makeDateRangeHolder(value, hourShift) };
}

std::string duration(double seconds)
{
    return MVDurationToStringFormatter::shortStringForDuration(seconds, 2, false);
}

// Each project with the time of its own activities and of those of its subprojects.
double addProjectRows(ProjectTree::Node const& node, ItemDurations const& durations, int depth, std::vector<std::vector<std::string>>& rows)
{
    std::size_t row = rows.size();
    rows.push_back({ std::string(static_cast<std::size_t>(depth) * 2, ' ') + node.project.title, "" });
    double total = durations.duration(ItemDurations::Item::project(node.project.id));
    for (auto const& child : node.children)
        total += addProjectRows(child, durations, depth + 1, rows);
    rows[row][1] = duration(total);
    return total;
}

std::string rangeSummary(PotentiallyMutableDatabase& db, MainWindowController const& controller)
{
    auto shown = shownRange(controller);
    auto const& range = shown.holder;
    kit::DateFormatter format("yyyy-MM-dd HH:mm");
    std::ostringstream text;
    text << "Range: " << shown.name << ", " << format.string(range.start) << " to " << format.string(range.end) << '\n';
    auto activities = AppActivityWithStrings::fetchInRange(db, range.start, range.end);
    auto entries = TaskActivity::fetchInRange(db, range.start, range.end, TaskActivity::IncludeDeleted::No);
    if (!activities.ok() || !entries.ok()) {
        text << "The activities cannot be read: " << (activities.ok() ? entries.error() : activities.error()).message << '\n';
        return text.str();
    }
    text << "Activities (" << activities.value().size() << "):\n" << ActivityTable::text(activities.value());

    auto tree = Project::fetchTree(db);
    auto durations = totalDurationsByElement(activities.value(), entries.value());
    if (!tree.ok() || !durations) {
        text << "The projects cannot be read: " << (tree.ok() ? std::string("no durations") : tree.error().message) << '\n';
        return text.str();
    }
    std::vector<std::vector<std::string>> rows { { "Project", "Time" } };
    for (auto const& root : tree.value().roots)
        addProjectRows(root, *durations, 0, rows);
    rows.push_back({ "Unassigned", duration(durations->unassignedTime.value_or(0)) });
    text << "Projects (" << tree.value().count() << "):\n" << ActivityTable::alignedColumns(rows);
    return text.str();
}

// Runs the program on the simulated desktop: onboarding gone through, the summary once the main
// window is up; with `replay`, after the timeline, and then the program quits.
int runOnDesktop(kit::SimulatedDesktop& desktop, bool replay, std::ostream& out, std::string const& desktopName)
{
    auto application = kit::Application::shared();
    double duration = desktop.timelineDuration();
    kit::MainQueue::async([keep = desktop.shared_from_this(), replay, duration, &out, desktopName] {
        auto delegate = appDelegate();
        if (!delegate)
            return;
        MainProgram::finishOnboardingAsAUser(*delegate);
        auto printSummary = [&out, desktopName] {
            if (auto delegate = appDelegate())
                out << MainProgram::summary(*delegate, desktopName) << std::flush;
        };
        keep->startTimeline();
        if (!replay) {
            printSummary();
            return;
        }
        kit::MainQueue::asyncAfter(duration, [printSummary] {
            printSummary();
            kit::Application::shared()->terminate();
        });
    });
    int status = application->run();
    for (auto const& message : desktop.timelineErrors())
        kit::logWarning("Timeline step skipped: {}", message);
    return status;
}

}

kit::Result<MainProgram::Options> MainProgram::parseCommandLine(std::vector<std::string> const& arguments)
{
    Options options;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        auto shared = sharedprogramoptions::read(arguments, i, options);
        if (!shared)
            return shared.error();
        if (*shared == sharedprogramoptions::Reading::Finished)
            return options;
        if (*shared == sharedprogramoptions::Reading::Read)
            continue;
        auto const& argument = arguments[i];
        if (argument.starts_with('-'))
            return kit::Error(fmt::format("unknown option {}", kit::escapedForMessage(argument)));
        (isURLArgument(argument) ? options.urls : options.files).push_back(argument);
    }
    if (auto status = sharedprogramoptions::check(options); !status)
        return status.error();
    return options;
}

std::string MainProgram::usage()
{
    return fmt::format(
        "Usage: {0} [{1} FILE [{2}]] [URL | FILE]...\n"
        "       {0} {3} | {4}\n"
        "\n"
        "The Movira main program: shows the activities the tracker recorded, by day and by project.\n"
        "URLs of the movira2 scheme among the arguments are opened in it, other arguments are opened\n"
        "as files (backups). It starts the tracker when none runs, and quits when its last window\n"
        "closes, or on Ctrl-C, SIGTERM or SIGHUP.\n"
        "\n"
        "Options:\n"
        "  {1} FILE  run on the simulated desktop in FILE (see docs/simulated-desktop.md), on\n"
        "                  MOVIRA_HOME or else a fresh data folder; go through a first start's\n"
        "                  onboarding and print what the main window shows\n"
        "  {2}        with {1}: play the desktop's timeline as fast as it can, on the clock of\n"
        "                  the tracker's replay, then print what the main window shows and quit\n"
        "  {3}          show this text\n"
        "  {4}       show the version\n"
        "\n"
        "Where the data goes: with MOVIRA_HOME set, every folder lies under it; otherwise the XDG\n"
        "folders are used. Now:\n"
        "  settings  {5}\n"
        "  database  {6}\n",
        kExecutableName, kDesktopOption, kReplayOption, kHelpOption, kVersionOption, kit::Paths::settingsFolder().string(),
        (kit::Paths::dataFolder() / PotentiallyMutableDatabase::kFileName).string());
}

void MainProgram::registerProgram()
{
    kit::Bundle::registerMain(MVHelper::kMainAppBundleIdentifier, kExecutableName, kVersion);
    kit::UserDefaults::setStandardDomainName(MainAppPreferences::kDefaultsDomainName);
    IntegrationsSampleDataSource::install();
    MainMenuNib::registerNib();
    MainWindowController::registerInStoryboard();
    kit::Application::shared()->setMainInterfaceName(MainMenuNib::kName);
}

int MainProgram::main(std::vector<std::string> const& arguments, std::ostream& out, std::ostream& err)
{
    auto parsed = parseCommandLine(arguments);
    if (!parsed.ok()) {
        err << kExecutableName << ": " << parsed.error().message << "\n\n" << usage();
        return 2;
    }
    auto options = std::move(parsed).value();
    if (options.request == Request::Help) {
        out << usage();
        return 0;
    }
    if (options.request == Request::Version) {
        out << kExecutableName << ' ' << kVersion << '\n';
        return 0;
    }

    std::shared_ptr<kit::SimulatedDesktop> desktop;
    if (options.desktopFile) {
        auto loaded = kit::SimulatedDesktopFile::load(*options.desktopFile);
        if (!loaded.ok()) {
            err << kExecutableName << ": " << loaded.error().message << '\n';
            return 1;
        }
        desktop = std::move(loaded).value();
        if (auto home = useDesktopRunHome(); !home) {
            err << kExecutableName << ": " << home.error().message << '\n';
            return 1;
        }
    }
    // A later launch for this user and folder hands its URLs and files to the running one.
    // A replay quits by itself, on a clock of its own, and stays off the bus. On a simulated
    // desktop a test in another process may also read and click the timer button.
    std::unique_ptr<kit::SingleInstance> bus;
    if (!options.replay) {
        bus = MainProgramBus::start(options.urls, options.files, desktop ? MainProgramBus::Desktop::Simulated : MainProgramBus::Desktop::Live);
        if (auto const& failed = bus->handOverError()) {
            err << kExecutableName << ": " << failed->message << '\n';
            return 1;
        }
        if (bus->role() == kit::SingleInstance::Role::HandedOver)
            return 0;
    }
    if (options.replay) {
        // The tracker's replay starts its clock at the same moment, so the day it recorded is
        // today here; queues run on the main loop so that every write is done before time moves.
        static kit::SteppedClock replayClock;
        kit::Clock::setCurrent(&replayClock);
        kit::DispatchQueue::setRunsInlineForTesting(true);
    }
    kit::ProcessInfo::setArguments(std::vector<std::string> { arguments.empty() ? std::string(kExecutableName) : arguments.front() });
    routeQuitSignalsToQuitFlow();
    registerProgram();
    if (desktop)
        desktop->install();
    else
        kit::LinuxDesktop::installFromEnvironment();

    kit::AppleEventManager::shared().postGetURLEvents(options.urls);
    if (!options.files.empty())
        kit::MainQueue::async([files = options.files] { kit::Application::shared()->openFiles(files); });

    int status = desktop ? runOnDesktop(*desktop, options.replay, out, options.desktopFile->filename().string())
                         : kit::Application::shared()->run();
    // Whatever runs during the process's exit reads the system clock again.
    kit::Clock::setCurrent(nullptr);
    return status;
}

bool MainProgram::finishOnboardingAsAUser(AppDelegate& delegate)
{
    auto onboarding = delegate.onboardingController();
    if (!onboarding)
        return false;
    for (int page = 0; page < kMostOnboardingPages && delegate.onboardingController() == onboarding; ++page)
        onboarding->continueButton()->performClick();
    return delegate.onboardingController() != onboarding;
}

std::string MainProgram::summary(AppDelegate& delegate, std::string const& desktopName)
{
    std::ostringstream text;
    text << "Movira " << kVersion << " on " << desktopName << '\n' << firstScreenLine(delegate);
    if (auto const& tracker = delegate.trackerStart())
        text << "Tracker: " << tracker->description() << '\n';
    if (!delegate.mainWindowController()) {
        text << "Main window: none\n";
        return text.str();
    }
    text << "Main window set-up: " << MainWindowController::describe(delegate.mainWindowController()->setUpOutcome()) << '\n';
    text << layoutsLine(*delegate.mainWindowController());
    auto wrapper = DatabaseWrapper::sharedInstance();
    if (!wrapper) {
        text << "Database: none open\n";
        return text.str();
    }
    text << rangeSummary(*wrapper->db(), *delegate.mainWindowController()) << "Database: " << wrapper->db()->path().string() << '\n';
    return text.str();
}
