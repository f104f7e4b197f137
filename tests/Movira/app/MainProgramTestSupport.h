#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Movira/app/AnalyticsSDK.h"
#include "Movira/app/AppDelegate.h"
#include "Movira/app/MainProgram.h"
#include "frameworks/MoviraDatabase/ErrorLogger.h"
#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraLegacy/InAppNotices.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/DataFolderLock.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/HelperHelper.h"
#include "frameworks/MoviraUI/OnboardingWindowControllerV2.h"
#include "kit/desktop/AppleEventManager.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/OnceValue.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/ModalResponder.h"
#include "kit/testing/TemporaryHome.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Window.h"

namespace main_program_testing {

// Puts back what the main program shares across the process.
inline void resetMainProgramState()
{
    DatabaseWrapper::resetSharedInstanceForTesting();
    DataFolderLock::releaseAllForTesting();
    HelperHelper::resetSharedInstanceForTesting();
    ErrorLogger::sharedInstance().resetForTesting();
    kit::AppleEventManager::shared().resetForTesting();
    kit::Bundle::resetForTesting();
    kit::resetOnceValuesForTesting();
    InAppNotices::shared().resetForTesting();
    kit::UserDefaults::resetForTesting();
}

// The main program on a simulated desktop and a manual clock, in a fresh MOVIRA_HOME, launched
// by the test. Flushes of the analytics SDK are counted through its links.
class MainProgramTest : public ::testing::Test {
public:
    MainProgramTest() { resetForNextCase(); }
    ~MainProgramTest() override
    {
        resetMainProgramState();
        AnalyticsSDK::resetForTesting();
    }

    // Fresh shared state, and the count of flushes from 0 again.
    void resetForNextCase()
    {
        resetMainProgramState();
        *m_flushes = 0;
        AnalyticsSDK::installed() = AnalyticsSDK::Class {
            .sharedInstance = [flushes = m_flushes] {
                return std::optional(AnalyticsSDK::Instance {
                    .criticalChannel = [flushes] { return std::optional(AnalyticsSDK::Channel { .flush = [flushes] { ++*flushes; } }); },
                });
            },
        };
    }

    static std::shared_ptr<MainAppPreferences> preferences() { return MainAppPreferences::sharedInstance(); }

    void launch()
    {
        MainProgram::registerProgram();
        kit::Application::shared()->finishLaunching();
    }

    std::shared_ptr<AppDelegate> delegate() const
    {
        return std::dynamic_pointer_cast<AppDelegate>(kit::Application::shared()->delegate());
    }

    // The names of the usage events logged so far, from the `from`th on.
    static std::vector<std::string> eventNames(std::size_t from = 0)
    {
        std::vector<std::string> names;
        auto events = AnalyticsWrapper::loggedEvents();
        for (std::size_t i = from; i < events.size(); ++i)
            names.push_back(events[i].name);
        return names;
    }
    static std::size_t eventCount() { return AnalyticsWrapper::loggedEvents().size(); }

    // The onboarding window's close button: hidden or not.
    bool onboardingCloseButtonHidden() const
    {
        auto onboarding = delegate()->onboardingController();
        return onboarding->window()->standardWindowButton(kit::WindowButton::Close)->isHidden();
    }

    // Continue on every page, as a user goes through onboarding.
    void finishOnboarding() { EXPECT_TRUE(MainProgram::finishOnboardingAsAUser(*delegate())); }

    int flushes() const { return *m_flushes; }

    std::shared_ptr<int> m_flushes = std::make_shared<int>(0);
    kit::testing::ManualClock m_clock;
    kit::testing::TemporaryHome m_home;
    kit::testing::UIEnvironment m_ui;
    kit::testing::InstalledDesktop m_desktop;
    kit::testing::ModalResponder m_alerts;
};

}
