#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "MoviraHelper/app/MVHelperAppDelegate.h"
#include "MoviraHelper/app/ShortcutBinder.h"
#include "MoviraHelper/app/TrackerProgram.h"
#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "MoviraHelper/capture/MVInfoExtractor.h"
#include "frameworks/MoviraDatabase/ErrorLogger.h"
#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraUI/DataFolderLock.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/HelperHelper.h"
#include "frameworks/MoviraUI/Hint.h"
#include "frameworks/MoviraUI/InfoLogger.h"
#include "frameworks/MoviraUI/StatusItemInfoProvider.h"
#include "kit/desktop/AppleEventManager.h"
#include "kit/desktop/ScriptCommandRegistry.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/FileSystemEventWatcher.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/OnceValue.h"
#include "kit/foundation/ProcessInfo.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/ModalResponder.h"
#include "kit/testing/TemporaryHome.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Event.h"

namespace tracker_testing {

namespace fs = std::filesystem;

// Puts back everything the tracker shares across the process: the loop, the database wrapper,
// the frameworks' shared objects, the registries, the main bundle, the arguments and settings.
inline void resetTrackerState()
{
    InfoLogger::resetSharedInstanceForTesting();
    DatabaseWrapper::resetSharedInstanceForTesting();
    DataFolderLock::releaseAllForTesting();
    HelperHelper::resetSharedInstanceForTesting();
    StatusItemInfoProvider::resetSharedInstanceForTesting();
    ShortcutBinder::resetSharedForTesting();
    MVInfoExtractor::resetRegistryForTesting();
    kit::resetOnceValuesForTesting();
    Hint::resetForTesting();
    ErrorLogger::sharedInstance().resetForTesting();
    kit::AppleEventManager::shared().resetForTesting();
    kit::ScriptCommandRegistry::shared().resetForTesting();
    kit::Bundle::resetForTesting();
    kit::Event::resetForTesting();
    kit::ProcessInfo::setArguments(std::vector<std::string> { "MoviraHelper" });
    kit::UserDefaults::resetForTesting();
    kit::UserDefaults::setStandardDomainName(HelperPreferences::kDefaultsDomainName);
    MVHelperAppDelegate::setRelaunchScriptRunnerForTesting({});
    MVHelperAppDelegate::setDiagnosticSleepForTesting([](double) { });
    setAdvancedAccessibilityHintHandler({});
    auto watcher = kit::FileSystemEventWatcher::shared();
    watcher->stopWatching();
    watcher->setListener({});
}

// A fresh MOVIRA_HOME and fresh shared state for as long as it lives.
class TrackerHome {
public:
    TrackerHome() { resetTrackerState(); }
    ~TrackerHome() { resetTrackerState(); }
    TrackerHome(TrackerHome const&) = delete;
    TrackerHome& operator=(TrackerHome const&) = delete;

    fs::path const& root() const { return m_home.root(); }

private:
    kit::testing::TemporaryHome m_home;
};

inline void writeFile(fs::path const& path, std::string const& contents)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

inline std::vector<AnalyticsWrapper::LoggedEvent> eventsNamed(std::string const& name)
{
    std::vector<AnalyticsWrapper::LoggedEvent> found;
    for (auto const& event : AnalyticsWrapper::loggedEvents()) {
        if (event.name == name)
            found.push_back(event);
    }
    return found;
}

// The tracker on a small simulated desktop, on a manual clock, launched by the test: Safari in
// front with one window, and the main program installed but not running. The program's
// executable lies in a folder of the temporary home, so that the test can change that folder.
// Relaunch scripts are recorded instead of run; alerts are answered by the test.
class TrackerTest : public ::testing::Test {
protected:
    static constexpr std::int32_t kSafariPid = 410;
    static constexpr std::int32_t kMainAppPid = 900;

    TrackerTest()
    {
        m_desktop->addScreen({ kit::Rect(0, 0, 1440, 900) });
        auto safari = m_desktop->addApplication(kSafariPid, "com.apple.Safari", "Safari");
        auto window = safari->accessibility()->addChild("AXWindow",
            { { "AXTitle", "Sprint board" }, { "AXIdentifier", "safari-main" }, { "AXPosition", kit::Point { 0, 38 } },
                { "AXSize", kit::Size { 1440, 800 } } },
            "safari-window");
        safari->accessibility()->setAttribute("AXMainWindow", window->reference());
        safari->accessibility()->setAttribute("AXFocusedWindow", window->reference());
        EXPECT_TRUE(m_desktop->activate(kSafariPid).ok());
        m_desktop->addApplication(kMainAppPid, "info.quenfold.Movira2", "Movira", kit::SimulatedDesktop::InitialState::NotRunning);

        m_programFolder = m_home.root() / "Program" / "MoviraHelper.app";
        writeFile(m_programFolder / "MoviraHelper", "#!/bin/sh\n");
    }

    // Registers the program as main() does, with its executable in the program folder, and
    // records relaunch scripts instead of running them.
    void installProgram()
    {
        TrackerProgram::registerProgram();
        // Other trackers on this machine (and the capture's record of earlier tests) must not
        // bring up the frameworks' warnings in the middle of a test.
        HelperPreferences::sharedInstance()->setBool(true, HelperHelper::kDontWarnAboutOtherRunningHelpersKey);
        HelperPreferences::sharedInstance()->setBool(true, HelperHelper::kDontWarnAboutFailingAccessibilityKey);
        kit::Bundle::setMainForTesting(kit::Bundle(m_programFolder,
            kit::Value::Dictionary {
                { kit::Bundle::kIdentifierKey, "info.quenfold.MoviraHelper" },
                { kit::Bundle::kExecutableKey, "MoviraHelper" },
            }));
        if (m_recordsRelaunchScripts) {
            MVHelperAppDelegate::setRelaunchScriptRunnerForTesting([this](kit::Process::Configuration const& configuration) -> kit::Status {
                m_relaunchScripts.push_back(configuration);
                return {};
            });
        }
    }

    // Launches the application: start-up runs.
    void launch()
    {
        installProgram();
        kit::Application::shared()->finishLaunching();
        m_start = m_clock.now();
    }

    // The diagnostic log written so far: how many lines hold the text.
    static int logLinesContaining(std::string const& text)
    {
        std::ifstream file(HelperHelper::logFilePath());
        int count = 0;
        for (std::string line; std::getline(file, line);)
            count += line.find(text) != std::string::npos;
        return count;
    }

    std::shared_ptr<MVHelperAppDelegate> delegate() const
    {
        return std::dynamic_pointer_cast<MVHelperAppDelegate>(kit::Application::shared()->delegate());
    }

    std::shared_ptr<kit::UserDefaults> defaults() const { return kit::UserDefaults::standard(); }
    double elapsed() const { return m_clock.now().timeIntervalSince(m_start); }

    kit::testing::ManualClock m_clock;
    TrackerHome m_home;
    kit::testing::UIEnvironment m_ui;
    kit::testing::InstalledDesktop m_desktop;
    kit::testing::ModalResponder m_alerts;
    fs::path m_programFolder;
    kit::Date m_start;
    std::vector<kit::Process::Configuration> m_relaunchScripts;
    bool m_recordsRelaunchScripts = true;
};

}
