#include "kit/desktop/SimulatedApplication.h"

#include <algorithm>
#include <atomic>

#include "kit/desktop/AXConstants.h"
#include "kit/desktop/SimulatedDesktop.h"

namespace kit {

namespace {

// One run of a simulated application, as the workspace hands it out.
class SimulatedRun final : public RunningApplication {
public:
    SimulatedRun(std::weak_ptr<SimulatedApplication> application, SimulatedApplication::Description description)
        : m_application(std::move(application))
        , m_description(std::move(description))
    {
    }

    std::int32_t processIdentifier() const override { return m_description.processIdentifier; }
    std::optional<std::string> bundleIdentifier() const override { return m_description.bundleIdentifier; }
    std::optional<std::filesystem::path> bundleURL() const override { return optionalPath(m_description.bundlePath); }
    std::optional<std::filesystem::path> executableURL() const override { return optionalPath(m_description.executable); }
    std::optional<std::string> localizedName() const override
    {
        if (m_description.name.empty())
            return std::nullopt;
        return m_description.name;
    }
    ApplicationActivationPolicy activationPolicy() const override { return m_description.activationPolicy; }
    bool isTerminated() const override { return m_terminated; }
    bool terminate() const override
    {
        if (m_terminated)
            return false;
        auto application = m_application.lock();
        auto desktop = application ? application->desktop() : nullptr;
        return desktop && desktop->quit(m_description.processIdentifier).ok();
    }

    void markTerminated() { m_terminated = true; }

private:
    static std::optional<std::filesystem::path> optionalPath(std::filesystem::path const& path)
    {
        if (path.empty())
            return std::nullopt;
        return path;
    }

    std::weak_ptr<SimulatedApplication> m_application;
    SimulatedApplication::Description m_description;
    std::atomic<bool> m_terminated { false };
};

}

SimulatedApplication::SimulatedApplication(Private, std::weak_ptr<SimulatedDesktop> desktop,
    std::shared_ptr<std::recursive_mutex> mutex, Description description)
    : m_desktop(std::move(desktop))
    , m_mutex(std::move(mutex))
    , m_description(std::move(description))
{
}

void SimulatedApplication::makeRoot()
{
    auto const& identifier = m_description.accessibilityIdentifier;
    m_root = std::make_shared<SimulatedElement>(SimulatedElement::Private(), weak_from_this(), m_mutex, identifier);
    m_root->m_attributes[kAXRoleAttribute] = kAXApplicationRole;
    if (!m_description.name.empty())
        m_root->m_attributes[kAXTitleAttribute] = m_description.name;
    if (!identifier.empty()) {
        if (auto desktop = m_desktop.lock())
            desktop->registerIdentifier(identifier, m_root);
    }
}

bool SimulatedApplication::isRunning() const
{
    std::lock_guard lock(*m_mutex);
    return m_run != nullptr;
}

std::shared_ptr<RunningApplication> SimulatedApplication::runningApplication() const
{
    std::lock_guard lock(*m_mutex);
    return m_run;
}

void SimulatedApplication::start()
{
    std::lock_guard lock(*m_mutex);
    if (!m_run)
        m_run = std::make_shared<SimulatedRun>(weak_from_this(), m_description);
    noteAccessibilityChange();
}

void SimulatedApplication::stop()
{
    std::lock_guard lock(*m_mutex);
    if (auto run = std::dynamic_pointer_cast<SimulatedRun>(m_run))
        run->markTerminated();
    m_run = nullptr;
    noteAccessibilityChange();
}

bool SimulatedApplication::answers() const
{
    std::lock_guard lock(*m_mutex);
    return m_answers;
}

void SimulatedApplication::setAnswers(bool answers)
{
    std::lock_guard lock(*m_mutex);
    m_answers = answers;
    noteAccessibilityChange();
}

void SimulatedApplication::noteAccessibilityChange() const
{
    if (auto desktop = m_desktop.lock())
        desktop->noteAccessibilityChange();
}

void SimulatedApplication::addWindow(Window window)
{
    std::lock_guard lock(*m_mutex);
    if (auto desktop = m_desktop.lock())
        window.number = desktop->assignWindowNumber(window.number);
    m_windows.push_back(std::move(window));
}

std::vector<SimulatedApplication::Window> SimulatedApplication::windows() const
{
    std::lock_guard lock(*m_mutex);
    return m_windows;
}

void SimulatedApplication::addAssertion(Assertion assertion)
{
    std::lock_guard lock(*m_mutex);
    m_assertions.push_back(std::move(assertion));
}

bool SimulatedApplication::removeAssertion(std::string const& identifier)
{
    std::lock_guard lock(*m_mutex);
    return std::erase_if(m_assertions, [&](auto const& a) { return a.identifier == identifier; }) > 0;
}

std::vector<SimulatedApplication::Assertion> SimulatedApplication::assertions() const
{
    std::lock_guard lock(*m_mutex);
    return m_assertions;
}

Value::Dictionary SimulatedApplication::dictionaryOf(Assertion const& assertion) const
{
    Value::Dictionary dictionary;
    dictionary[kAssertionTypeKey] = assertion.type;
    dictionary[kAssertionNameKey] = assertion.name;
    dictionary[kAssertionLevelKey] = assertion.level;
    dictionary[kAssertionPIDKey] = m_description.processIdentifier;
    if (assertion.onBehalfOfProcessIdentifier)
        dictionary[kAssertionOnBehalfOfPIDKey] = *assertion.onBehalfOfProcessIdentifier;
    auto processName = assertion.processName.value_or(m_description.executable.filename().string());
    if (!processName.empty())
        dictionary[kAssertionProcessNameKey] = processName;
    if (assertion.startedAt)
        dictionary[kAssertionStartWhenKey] = *assertion.startedAt;
    if (assertion.resourcesUsed) {
        Value::Array resources(assertion.resourcesUsed->begin(), assertion.resourcesUsed->end());
        dictionary[kAssertionResourcesUsedKey] = std::move(resources);
    }
    for (auto const& [key, value] : assertion.overrides) {
        if (value.isNone())
            dictionary.erase(key);
        else
            dictionary[key] = value;
    }
    return dictionary;
}

void SimulatedApplication::addHitTestEntry(Rect area, std::shared_ptr<SimulatedElement> const& element)
{
    std::lock_guard lock(*m_mutex);
    m_hitTestEntries.push_back({ area, element });
}

std::vector<SimulatedApplication::HitTestEntry> SimulatedApplication::hitTestEntries() const
{
    std::lock_guard lock(*m_mutex);
    return m_hitTestEntries;
}

}
