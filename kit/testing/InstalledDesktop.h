#pragma once

#include <memory>

#include "kit/desktop/SimulatedDesktop.h"
#include "kit/desktop/UserNotificationCenter.h"

namespace kit::testing {

// Makes a simulated desktop the desktop of the process for the life of the object, and puts
// the empty defaults back afterwards (the notification centre forgets its delegate, categories
// and notifications too). One per test, created after the test's ManualClock.
class InstalledDesktop {
public:
    explicit InstalledDesktop(std::shared_ptr<SimulatedDesktop> desktop = SimulatedDesktop::create())
        : m_desktop(std::move(desktop))
    {
        UserNotificationCenter::current().resetForTesting();
        m_desktop->install();
    }
    ~InstalledDesktop()
    {
        m_desktop->stopTimeline();
        SimulatedDesktop::uninstall();
        UserNotificationCenter::current().resetForTesting();
    }
    InstalledDesktop(InstalledDesktop const&) = delete;
    InstalledDesktop& operator=(InstalledDesktop const&) = delete;

    SimulatedDesktop& operator*() const { return *m_desktop; }
    SimulatedDesktop* operator->() const { return m_desktop.get(); }
    std::shared_ptr<SimulatedDesktop> const& desktop() const { return m_desktop; }

private:
    std::shared_ptr<SimulatedDesktop> m_desktop;
};

}
