#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "kit/desktop/AXElement.h"
#include "kit/desktop/linux/DBusConnection.h"

typedef struct _AtspiAccessible AtspiAccessible;
typedef struct _AtspiEventListener AtspiEventListener;

namespace kit {

// The role text the extractors compare for an AT-SPI role ("push button" -> "AXButton");
// "AXUnknown" for roles without one. One table serves every element.
std::string_view axRoleForAtspiRole(int atspiRole);

// The accessibility interface over AT-SPI (libatspi): application elements of processes
// registered with the accessibility bus, their trees with the attributes the capture reads,
// the element at a point, and the messaging timeout that bounds every call. The program may
// use it when the bus answers and the desktop's switch for assistive programs
// (org.a11y.Status IsEnabled) is on. Its elements report a generation that moves only with the
// events about what they answered, so that readers may keep their reads of an unchanged window.
// Calls come from the tracker's main thread.
class AtspiAccessibility final : public AccessibilityBackend, public std::enable_shared_from_this<AtspiAccessibility> {
    struct Private { };

public:
    explicit AtspiAccessibility(Private) { }
    static constexpr double kDefaultMessagingTimeout = 6.0;
    // How long a process that has no accessibility tree is not asked again.
    static constexpr std::chrono::seconds kAbsentApplicationRetry { 5 };

    static Result<std::shared_ptr<AtspiAccessibility>> open();
    ~AtspiAccessibility() override;

    void install();

    // AccessibilityBackend
    Result<AXElementRef> applicationElement(std::int32_t processIdentifier) override;
    AXElementRef systemWideElement() override;
    bool isProcessTrusted() override;

    // Turns the desktop's switch for assistive programs on (the user agreed to it).
    Status enableAssistiveTechnologies();

    // Calls made to other programs, and events the accessibility bus delivered, for the
    // benchmark and the tests.
    std::uint64_t callCount() const { return m_calls; }
    std::uint64_t eventCount() const { return m_events; }

    // Moves whenever an event may have changed something an element answered, or a value was
    // read whose changes no event announces: the elements' generation (AXElement::generation).
    std::uint64_t generation() const { return m_generation; }
    // For the listener: an event arrived, and whether it changed anything answered.
    void noteEvent(bool changedAnAnswer)
    {
        ++m_events;
        if (changedAnAnswer)
            noteChange();
    }
    void noteChange() { ++m_generation; }
    void noteUnannouncedValue() { ++m_generation; }

    // For the elements.
    void setMessagingTimeout(double seconds);
    double messagingTimeout() const { return m_timeout; }
    // Readies one call to another program: applies the timeout and counts it. Counted are the
    // calls into libatspi, which answers many from its copy of the trees.
    void beginCall(std::optional<double> elementTimeout);
    // Handles what arrived from the accessibility bus.
    void pumpEvents();

private:
    std::optional<bool> readIsEnabled();

    std::unique_ptr<DBusConnection> m_sessionBus;
    std::optional<bool> m_isEnabled;
    bool m_isEnabledStale = false;
    bool m_watchingIsEnabled = false;
    std::map<std::int32_t, AtspiAccessible*> m_applications;
    std::map<std::int32_t, std::chrono::steady_clock::time_point> m_absentSince;
    double m_timeout = kDefaultMessagingTimeout;
    std::uint64_t m_calls = 0;
    std::uint64_t m_events = 0;
    std::uint64_t m_generation = 0;
    AXElementRef m_systemWide;
    AtspiEventListener* m_listener = nullptr;
};

}
