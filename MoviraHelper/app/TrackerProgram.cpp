#include "MoviraHelper/app/TrackerProgram.h"

#include <csignal>
#include <thread>

#include <fmt/format.h>

#include "MoviraHelper/app/DefaultAnswerAlertPresenter.h"
#include "MoviraHelper/app/MVHelperAppDelegate.h"
#include "MoviraHelper/app/MainMenuNib.h"
#include "MoviraHelper/app/TrackerBus.h"
#include "MoviraHelper/app/TrackerScriptingDefinition.h"
#include "frameworks/MoviraDatabase/ErrorLogger.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraIntegrations/IntegrationsSampleDataSource.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraLegacy/MVDurationToStringFormatter.h"
#include "frameworks/MoviraLegacy/MVHelper.h"
#include "frameworks/MoviraUI/ActivityTable.h"
#include "frameworks/MoviraUI/SharedProgramOptions.h"
#include "frameworks/MoviraUI/DataFolderLock.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/HelperHelper.h"
#include "kit/desktop/SimulatedDesktop.h"
#include "kit/desktop/SimulatedDesktopFile.h"
#include "kit/desktop/linux/LinuxDesktop.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/ProcessInfo.h"
#include "kit/foundation/SteppedClock.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/Alert.h"
#include "kit/ui/Application.h"

kit::Result<TrackerProgram::Options> TrackerProgram::parseCommandLine(std::vector<std::string> const& arguments)
{
    Options options;
    if (!arguments.empty())
        options.applicationArguments.push_back(arguments.front());
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        auto shared = sharedprogramoptions::read(arguments, i, options);
        if (!shared)
            return shared.error();
        if (*shared == sharedprogramoptions::Reading::Finished)
            return options;
        if (*shared == sharedprogramoptions::Reading::Read)
            continue;
        auto const& argument = arguments[i];
        if (argument == MVHelperAppDelegate::kDumpApplicationWindowsSwitch || argument == MVHelperAppDelegate::kDumpApplicationIconSwitch) {
            // The application reads its switch as its first argument and the identifier after it.
            if (options.diagnosticRun)
                return kit::Error(fmt::format("{} cannot follow another dump", argument));
            if (i + 1 >= arguments.size())
                return kit::Error(fmt::format("{} needs a bundle identifier", argument));
            options.diagnosticRun = true;
            options.applicationArguments.push_back(argument);
            options.applicationArguments.push_back(arguments[++i]);
            continue;
        }
        if (argument.starts_with('-'))
            return kit::Error(fmt::format("unknown option {}", kit::escapedForMessage(argument)));
        return kit::Error(fmt::format("unexpected argument {}", kit::escapedForMessage(argument)));
    }
    if (auto status = sharedprogramoptions::check(options); !status)
        return status.error();
    return options;
}

std::string TrackerProgram::usage()
{
    constexpr auto kName = HelperHelper::kHelperExecutableName;
    return fmt::format(
        "Usage: {0} [{1} FILE [{2}]]\n"
        "       {0} {3} BUNDLE-ID | {4} BUNDLE-ID\n"
        "       {0} {5} | {6}\n"
        "\n"
        "The Movira tracker: records which application, window and document is in front, and for how long.\n"
        "Without options it tracks this desktop live until it is quit from its menu, or ended with Ctrl-C,\n"
        "SIGTERM or SIGHUP; each of these saves what was recorded before it ends.\n"
        "\n"
        "Options:\n"
        "  {1} FILE    track the simulated desktop in FILE (see docs/simulated-desktop.md)\n"
        "  {2}          with {1}: play the desktop's timeline as fast as it can, print the\n"
        "                    activities it recorded, and quit\n"
        "  {3} BUNDLE-ID  print the accessibility tree of an application's windows\n"
        "  {4} BUNDLE-ID     write an application's icon\n"
        "  {5}            show this text\n"
        "  {6}         show the version\n"
        "\n"
        "Where the data goes: with MOVIRA_HOME set, every folder lies under it; otherwise the XDG\n"
        "folders are used. Only one tracker runs on a data folder at a time. Now:\n"
        "  settings  {7}\n"
        "  database  {8}\n",
        kName, kDesktopOption, kReplayOption, MVHelperAppDelegate::kDumpApplicationWindowsSwitch,
        MVHelperAppDelegate::kDumpApplicationIconSwitch, kHelpOption, kVersionOption, kit::Paths::settingsFolder().string(),
        (kit::Paths::dataFolder() / PotentiallyMutableDatabase::kFileName).string());
}

bool TrackerProgram::openDatabaseOrTellTheUser(std::ostream& err)
{
    if (DatabaseWrapper::sharedInstance())
        return true;
    auto presented = ErrorLogger::sharedInstance().presentedErrors();
    std::string reason = presented.empty() ? std::string("the database cannot be opened") : presented.back().error.error.message;
    auto alert = kit::Alert::make();
    alert->setAlertStyle(kit::AlertStyle::Critical);
    alert->setMessageText(kit::localized("Movira cannot record your activities.", "Alert when the tracker cannot open its database."));
    alert->setInformativeText(kit::localizedFormat(
        kit::localized("%@\n\nThe tracker quits; the database was left as it is.", "Alert when the tracker cannot open its database; %@ is the reason."),
        reason));
    alert->addButton(kit::localized("Quit", "Button of the alert when the tracker cannot open its database."));
    alert->runModal();
    err << HelperHelper::kHelperExecutableName << ": " << reason << '\n';
    return false;
}

void TrackerProgram::routeQuitSignalsToQuitFlow()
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

void TrackerProgram::registerProgram()
{
    kit::Bundle::registerMain(MVHelper::kHelperBundleIdentifier, HelperHelper::kHelperExecutableName, kVersion);
    kit::UserDefaults::setStandardDomainName(HelperPreferences::kDefaultsDomainName);
    registerTrackerScriptingDefinition();
    IntegrationsSampleDataSource::install();
    MainMenuNib::registerNib();
    auto const& application = kit::Application::shared();
    application->setMainInterfaceName(MainMenuNib::kName);
    // A menu-bar program without a Dock icon.
    application->setActivationPolicy(kit::ActivationPolicy::Accessory);
}

int TrackerProgram::main(std::vector<std::string> const& arguments, std::ostream& out, std::ostream& err)
{
    auto parsed = parseCommandLine(arguments);
    if (!parsed.ok()) {
        err << HelperHelper::kHelperExecutableName << ": " << parsed.error().message << "\n\n" << usage();
        return 2;
    }
    auto options = std::move(parsed).value();
    if (options.request == Request::Help) {
        out << usage();
        return 0;
    }
    if (options.request == Request::Version) {
        out << HelperHelper::kHelperExecutableName << ' ' << kVersion << '\n';
        return 0;
    }
    // A second tracker of this user and folder leaves the first one to it. A replay is a run
    // of its own that quits by itself, and a dump only prints, so neither joins the bus.
    std::unique_ptr<kit::SingleInstance> bus;
    if (!options.diagnosticRun && !options.replay) {
        bus = TrackerBus::start();
        if (bus->role() == kit::SingleInstance::Role::HandedOver) {
            out << HelperHelper::kHelperExecutableName << ": another tracker runs for this user and data folder\n";
            return 0;
        }
    }
    // Before anything is read or written: a second tracker on this data folder stops here.
    if (!options.diagnosticRun) {
        if (auto locked = DataFolderLock::holdForProcessLifetime(kit::Paths::dataFolder()); !locked) {
            err << HelperHelper::kHelperExecutableName << ": " << locked.error().message << '\n';
            return 1;
        }
    }

    std::shared_ptr<kit::SimulatedDesktop> desktop;
    if (options.desktopFile) {
        auto loaded = kit::SimulatedDesktopFile::load(*options.desktopFile);
        if (!loaded.ok()) {
            err << HelperHelper::kHelperExecutableName << ": " << loaded.error().message << '\n';
            return 1;
        }
        desktop = std::move(loaded).value();
    }

    if (options.replay) {
        // The replay's time: nothing waits, the run loop jumps to whatever falls due next, and
        // the queues run on the main loop so that every write is done before time moves on.
        static kit::SteppedClock replayClock;
        kit::Clock::setCurrent(&replayClock);
        kit::DispatchQueue::setRunsInlineForTesting(true);
    }
    // Nobody answers alerts on this desktop: each takes its default answer, in the log.
    if (!kit::Alert::presenter())
        kit::Alert::setPresenter(std::make_shared<DefaultAnswerAlertPresenter>());
    kit::ProcessInfo::setArguments(options.applicationArguments);
    routeQuitSignalsToQuitFlow();
    registerProgram();

    if (desktop)
        desktop->install();
    else
        kit::LinuxDesktop::installFromEnvironment();
    if (!options.diagnosticRun && !openDatabaseOrTellTheUser(err)) {
        kit::Clock::setCurrent(nullptr);
        return 1;
    }
    if (options.replay) {
        int status = replay(*desktop, out, options.desktopFile->filename().string());
        // Whatever runs during the process's exit reads the system clock again.
        kit::Clock::setCurrent(nullptr);
        return status;
    }
    if (desktop)
        kit::MainQueue::async([desktop] { desktop->startTimeline(); });
    return kit::Application::shared()->run();
}

int TrackerProgram::replay(kit::SimulatedDesktop& desktop, std::ostream& out, std::string const& desktopName)
{
    auto application = kit::Application::shared();
    auto start = kit::Date::now();
    double duration = desktop.timelineDuration() + kReplayTail;
    // The report reads through the database the tracker opened, so a replay opens and checks
    // the file once.
    auto recorded = std::make_shared<std::shared_ptr<PotentiallyMutableDatabase>>();
    // Runs once launching is over, so the timeline and the tracking loop start together.
    kit::MainQueue::async([keep = desktop.shared_from_this(), duration, recorded] {
        if (auto wrapper = DatabaseWrapper::sharedInstance())
            *recorded = wrapper->db();
        keep->startTimeline();
        kit::MainQueue::asyncAfter(duration, [] { kit::Application::shared()->terminate(); });
    });
    int status = application->run();
    auto end = kit::Date::now();

    for (auto const& message : desktop.timelineErrors())
        kit::logWarning("Timeline step skipped: {}", message);

    auto path = PotentiallyMutableDatabase::defaultPath();
    auto opened = *recorded ? kit::Result<std::shared_ptr<PotentiallyMutableDatabase>>(*recorded)
                            : PotentiallyMutableDatabase::open(path);
    if (!opened.ok()) {
        out << "The database at " << path.string() << " cannot be read: " << opened.error().message << '\n';
        return status == 0 ? 1 : status;
    }
    // Sample data of a first start lies before the replay; only the replay's own activities count.
    auto activities = AppActivityWithStrings::fetchInRange(*opened.value(), start, end.addingTimeInterval(1));
    if (!activities.ok()) {
        out << "The recorded activities cannot be read: " << activities.error().message << '\n';
        return status == 0 ? 1 : status;
    }
    kit::DateFormatter day("yyyy-MM-dd");
    out << "Activities recorded on " << desktopName << " (" << day.string(start) << ", "
        << MVDurationToStringFormatter::shortStringForDuration(end.timeIntervalSince(start), 2, false) << "):\n"
        << activityTable(activities.value()) << activities.value().size() << " activities; database: " << path.string() << '\n';
    return status;
}

std::string TrackerProgram::activityTable(std::vector<AppActivityWithStrings> const& activities)
{
    return ActivityTable::text(activities);
}
