#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MoviraHelper/calls/PowerManagementAssertions.h"
#include "MoviraHelper/calls/RunningCallDetectorSettings.h"
#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "kit/desktop/AXConstants.h"
#include "kit/desktop/SimulatedDesktop.h"
#include "kit/foundation/OnceValue.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/TemporaryHome.h"

namespace calls_testing {

// A fresh home with the tracker's domain as the standard one, a manual clock and an installed
// simulated desktop; the call detector's settings read once are forgotten before and after.
class CallsTest : public ::testing::Test {
protected:
    CallsTest()
    {
        kit::UserDefaults::setStandardDomainName(HelperPreferences::kDefaultsDomainName);
        resetOnceValues();
    }
    ~CallsTest() override { resetOnceValues(); }

    static void resetOnceValues()
    {
        kit::resetOnceValuesForTesting();
    }

    static HelperPreferences& preferences() { return *HelperPreferences::sharedInstance(); }

    // An application on the desktop; without a bundle identifier when none is given.
    std::shared_ptr<kit::SimulatedApplication> app(std::int32_t processIdentifier, std::optional<std::string> bundleIdentifier,
        std::string name, std::filesystem::path executable = {})
    {
        kit::SimulatedApplication::Description description;
        description.processIdentifier = processIdentifier;
        description.bundleIdentifier = std::move(bundleIdentifier);
        description.name = std::move(name);
        description.executable = std::move(executable);
        return m_desktop->addApplication(std::move(description));
    }

    // An assertion that keeps the display awake, using these resources.
    static kit::SimulatedApplication::Assertion assertion(std::string identifier, std::vector<std::string> resources,
        std::optional<kit::Date> startedAt = std::nullopt)
    {
        kit::SimulatedApplication::Assertion made;
        made.identifier = std::move(identifier);
        made.type = kit::kAssertionTypePreventUserIdleDisplaySleep;
        made.resourcesUsed = std::move(resources);
        made.startedAt = startedAt;
        return made;
    }

    // Separate input and output assertions, as call applications take them.
    static void holdSeparateAudioAssertions(kit::SimulatedApplication& application)
    {
        application.addAssertion(assertion("in", { "audio-in" }));
        application.addAssertion(assertion("out", { "audio-out" }));
    }

    // A window of the application with this title.
    static std::shared_ptr<kit::SimulatedElement> addWindow(kit::SimulatedApplication& application, std::string const& title)
    {
        return application.accessibility()->addChild(kit::kAXWindowRole, { { kit::kAXTitleAttribute, title } });
    }

    // The activity the capture would make of the application: its windows read, and the window
    // title and page address it found.
    static std::shared_ptr<MVActivity> activityOf(kit::SimulatedApplication const& application,
        std::optional<std::string> windowTitle = std::nullopt, std::optional<std::string> documentPath = std::nullopt)
    {
        auto activity = MVActivity::create(application.runningApplication());
        auto element = kit::AXElement::application(application.processIdentifier());
        std::vector<kit::AXElementRef> windows;
        if (element.ok()) {
            auto value = element.value()->copyAttributeValue(kit::kAXWindowsAttribute);
            if (value.ok() && value.value().arrayPointer()) {
                for (auto const& window : *value.value().arrayPointer())
                    windows.push_back(kit::AXElement::fromValue(window));
            }
        }
        activity->setAccessibilityWindows(std::move(windows));
        activity->details()->setWindowTitle(std::move(windowTitle));
        activity->details()->setDocumentPath(std::move(documentPath));
        return activity;
    }

    static std::vector<AnalyticsWrapper::LoggedEvent> eventsNamed(std::string const& name)
    {
        std::vector<AnalyticsWrapper::LoggedEvent> found;
        for (auto& event : AnalyticsWrapper::loggedEvents()) {
            if (event.name == name)
                found.push_back(std::move(event));
        }
        return found;
    }

    static std::vector<std::string> eventNames()
    {
        std::vector<std::string> names;
        for (auto const& event : AnalyticsWrapper::loggedEvents())
            names.push_back(event.name);
        return names;
    }

    kit::testing::TemporaryHome m_home;
    kit::testing::ManualClock m_clock;
    kit::testing::InstalledDesktop m_desktop;
};

}
