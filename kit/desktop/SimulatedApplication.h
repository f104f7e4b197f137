#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/desktop/PowerAssertions.h"
#include "kit/desktop/RunningApplication.h"
#include "kit/desktop/SimulatedElement.h"
#include "kit/desktop/WindowList.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Geometry.h"

namespace kit {

class SimulatedDesktop;

// An application installed on a simulated desktop: what the workspace reports of it, its
// accessibility tree (rooted in the application element), its entries in the window list, its
// power assertions, and whether it answers accessibility calls. Owned by the desktop; it keeps
// its tree, windows and assertions across quitting and launching again.
class SimulatedApplication : public std::enable_shared_from_this<SimulatedApplication> {
    // Only the desktop makes applications.
    struct Private { };

public:
    struct Description {
        std::int32_t processIdentifier = 0;
        std::optional<std::string> bundleIdentifier;
        std::string name;
        std::filesystem::path executable;
        std::filesystem::path bundlePath;
        ApplicationActivationPolicy activationPolicy = ApplicationActivationPolicy::Regular;
        // An identifier for the application element, so that changes can name it.
        std::string accessibilityIdentifier;
    };

    SimulatedApplication(Private, std::weak_ptr<SimulatedDesktop> desktop, std::shared_ptr<std::recursive_mutex> mutex,
        Description description);

    // One window-list entry. With an element, the name and the bounds that are not given here
    // follow the element's "AXTitle", "AXPosition" and "AXSize".
    struct Window {
        std::int64_t number = 0; // 0: the desktop gives it the next free number
        std::weak_ptr<SimulatedElement> element;
        std::optional<std::string> name;
        std::optional<Rect> bounds;
        long long layer = 0; // below 0: a desktop element (the desktop picture, its icons)
        WindowSharingState sharingState = WindowSharingState::ReadOnly;
        bool isOnScreen = true;
    };

    struct Assertion {
        std::string identifier; // names it for a later release; not part of the dictionary
        std::string type = kAssertionTypePreventUserIdleSystemSleep;
        std::string name;
        long long level = kAssertionLevelOn;
        std::optional<std::int32_t> onBehalfOfProcessIdentifier;
        std::optional<std::string> processName; // the executable's file name when not given
        std::optional<Date> startedAt;
        std::optional<std::vector<std::string>> resourcesUsed;
        // Merged over the keys above, last: entries of odd types for tests of the readers; a
        // none value removes the key.
        Value::Dictionary overrides;
    };

    // An area of zero size stands for its origin alone.
    struct HitTestEntry {
        Rect area;
        bool holds(Point point) const { return area.size == Size {} ? area.origin == point : area.contains(point); }
        std::weak_ptr<SimulatedElement> element;
    };

    Description const& description() const { return m_description; }
    std::int32_t processIdentifier() const { return m_description.processIdentifier; }
    std::optional<std::string> const& bundleIdentifier() const { return m_description.bundleIdentifier; }
    std::string const& name() const { return m_description.name; }
    std::shared_ptr<SimulatedDesktop> desktop() const { return m_desktop.lock(); }

    // The application element, root of the tree.
    std::shared_ptr<SimulatedElement> const& accessibility() const { return m_root; }

    bool isRunning() const;
    // The present run, or null while the application does not run.
    std::shared_ptr<RunningApplication> runningApplication() const;

    // An application that does not answer fails every accessibility call with "cannot complete".
    bool answers() const;
    void setAnswers(bool answers);

    void addWindow(Window window);
    std::vector<Window> windows() const;

    void addAssertion(Assertion assertion);
    // False when it holds no assertion with that identifier.
    bool removeAssertion(std::string const& identifier);
    std::vector<Assertion> assertions() const;
    // The assertion as the platform lists it.
    Value::Dictionary dictionaryOf(Assertion const& assertion) const;

    // Points in `area` (or the point itself, for an area of zero size) hit the element before
    // the tree's geometry is searched.
    void addHitTestEntry(Rect area, std::shared_ptr<SimulatedElement> const& element);
    std::vector<HitTestEntry> hitTestEntries() const;

private:
    friend class SimulatedDesktop;
    friend class SimulatedElement;
    void makeRoot();
    void start();
    void stop();
    void noteAccessibilityChange() const;

    std::weak_ptr<SimulatedDesktop> m_desktop;
    std::shared_ptr<std::recursive_mutex> m_mutex;
    Description m_description;
    std::shared_ptr<SimulatedElement> m_root;
    std::shared_ptr<RunningApplication> m_run;
    bool m_answers = true;
    std::vector<Window> m_windows;
    std::vector<Assertion> m_assertions;
    std::vector<HitTestEntry> m_hitTestEntries;
};

}
