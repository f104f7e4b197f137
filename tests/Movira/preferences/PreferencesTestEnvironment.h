#pragma once

#include "frameworks/MoviraDatabase/ErrorLogger.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/TimeRecapNotifier.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/ProcessInfo.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/TemporaryHome.h"
#include "kit/testing/UIEnvironment.h"

namespace movira_testing {

// A fresh home, clock and user-interface layer for one test of the main program's shell, with
// the shared database wrapper, the recap notifier, the error log and the system version put
// back afterwards. The wrapper opens over the home's database on first use.
class ShellEnvironment {
public:
    ShellEnvironment() { resetShared(); }
    ~ShellEnvironment() { resetShared(); }
    ShellEnvironment(ShellEnvironment const&) = delete;
    ShellEnvironment& operator=(ShellEnvironment const&) = delete;

    kit::testing::ManualClock& clock() { return m_clock; }

    static void setSystemVersion(int major) { kit::ProcessInfo::setOperatingSystemVersionForTesting(kit::OperatingSystemVersion { major, 0, 0 }); }

private:
    static void resetShared()
    {
        DatabaseWrapper::resetSharedInstanceForTesting();
        TimeRecapNotifier::resetSharedInstanceForTesting();
        ErrorLogger::sharedInstance().resetForTesting();
        kit::ProcessInfo::setOperatingSystemVersionForTesting(std::nullopt);
    }

    kit::testing::TemporaryHome m_home;
    kit::testing::ManualClock m_clock;
    kit::testing::UIEnvironment m_ui;
};

}
