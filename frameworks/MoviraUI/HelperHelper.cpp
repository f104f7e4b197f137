#include "frameworks/MoviraUI/HelperHelper.h"

#include "frameworks/MoviraUI/DataFolderLock.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>

#include <unistd.h>

#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraUI/ActivityWriter.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/InfoLoggerAccessibilityStatsProvider.h"
#include "kit/desktop/RunningApplication.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Calendar.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Process.h"
#include "kit/foundation/ProcessInfo.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/Alert.h"
#include "kit/ui/Button.h"

namespace fs = std::filesystem;

namespace {

std::mutex g_sharedMutex;
std::shared_ptr<HelperHelper> g_shared;

// The log file of the process: appended to, and started afresh beyond its size limit with the
// previous one kept beside it.
class LogFile {
public:
    explicit LogFile(fs::path path) : m_path(std::move(path)) { }
    ~LogFile()
    {
        if (m_file)
            std::fclose(m_file);
    }
    LogFile(LogFile const&) = delete;
    LogFile& operator=(LogFile const&) = delete;

    void write(kit::LogRecord const& record)
    {
        auto line = kit::Log::formatted(record) + '\n';
        std::fputs(line.c_str(), stderr);
        std::lock_guard lock(m_mutex);
        if (!m_file)
            open();
        if (!m_file)
            return;
        if (m_size + line.size() > HelperHelper::kMaximumLogFileSize) {
            std::fclose(m_file);
            m_file = nullptr;
            std::error_code ignored;
            fs::rename(m_path, fs::path(m_path.string() + ".1"), ignored);
            open();
            if (!m_file)
                return;
        }
        std::fputs(line.c_str(), m_file);
        std::fflush(m_file);
        m_size += line.size();
    }

private:
    void open()
    {
        auto folder = kit::Paths::ensureExists(kit::Paths::Folder::Logs);
        if (!folder)
            return;
        m_file = std::fopen(m_path.c_str(), "ae");
        std::error_code error;
        auto size = fs::file_size(m_path, error);
        m_size = error ? 0 : size;
    }

    fs::path m_path;
    std::mutex m_mutex;
    std::FILE* m_file = nullptr;
    std::uintmax_t m_size = 0;
};

std::shared_ptr<LogFile> g_logFile;

std::string textOrNil(std::optional<std::string> const& text)
{
    return text.value_or("(nil)");
}

}

std::shared_ptr<HelperHelper> HelperHelper::sharedInstance()
{
    std::lock_guard lock(g_sharedMutex);
    if (!g_shared)
        g_shared = std::make_shared<HelperHelper>(Private());
    return g_shared;
}

void HelperHelper::resetSharedInstanceForTesting()
{
    std::shared_ptr<HelperHelper> previous;
    std::lock_guard lock(g_sharedMutex);
    previous = std::move(g_shared);
    if (g_logFile) {
        kit::Log::setSink(nullptr);
        g_logFile.reset();
    }
}

fs::path HelperHelper::logFilePath()
{
    return kit::Paths::logsFolder() / (kit::ProcessInfo::processName() + ".log");
}

void HelperHelper::activateLogging()
{
    std::lock_guard lock(g_sharedMutex);
    if (g_logFile)
        return;
    g_logFile = std::make_shared<LogFile>(logFilePath());
    kit::Log::setSink([file = g_logFile](kit::LogRecord const& record) { file->write(record); });
}

void HelperHelper::logEventWithName(std::string const& name, std::optional<AnalyticsWrapper::Attributes> const& attributes)
{
    AnalyticsWrapper::logEvent(name, attributes);
}

void HelperHelper::initializeHelper()
{
    // Observing already.
    if (m_disposeBag.count() > 0)
        return;
    kit::DistributedNotificationCenter::defaultCenter().addObserver(
        kFullStateReloadNotification,
        [](kit::Notification const&) { kit::NotificationCenter::defaultCenter().post(kFullStateReloadNotification); }).disposedBy(m_disposeBag);
    HelperPreferences::sharedInstance()->defaults()->observe(HelperPreferences::startTaskShortcutKey(),
        [](kit::Value const&) { kit::NotificationCenter::defaultCenter().post(kFullStateReloadNotification); }).disposedBy(m_disposeBag);
}

void HelperHelper::logLaunchEvents()
{
    auto bundle = kit::Bundle::main();
    AnalyticsWrapper::Attributes attributes {
        { "program", textOrNil(bundle.bundleIdentifier()) },
        { "version", textOrNil(bundle.version()) },
        { "build", textOrNil(bundle.build()) },
        { "systemVersion", kit::ProcessInfo::operatingSystemVersionString() },
    };
    logEventWithName(kLaunchEvent, attributes);
}

std::vector<std::int32_t> HelperHelper::otherRunningHelpers(fs::path const& processRoot) const
{
    std::set<std::int32_t> found;
    auto ownIdentifier = static_cast<std::int32_t>(::getpid());
    for (auto const& application : kit::RunningApplication::withBundleIdentifier(kHelperBundleIdentifier)) {
        if (application->processIdentifier() != ownIdentifier && !application->isTerminated())
            found.insert(application->processIdentifier());
    }
    // A tracker of another data folder records apart from this one; a tracker of this folder
    // holds its lock file open.
    for (int identifier : kit::Process::processesHoldingFileOpen(kHelperExecutableName, DataFolderLock::path(), processRoot))
        found.insert(static_cast<std::int32_t>(identifier));
    return { found.begin(), found.end() };
}

std::vector<std::int32_t> HelperHelper::searchForOtherRunningHelpersAndMaybeDisplayAWarning(fs::path const& processRoot)
{
    auto others = otherRunningHelpers(processRoot);
    if (others.empty())
        return others;
    std::string list;
    for (auto identifier : others)
        list += (list.empty() ? "" : ", ") + std::to_string(identifier);
    kit::logWarning("Another Movira tracker of this user is running (process {}).", list);
    logEventWithName(kOtherRunningHelpersEvent,
        AnalyticsWrapper::Attributes { { "count", AnalyticsWrapper::roundNumberToLogScale(static_cast<double>(others.size())) } });
    maybeShowWarning(kit::localized("Another Movira tracker is already running.", "Alert when a second tracker process is found."),
        kit::localizedFormat(kit::localized("While both run, your activities are recorded twice. Quit the other tracker (process %@) "
                                            "to keep only this one.",
                                 "Alert when a second tracker process is found; %@ is a list of process numbers."),
            list),
        kDontWarnAboutOtherRunningHelpersKey);
    return others;
}

HelperHelper::AccessibilityCheckOutcome HelperHelper::checkForAccessibilitySuccessWithAccessibilityStatsProvider(
    InfoLoggerAccessibilityStatsProvider const& provider)
{
    auto const stats = provider.accessibilityStatistics();
    auto outcome = AccessibilityCheckOutcome::NotAttempted;
    if (stats.hasSuccessfullyUsedAccessibility || stats.hasSuccessfullyFetchedAccessibilityWindow)
        outcome = AccessibilityCheckOutcome::Working;
    else if (stats.hasEnteredAccessibilityBranchAtAll)
        outcome = AccessibilityCheckOutcome::Failing;

    auto outcomeName = outcome == AccessibilityCheckOutcome::Working ? "working"
        : outcome == AccessibilityCheckOutcome::Failing              ? "failing"
                                                                     : "notAttempted";
    auto const& round = AnalyticsWrapper::roundNumberToLogScale;
    logEventWithName(kAccessibilityCheckEvent,
        AnalyticsWrapper::Attributes {
            { "outcome", outcomeName },
            { "hasEnteredAccessibilityBranchAtAll", stats.hasEnteredAccessibilityBranchAtAll },
            { "hasSuccessfullyFetchedAccessibilityApplication", stats.hasSuccessfullyFetchedAccessibilityApplication },
            { "hasSuccessfullyFetchedAccessibilityWindow", stats.hasSuccessfullyFetchedAccessibilityWindow },
            { "hasSuccessfullyUsedAccessibility", stats.hasSuccessfullyUsedAccessibility },
            { "numberOfTimesWeHaveSeenAlwaysIgnoredApplications",
                round(static_cast<double>(stats.numberOfTimesWeHaveSeenAlwaysIgnoredApplications)) },
            { "lastAlwaysIgnoredApplication", textOrNil(stats.lastAlwaysIgnoredApplication) },
            { "unsuccessfulWindowFetchesSinceLastSuccessful",
                round(static_cast<double>(stats.unsuccessfulWindowFetchesSinceLastSuccessful)) },
            { "lastApplicationWithoutWindow", textOrNil(stats.lastApplicationWithoutWindow) },
            { "lastWindowFetchError", std::to_string(stats.lastWindowFetchError) },
        });
    if (outcome != AccessibilityCheckOutcome::Failing)
        return outcome;
    kit::logWarning("No window could be read through the accessibility interface so far (last error {}, last application {}).",
        stats.lastWindowFetchError, textOrNil(stats.lastApplicationWithoutWindow));
    maybeShowWarning(kit::localized("Movira cannot read your windows.", "Alert when the accessibility permission does not work."),
        kit::localized("The tracker is allowed to use the accessibility features, but no window title could be read so far. "
                       "Removing \"Movira Tracker\" from the Accessibility list and adding it again usually helps.",
            "Alert when the accessibility permission does not work."),
        kDontWarnAboutFailingAccessibilityKey);
    return outcome;
}

void HelperHelper::maybeShowWarning(std::string const& message, std::string const& informativeText, std::string const& suppressionKey)
{
    auto preferences = HelperPreferences::sharedInstance();
    if (preferences->getBool(suppressionKey).value_or(false))
        return;
    // A program without anyone to answer (a replay, a test) only logs.
    if (!kit::isMainThread() || !kit::Alert::presenter())
        return;
    auto alert = kit::Alert::make();
    alert->setAlertStyle(kit::AlertStyle::Warning);
    alert->setMessageText(message);
    alert->setInformativeText(informativeText);
    alert->addButton(kit::localized("OK", "Default button of an alert."));
    alert->setShowsSuppressionButton(true);
    alert->runModal();
    if (alert->suppressionButton()->state() == kit::ControlStateValue::On)
        preferences->setBool(true, suppressionKey);
}

double HelperHelper::secondsUntilTomorrow() const
{
    auto calendar = kit::Calendar::current();
    auto now = kit::Date::now();
    auto tomorrow = calendar.dateByAdding(kit::CalendarUnit::Day, 1, calendar.startOfDay(now));
    if (!tomorrow)
        return 24 * 60 * 60;
    return calendar.startOfDay(*tomorrow).timeIntervalSince(now);
}

bool HelperHelper::taskButtonsEnabled() const
{
    auto wrapper = DatabaseWrapper::sharedInstance();
    return wrapper && wrapper->activityWriter() && wrapper->activityWriter()->ongoingTaskActivityManager();
}
