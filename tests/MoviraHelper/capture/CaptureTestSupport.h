#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "kit/desktop/AXConstants.h"
#include "kit/desktop/SimulatedDesktop.h"
#include "kit/foundation/OnceValue.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/TemporaryHome.h"

namespace capture_testing {

// A fresh MOVIRA_HOME, the tracker's domain as the standard one, no shared defaults and no
// settings read once, for as long as it lives.
class TemporaryHome : public kit::testing::TemporaryHome {
public:
    TemporaryHome()
    {
        kit::UserDefaults::setStandardDomainName(HelperPreferences::kDefaultsDomainName);
        kit::resetOnceValuesForTesting();
    }
    ~TemporaryHome() { kit::resetOnceValuesForTesting(); }

    std::shared_ptr<kit::UserDefaults> tracker() const { return kit::UserDefaults::standard(); }
};

// A simulated desktop with one 1440 x 900 screen, installed for the test's duration, in a fresh
// home. Applications are added with app(); their trees are built with addChild.
class DesktopTest : public ::testing::Test {
protected:
    DesktopTest()
    {
        m_desktop->addScreen({ kit::Rect(0, 0, 1440, 900) });
        m_desktop->install();
    }
    ~DesktopTest() override { kit::SimulatedDesktop::uninstall(); }

    std::shared_ptr<kit::SimulatedApplication> app(std::optional<std::string> bundleIdentifier, std::string name = "App",
        std::int32_t processIdentifier = 0)
    {
        kit::SimulatedApplication::Description description;
        description.processIdentifier = processIdentifier ? processIdentifier : m_nextProcessIdentifier++;
        description.bundleIdentifier = std::move(bundleIdentifier);
        description.name = std::move(name);
        return m_desktop->addApplication(std::move(description));
    }

    static std::shared_ptr<kit::SimulatedElement> addWindow(std::shared_ptr<kit::SimulatedApplication> const& application,
        kit::Value::Dictionary attributes = {})
    {
        return application->accessibility()->addChild(kit::kAXWindowRole, std::move(attributes));
    }

    // The handle the tracker reads a simulated element through.
    kit::AXElementRef handle(std::shared_ptr<kit::SimulatedElement> const& element) const
    {
        auto application = kit::AXElement::application(element->application()->processIdentifier());
        KIT_ASSERT(application.ok(), "the application runs");
        if (element == element->application()->accessibility())
            return application.value();
        // Reach the element from its application through "AXChildren", as the tracker would.
        std::vector<std::size_t> path;
        for (auto node = element; node->parent(); node = node->parent()) {
            auto siblings = node->parent()->children();
            auto position = std::find(siblings.begin(), siblings.end(), node) - siblings.begin();
            path.insert(path.begin(), static_cast<std::size_t>(position));
        }
        auto current = application.value();
        for (auto index : path) {
            auto children = current->copyAttributeValue(kit::kAXChildrenAttribute);
            KIT_ASSERT(children.ok(), "the tree is readable");
            current = kit::AXElement::fromValue(children.value()[index]);
        }
        return current;
    }

    // The activity of the application, with these windows read.
    std::shared_ptr<MVActivity> activity(std::shared_ptr<kit::SimulatedApplication> const& application,
        std::vector<std::shared_ptr<kit::SimulatedElement>> const& windows)
    {
        auto made = MVActivity::create(application->runningApplication());
        std::vector<kit::AXElementRef> handles;
        for (auto const& element : windows)
            handles.push_back(handle(element));
        made->setAccessibilityWindows(std::move(handles));
        return made;
    }

    TemporaryHome m_home;
    std::shared_ptr<kit::SimulatedDesktop> m_desktop = kit::SimulatedDesktop::create();
    std::int32_t m_nextProcessIdentifier = 500;
};

}
