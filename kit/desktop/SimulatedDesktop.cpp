#include "kit/desktop/SimulatedDesktop.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "kit/desktop/AXConstants.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/DispatchQueue.h"

namespace kit {

namespace {

std::string pidText(std::int32_t processIdentifier)
{
    return std::to_string(processIdentifier);
}

// A handle to an element of a simulated application during one run of it, or to the
// system-wide element. Every call checks, in the platform's order, that accessibility is
// allowed, that the run goes on, that the application answers and that the element still exists.
class SimulatedAXElement final : public AXElement {
public:
    SimulatedAXElement(std::weak_ptr<SimulatedDesktop> desktop, std::weak_ptr<SimulatedElement> node,
        std::shared_ptr<RunningApplication> run)
        : m_desktop(std::move(desktop))
        , m_node(std::move(node))
        , m_run(std::move(run))
    {
    }

    static std::shared_ptr<SimulatedAXElement> makeSystemWide(std::weak_ptr<SimulatedDesktop> desktop)
    {
        auto element = std::make_shared<SimulatedAXElement>(std::move(desktop), std::weak_ptr<SimulatedElement>(), nullptr);
        element->m_systemWide = true;
        return element;
    }

    // A handle to the element during the present run of its application (an invalid handle
    // when the application does not run or the element is gone).
    static AXElementRef forNode(std::weak_ptr<SimulatedDesktop> desktop, std::shared_ptr<SimulatedElement> const& node)
    {
        std::shared_ptr<RunningApplication> run;
        if (node) {
            if (auto application = node->application())
                run = application->runningApplication();
        }
        return std::make_shared<SimulatedAXElement>(std::move(desktop), node, std::move(run));
    }

    std::shared_ptr<SimulatedElement> node() const { return m_node.lock(); }
    bool belongsTo(SimulatedDesktop const& desktop) const { return m_desktop.lock().get() == &desktop; }

    Result<Value> copyAttributeValue(std::string const& attribute) const override
    {
        auto desktop = m_desktop.lock();
        if (!desktop)
            return axError(AXError::InvalidUIElement, attribute);
        std::lock_guard lock(desktop->mutex());
        if (!desktop->isTrusted())
            return axError(AXError::APIDisabled, attribute);
        if (m_systemWide)
            return systemWideAttribute(*desktop, attribute);
        auto node = reach(*desktop, attribute);
        if (!node)
            return node.error();
        auto value = node.value()->read(attribute);
        if (!value)
            return value.error();
        return toHandles(value.value(), desktop);
    }

    Status setAttributeValue(std::string const& attribute, Value const& value) const override
    {
        auto desktop = m_desktop.lock();
        if (!desktop)
            return axError(AXError::InvalidUIElement, attribute);
        std::lock_guard lock(desktop->mutex());
        if (!desktop->isTrusted())
            return axError(AXError::APIDisabled, attribute);
        if (m_systemWide)
            return axError(AXError::IllegalArgument, attribute);
        auto node = reach(*desktop, attribute);
        if (!node)
            return node.error();
        auto stored = toStored(value, *desktop);
        if (!stored)
            return axError(AXError::IllegalArgument, attribute);
        return node.value()->write(attribute, std::move(*stored));
    }

    Result<AXElementRef> elementAtPosition(Point point) const override
    {
        auto desktop = m_desktop.lock();
        if (!desktop)
            return axError(AXError::InvalidUIElement);
        std::lock_guard lock(desktop->mutex());
        if (!desktop->isTrusted())
            return axError(AXError::APIDisabled);
        if (m_systemWide)
            return systemWideHitTest(desktop, point);
        auto node = reach(*desktop, {});
        if (!node)
            return node.error();
        auto application = node.value()->application();
        if (auto found = hitTest(*application, node.value(), point))
            return forNode(desktop, found);
        return axError(AXError::NoValue);
    }

    Status setMessagingTimeout(double seconds) const override
    {
        if (seconds < 0)
            return axError(AXError::IllegalArgument);
        if (m_systemWide) {
            auto desktop = m_desktop.lock();
            if (!desktop)
                return axError(AXError::InvalidUIElement);
            desktop->setMessagingTimeout(seconds);
            return {};
        }
        std::lock_guard lock(m_timeoutMutex);
        m_timeout = seconds == 0 ? std::nullopt : std::optional<double>(seconds);
        return {};
    }

    std::optional<std::uint64_t> generation() const override
    {
        auto desktop = m_desktop.lock();
        if (!desktop)
            return std::nullopt;
        return desktop->accessibilityGeneration();
    }

    Result<std::int32_t> processIdentifier() const override
    {
        if (m_systemWide)
            return axError(AXError::IllegalArgument);
        if (!m_run || m_run->isTerminated())
            return axError(AXError::InvalidUIElement);
        return m_run->processIdentifier();
    }

    bool isEqualTo(ValueObject const& other) const override
    {
        auto element = dynamic_cast<SimulatedAXElement const*>(&other);
        if (!element || element->m_systemWide != m_systemWide)
            return false;
        if (m_systemWide)
            return !m_desktop.owner_before(element->m_desktop) && !element->m_desktop.owner_before(m_desktop);
        return m_run == element->m_run && !m_node.owner_before(element->m_node) && !element->m_node.owner_before(m_node);
    }

    std::string description() const override
    {
        if (m_systemWide)
            return "<AXElement system-wide>";
        auto node = m_node.lock();
        std::string text = "<AXElement";
        if (m_run)
            text += " pid=" + pidText(m_run->processIdentifier());
        if (!node)
            return text + " gone>";
        if (auto role = node->attribute(kAXRoleAttribute); role && role->asText())
            text += " " + *role->asText();
        if (!node->identifier().empty())
            text += " id=" + node->identifier();
        return text + ">";
    }

    // References in a stored value become handles for the present runs.
    static Value toHandles(Value const& value, std::shared_ptr<SimulatedDesktop> const& desktop)
    {
        if (auto reference = value.asObjectOf<SimulatedElement::Reference>())
            return forNode(desktop, reference->element())->asValue();
        if (auto array = value.arrayPointer()) {
            Value::Array converted;
            converted.reserve(array->size());
            for (auto const& item : *array)
                converted.push_back(toHandles(item, desktop));
            return converted;
        }
        if (auto dictionary = value.dictionaryPointer()) {
            Value::Dictionary converted;
            for (auto const& [key, item] : *dictionary)
                converted[key] = toHandles(item, desktop);
            return converted;
        }
        return value;
    }

    // Handles in a value written by the program become references; none for an element of
    // another desktop.
    static std::optional<Value> toStored(Value const& value, SimulatedDesktop const& desktop)
    {
        if (value.is(Value::Type::Object)) {
            auto element = value.asObjectOf<SimulatedAXElement>();
            if (!element) {
                if (value.asObjectOf<AXElement>())
                    return std::nullopt;
                return value;
            }
            auto node = element->node();
            if (!element->belongsTo(desktop) || element->m_systemWide || !node)
                return std::nullopt;
            return node->reference();
        }
        if (auto array = value.arrayPointer()) {
            Value::Array converted;
            for (auto const& item : *array) {
                auto stored = toStored(item, desktop);
                if (!stored)
                    return std::nullopt;
                converted.push_back(std::move(*stored));
            }
            return Value(std::move(converted));
        }
        if (auto dictionary = value.dictionaryPointer()) {
            Value::Dictionary converted;
            for (auto const& [key, item] : *dictionary) {
                auto stored = toStored(item, desktop);
                if (!stored)
                    return std::nullopt;
                converted[key] = std::move(*stored);
            }
            return Value(std::move(converted));
        }
        return value;
    }

private:
    Result<std::shared_ptr<SimulatedElement>> reach(SimulatedDesktop& desktop, std::string const& attribute) const
    {
        if (!m_run || m_run->isTerminated())
            return axError(AXError::InvalidUIElement, attribute);
        auto node = m_node.lock();
        auto application = node ? node->application() : nullptr;
        if (!application)
            return axError(AXError::InvalidUIElement, attribute);
        if (!application->answers()) {
            std::optional<double> timeout;
            {
                std::lock_guard lock(m_timeoutMutex);
                timeout = m_timeout;
            }
            desktop.chargeWait(desktop.effectiveTimeout(timeout));
            return axError(AXError::CannotComplete, attribute);
        }
        if (!node->isAttached())
            return axError(AXError::InvalidUIElement, attribute);
        return node;
    }

    static Result<Value> systemWideAttribute(SimulatedDesktop& desktop, std::string const& attribute)
    {
        if (attribute == kAXRoleAttribute)
            return Value(kAXSystemWideRole);
        if (attribute != kAXFocusedApplicationAttribute && attribute != kAXFocusedUIElementAttribute)
            return axError(AXError::AttributeUnsupported, attribute);
        auto front = desktop.frontmostApplication();
        auto application = front ? desktop.application(front->processIdentifier()) : nullptr;
        if (!application)
            return axError(AXError::NoValue, attribute);
        auto self = desktop.shared_from_this();
        if (attribute == kAXFocusedApplicationAttribute)
            return forNode(self, application->accessibility())->asValue();
        if (!application->answers()) {
            desktop.chargeWait(desktop.effectiveTimeout(std::nullopt));
            return axError(AXError::CannotComplete, attribute);
        }
        auto value = application->accessibility()->read(attribute);
        if (!value)
            return value.error();
        return toHandles(value.value(), self);
    }

    static std::optional<Rect> frameOf(SimulatedElement const& element)
    {
        if (element.attributeError(kAXPositionAttribute) || element.attributeError(kAXSizeAttribute))
            return std::nullopt;
        auto position = element.attribute(kAXPositionAttribute);
        auto size = element.attribute(kAXSizeAttribute);
        if (!position || !size || !position->asPoint() || !size->asSize())
            return std::nullopt;
        return Rect(*position->asPoint(), *size->asSize());
    }

    // The deepest element below `element` whose frame holds the point; elements without a
    // frame are looked through. Earlier children lie in front of later ones.
    static std::shared_ptr<SimulatedElement> deepest(SimulatedElement const& element, Point point)
    {
        for (auto const& child : element.children()) {
            auto frame = frameOf(*child);
            if (frame && !frame->contains(point))
                continue;
            if (auto inner = deepest(*child, point))
                return inner;
            if (frame)
                return child;
        }
        return nullptr;
    }

    static std::shared_ptr<SimulatedElement> hitTest(SimulatedApplication const& application,
        std::shared_ptr<SimulatedElement> const& start, Point point)
    {
        if (start == application.accessibility()) {
            for (auto const& entry : application.hitTestEntries()) {
                auto element = entry.element.lock();
                if (element && entry.holds(point) && element->isAttached())
                    return element;
            }
        }
        return deepest(*start, point);
    }

    static Result<AXElementRef> systemWideHitTest(std::shared_ptr<SimulatedDesktop> const& desktop, Point point)
    {
        // The window server knows whose window lies under the point; that application answers.
        for (auto const& info : desktop->copyWindowInfo(WindowListOption::OnScreenOnly)) {
            auto const& bounds = info[kWindowBoundsKey];
            auto x = bounds[kWindowBoundsX].asDouble();
            auto y = bounds[kWindowBoundsY].asDouble();
            auto width = bounds[kWindowBoundsWidth].asDouble();
            auto height = bounds[kWindowBoundsHeight].asDouble();
            if (!x || !y || !width || !height || !Rect(*x, *y, *width, *height).contains(point))
                continue;
            auto owner = info[kWindowOwnerPIDKey].asInteger();
            auto application = owner ? desktop->application(static_cast<std::int32_t>(*owner)) : nullptr;
            if (!application)
                continue;
            if (!application->answers()) {
                desktop->chargeWait(desktop->effectiveTimeout(std::nullopt));
                return axError(AXError::CannotComplete);
            }
            if (auto found = hitTest(*application, application->accessibility(), point))
                return forNode(desktop, found);
            return axError(AXError::NoValue);
        }
        for (auto const& application : desktop->applicationsFrontToBack()) {
            if (!application->answers())
                continue;
            if (auto found = hitTest(*application, application->accessibility(), point))
                return forNode(desktop, found);
        }
        return axError(AXError::NoValue);
    }

    std::weak_ptr<SimulatedDesktop> m_desktop;
    std::weak_ptr<SimulatedElement> m_node;
    std::shared_ptr<RunningApplication> m_run;
    bool m_systemWide = false;
    mutable std::mutex m_timeoutMutex;
    mutable std::optional<double> m_timeout;
};

bool looksLikeURL(std::string const& text)
{
    auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

}

SimulatedDesktop::SimulatedDesktop(Private) : m_mutex(std::make_shared<std::recursive_mutex>()) { }

SimulatedDesktop::~SimulatedDesktop()
{
    for (auto& work : m_scheduledSteps)
        work.cancel();
}

std::shared_ptr<SimulatedDesktop> SimulatedDesktop::create()
{
    auto desktop = std::make_shared<SimulatedDesktop>(Private());
    desktop->m_systemWide = SimulatedAXElement::makeSystemWide(desktop);
    return desktop;
}

void SimulatedDesktop::install()
{
    auto self = shared_from_this();
    AccessibilityBackend::install(self);
    WorkspaceBackend::install(self);
    WindowListBackend::install(self);
    ScreenBackend::install(self);
    PowerAssertionsBackend::install(self);
    UserInputBackend::install(self);
    UserNotificationBackend::install(self);
}

void SimulatedDesktop::uninstall()
{
    AccessibilityBackend::install(nullptr);
    WorkspaceBackend::install(nullptr);
    WindowListBackend::install(nullptr);
    ScreenBackend::install(nullptr);
    PowerAssertionsBackend::install(nullptr);
    UserInputBackend::install(nullptr);
    UserNotificationBackend::install(nullptr);
}

bool SimulatedDesktop::isInstalled() const
{
    return WorkspaceBackend::current().get() == static_cast<WorkspaceBackend const*>(this);
}

void SimulatedDesktop::addScreen(ScreenDescription screen)
{
    std::lock_guard lock(*m_mutex);
    m_screens.push_back(screen);
}

void SimulatedDesktop::setAccessibilityTrusted(bool trusted)
{
    std::lock_guard lock(*m_mutex);
    m_trusted = trusted;
    noteAccessibilityChange();
}

void SimulatedDesktop::setScreenRecordingAllowed(bool allowed)
{
    std::lock_guard lock(*m_mutex);
    m_screenRecordingAllowed = allowed;
}

int SimulatedDesktop::screenRecordingRequestCount() const
{
    std::lock_guard lock(*m_mutex);
    return m_screenRecordingRequests;
}

void SimulatedDesktop::setNotificationsAllowed(bool allowed)
{
    std::lock_guard lock(*m_mutex);
    m_notificationsAllowed = allowed;
}

std::shared_ptr<SimulatedApplication> SimulatedDesktop::addApplication(SimulatedApplication::Description description,
    InitialState state)
{
    std::lock_guard lock(*m_mutex);
    KIT_ASSERT(!applicationLocked(description.processIdentifier), "two applications with one process identifier");
    auto application = std::make_shared<SimulatedApplication>(
        SimulatedApplication::Private(), weak_from_this(), m_mutex, std::move(description));
    application->makeRoot();
    m_applications.push_back(application);
    noteAccessibilityChange();
    if (state == InitialState::Running)
        startRun(*application);
    return application;
}

std::shared_ptr<SimulatedApplication> SimulatedDesktop::addApplication(std::int32_t processIdentifier,
    std::string const& bundleIdentifier, std::string const& name, InitialState state)
{
    SimulatedApplication::Description description;
    description.processIdentifier = processIdentifier;
    if (!bundleIdentifier.empty())
        description.bundleIdentifier = bundleIdentifier;
    description.name = name;
    return addApplication(std::move(description), state);
}

std::shared_ptr<SimulatedApplication> SimulatedDesktop::applicationLocked(std::int32_t processIdentifier) const
{
    for (auto const& application : m_applications) {
        if (application->processIdentifier() == processIdentifier)
            return application;
    }
    return nullptr;
}

std::shared_ptr<SimulatedApplication> SimulatedDesktop::application(std::int32_t processIdentifier) const
{
    std::lock_guard lock(*m_mutex);
    return applicationLocked(processIdentifier);
}

std::vector<std::shared_ptr<SimulatedApplication>> SimulatedDesktop::applications() const
{
    std::lock_guard lock(*m_mutex);
    return m_applications;
}

std::shared_ptr<SimulatedElement> SimulatedDesktop::elementWithIdentifier(std::string const& identifier) const
{
    std::lock_guard lock(*m_mutex);
    auto found = m_identifiers.find(identifier);
    return found == m_identifiers.end() ? nullptr : found->second.lock();
}

void SimulatedDesktop::registerIdentifier(std::string const& identifier, std::shared_ptr<SimulatedElement> const& element)
{
    std::lock_guard lock(*m_mutex);
    auto& slot = m_identifiers[identifier];
    KIT_ASSERT(slot.expired(), "two elements with the identifier " + identifier);
    slot = element;
}

void SimulatedDesktop::unregisterIdentifier(std::string const& identifier)
{
    std::lock_guard lock(*m_mutex);
    m_identifiers.erase(identifier);
}

std::int64_t SimulatedDesktop::assignWindowNumber(std::int64_t requested)
{
    std::lock_guard lock(*m_mutex);
    if (requested != 0) {
        m_nextWindowNumber = std::max(m_nextWindowNumber, requested + 1);
        return requested;
    }
    return m_nextWindowNumber++;
}

void SimulatedDesktop::startRun(SimulatedApplication& application)
{
    application.start();
    auto pid = application.processIdentifier();
    m_launchOrder.push_back(pid);
    if (std::find(m_activationOrder.begin(), m_activationOrder.end(), pid) == m_activationOrder.end())
        m_activationOrder.push_back(pid);
}

Status SimulatedDesktop::apply(Change const& change)
{
    struct Visitor {
        SimulatedDesktop& desktop;

        Status operator()(Activate const& c) const { return desktop.activate(c.processIdentifier); }
        Status operator()(Launch const& c) const { return desktop.launch(c.processIdentifier); }
        Status operator()(Quit const& c) const { return desktop.quit(c.processIdentifier); }
        Status operator()(SetUserIdle const& c) const
        {
            desktop.setUserIdle(c.idle);
            return {};
        }
        Status operator()(SetAttribute const& c) const
        {
            auto element = desktop.elementWithIdentifier(c.element);
            if (!element)
                return Error("no element has the identifier " + c.element);
            if (c.attribute == kAXChildrenAttribute || c.attribute == kAXParentAttribute)
                return Error(c.attribute + " follows from the tree and cannot be set");
            if (c.error)
                element->setAttributeError(c.attribute, *c.error);
            else
                element->setAttribute(c.attribute, c.value);
            return {};
        }
        Status operator()(TakeAssertion const& c) const
        {
            auto application = desktop.application(c.processIdentifier);
            if (!application)
                return Error("no application has the process identifier " + pidText(c.processIdentifier));
            auto assertion = c.assertion;
            if (!assertion.startedAt)
                assertion.startedAt = Date::now().addingTimeInterval(-c.age.value_or(0));
            application->addAssertion(std::move(assertion));
            return {};
        }
        Status operator()(ReleaseAssertion const& c) const
        {
            auto application = desktop.application(c.processIdentifier);
            if (!application || !application->removeAssertion(c.identifier))
                return Error("process " + pidText(c.processIdentifier) + " holds no assertion " + c.identifier);
            return {};
        }
    };
    return std::visit(Visitor { *this }, change);
}

Status SimulatedDesktop::activate(std::int32_t processIdentifier)
{
    std::shared_ptr<RunningApplication> activated;
    {
        std::lock_guard lock(*m_mutex);
        auto application = applicationLocked(processIdentifier);
        if (!application || !application->isRunning())
            return Error("no application runs with the process identifier " + pidText(processIdentifier));
        if (application->description().activationPolicy == ApplicationActivationPolicy::Prohibited)
            return Error("process " + pidText(processIdentifier) + " cannot come to the front");
        std::erase(m_activationOrder, processIdentifier);
        m_activationOrder.insert(m_activationOrder.begin(), processIdentifier);
        if (m_frontmost == processIdentifier)
            return {};
        m_frontmost = processIdentifier;
        noteAccessibilityChange();
        activated = application->runningApplication();
    }
    postWorkspaceNotification(kWorkspaceDidActivateApplicationNotification, activated);
    return {};
}

Status SimulatedDesktop::launch(std::int32_t processIdentifier)
{
    std::lock_guard lock(*m_mutex);
    auto application = applicationLocked(processIdentifier);
    if (!application)
        return Error("no application has the process identifier " + pidText(processIdentifier));
    if (application->isRunning())
        return Error("process " + pidText(processIdentifier) + " runs already");
    startRun(*application);
    return {};
}

Status SimulatedDesktop::quit(std::int32_t processIdentifier)
{
    std::shared_ptr<RunningApplication> activated;
    {
        std::lock_guard lock(*m_mutex);
        auto application = applicationLocked(processIdentifier);
        if (!application || !application->isRunning())
            return Error("no application runs with the process identifier " + pidText(processIdentifier));
        application->stop();
        std::erase(m_launchOrder, processIdentifier);
        std::erase(m_activationOrder, processIdentifier);
        noteAccessibilityChange();
        if (m_frontmost == processIdentifier) {
            m_frontmost.reset();
            for (auto pid : m_activationOrder) {
                auto next = applicationLocked(pid);
                if (next && next->description().activationPolicy != ApplicationActivationPolicy::Prohibited) {
                    m_frontmost = pid;
                    activated = next->runningApplication();
                    break;
                }
            }
        }
    }
    if (activated)
        postWorkspaceNotification(kWorkspaceDidActivateApplicationNotification, activated);
    return {};
}

void SimulatedDesktop::setUserIdle(bool idle, double alreadyIdleSeconds)
{
    std::lock_guard lock(*m_mutex);
    if (!idle) {
        m_idleSinceUptime.reset();
        return;
    }
    if (!m_idleSinceUptime)
        m_idleSinceUptime = Clock::current().uptime() - std::max(0.0, alreadyIdleSeconds);
}

void SimulatedDesktop::switchSpace()
{
    postWorkspaceNotification(kWorkspaceActiveSpaceDidChangeNotification, nullptr);
}

void SimulatedDesktop::postWorkspaceNotification(std::string const& name,
    std::shared_ptr<RunningApplication> const& application)
{
    if (!isInstalled())
        return;
    Value::Dictionary userInfo;
    if (application)
        userInfo[kWorkspaceApplicationKey] = application->asValue();
    Workspace::shared().notificationCenter().post(name, this, Value(std::move(userInfo)));
}

void SimulatedDesktop::addTimelineStep(TimelineStep step)
{
    std::lock_guard lock(*m_mutex);
    m_timeline.push_back(std::move(step));
}

double SimulatedDesktop::timelineDuration() const
{
    std::lock_guard lock(*m_mutex);
    double duration = 0;
    for (auto const& step : m_timeline)
        duration = std::max(duration, step.at);
    return duration;
}

void SimulatedDesktop::startTimeline()
{
    stopTimeline();
    std::lock_guard lock(*m_mutex);
    for (auto const& step : m_timeline) {
        m_scheduledSteps.push_back(
            RunLoop::main().asyncAfter(step.at, [weak = weak_from_this(), at = step.at, change = step.change] {
                auto self = weak.lock();
                if (!self)
                    return;
                if (auto status = self->apply(change); !status) {
                    std::lock_guard lock(*self->m_mutex);
                    std::ostringstream message;
                    message << "at " << at << " s: " << status.error().message;
                    self->m_timelineErrors.push_back(message.str());
                }
            }));
    }
}

void SimulatedDesktop::stopTimeline()
{
    std::lock_guard lock(*m_mutex);
    for (auto& work : m_scheduledSteps)
        work.cancel();
    m_scheduledSteps.clear();
}

std::vector<std::string> SimulatedDesktop::timelineErrors() const
{
    std::lock_guard lock(*m_mutex);
    return m_timelineErrors;
}

double SimulatedDesktop::messagingTimeout() const
{
    std::lock_guard lock(*m_mutex);
    return m_messagingTimeout;
}

void SimulatedDesktop::setMessagingTimeout(double seconds)
{
    std::lock_guard lock(*m_mutex);
    m_messagingTimeout = seconds > 0 ? seconds : kDefaultMessagingTimeout;
}

double SimulatedDesktop::effectiveTimeout(std::optional<double> elementTimeout) const
{
    std::lock_guard lock(*m_mutex);
    return elementTimeout.value_or(m_messagingTimeout);
}

void SimulatedDesktop::chargeWait(double seconds)
{
    std::lock_guard lock(*m_mutex);
    m_secondsSpentWaiting += seconds;
}

double SimulatedDesktop::secondsSpentWaiting() const
{
    std::lock_guard lock(*m_mutex);
    return m_secondsSpentWaiting;
}

bool SimulatedDesktop::isTrusted() const
{
    std::lock_guard lock(*m_mutex);
    return m_trusted;
}

std::vector<std::string> SimulatedDesktop::openedURLs() const
{
    std::lock_guard lock(*m_mutex);
    return m_openedURLs;
}

std::vector<UserNotification> SimulatedDesktop::shownNotifications() const
{
    std::lock_guard lock(*m_mutex);
    return m_shownNotifications;
}

Status SimulatedDesktop::respondToNotification(std::string const& identifier, std::string const& actionIdentifier)
{
    {
        std::lock_guard lock(*m_mutex);
        auto shown = std::any_of(m_shownNotifications.begin(), m_shownNotifications.end(),
            [&](auto const& n) { return n.request.identifier == identifier; });
        if (!shown)
            return Error("no notification " + identifier + " is shown");
    }
    if (auto status = UserNotificationCenter::current().receiveResponse(identifier, actionIdentifier); !status)
        return status;
    std::lock_guard lock(*m_mutex);
    std::erase_if(m_shownNotifications, [&](auto const& n) { return n.request.identifier == identifier; });
    return {};
}

void SimulatedDesktop::setPowerAssertionsFailure(std::optional<int> status)
{
    std::lock_guard lock(*m_mutex);
    m_powerAssertionsFailure = status;
}

std::vector<std::shared_ptr<SimulatedApplication>> SimulatedDesktop::applicationsFrontToBack() const
{
    std::lock_guard lock(*m_mutex);
    std::vector<std::shared_ptr<SimulatedApplication>> result;
    for (auto pid : m_activationOrder) {
        if (auto application = applicationLocked(pid); application && application->isRunning())
            result.push_back(application);
    }
    for (auto pid : m_launchOrder) {
        if (std::find(m_activationOrder.begin(), m_activationOrder.end(), pid) == m_activationOrder.end())
            result.push_back(applicationLocked(pid));
    }
    return result;
}

// AccessibilityBackend

Result<AXElementRef> SimulatedDesktop::applicationElement(std::int32_t processIdentifier)
{
    std::lock_guard lock(*m_mutex);
    auto application = applicationLocked(processIdentifier);
    if (!application || !application->isRunning())
        return Error("no application runs with the process identifier " + pidText(processIdentifier),
            static_cast<int>(AXError::IllegalArgument));
    return SimulatedAXElement::forNode(weak_from_this(), application->accessibility());
}

AXElementRef SimulatedDesktop::systemWideElement()
{
    return m_systemWide;
}

bool SimulatedDesktop::isProcessTrusted()
{
    return isTrusted();
}

// WorkspaceBackend

std::shared_ptr<RunningApplication> SimulatedDesktop::frontmostApplication()
{
    std::lock_guard lock(*m_mutex);
    if (!m_frontmost)
        return nullptr;
    auto application = applicationLocked(*m_frontmost);
    return application ? application->runningApplication() : nullptr;
}

std::vector<std::shared_ptr<RunningApplication>> SimulatedDesktop::runningApplications()
{
    std::lock_guard lock(*m_mutex);
    std::vector<std::shared_ptr<RunningApplication>> result;
    for (auto pid : m_launchOrder) {
        if (auto application = applicationLocked(pid))
            result.push_back(application->runningApplication());
    }
    return result;
}

Result<std::shared_ptr<RunningApplication>> SimulatedDesktop::launchApplication(std::string const& bundleIdentifier)
{
    std::lock_guard lock(*m_mutex);
    std::shared_ptr<SimulatedApplication> installed;
    for (auto const& application : m_applications) {
        if (application->bundleIdentifier() != bundleIdentifier)
            continue;
        if (application->isRunning())
            return application->runningApplication();
        if (!installed)
            installed = application;
    }
    if (!installed)
        return Error("no application with the bundle identifier " + bundleIdentifier + " is installed");
    startRun(*installed);
    return installed->runningApplication();
}

Status SimulatedDesktop::openURL(std::string const& url)
{
    if (!looksLikeURL(url))
        return Error(url + " is not a URL");
    std::lock_guard lock(*m_mutex);
    m_openedURLs.push_back(url);
    return {};
}

Status SimulatedDesktop::activateFileViewerSelectingURLs(std::vector<std::string> const& urls)
{
    std::lock_guard lock(*m_mutex);
    m_revealedURLs.push_back(urls);
    return {};
}

WorkspaceIcon SimulatedDesktop::iconForFile(std::filesystem::path const& path)
{
    std::lock_guard lock(*m_mutex);
    m_requestedIcons.push_back(path);
    return WorkspaceIcon { path };
}

std::vector<std::vector<std::string>> SimulatedDesktop::revealedURLs() const
{
    std::lock_guard lock(*m_mutex);
    return m_revealedURLs;
}

std::vector<std::filesystem::path> SimulatedDesktop::requestedIcons() const
{
    std::lock_guard lock(*m_mutex);
    return m_requestedIcons;
}

std::optional<std::filesystem::path> SimulatedDesktop::pathForApplication(std::string const& bundleIdentifier)
{
    std::lock_guard lock(*m_mutex);
    for (auto const& application : m_applications) {
        if (application->bundleIdentifier() == bundleIdentifier && !application->description().bundlePath.empty())
            return application->description().bundlePath;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> SimulatedDesktop::fullPathForApplication(std::string const& name)
{
    std::lock_guard lock(*m_mutex);
    for (auto const& application : m_applications) {
        auto const& path = application->description().bundlePath;
        if (path.empty())
            continue;
        auto file = path.filename().string();
        if (application->name() == name || file == name || file == name + ".app")
            return path;
    }
    return std::nullopt;
}

// WindowListBackend

Value::Array SimulatedDesktop::copyWindowInfo(WindowListOption options)
{
    std::lock_guard lock(*m_mutex);
    struct Entry {
        long long layer;
        std::size_t rank;
        std::size_t index;
        Value::Dictionary info;
    };
    std::vector<Entry> entries;
    auto applications = applicationsFrontToBack();
    for (std::size_t rank = 0; rank < applications.size(); ++rank) {
        auto const& application = applications[rank];
        auto windows = application->windows();
        for (std::size_t index = 0; index < windows.size(); ++index) {
            auto const& window = windows[index];
            if (hasOption(options, WindowListOption::OnScreenOnly) && !window.isOnScreen)
                continue;
            if (hasOption(options, WindowListOption::ExcludeDesktopElements) && window.layer < 0)
                continue;
            auto element = window.element.lock();
            Value::Dictionary info;
            info[kWindowOwnerPIDKey] = application->processIdentifier();
            info[kWindowOwnerNameKey] = application->name();
            info[kWindowNumberKey] = window.number;
            info[kWindowSharingStateKey] = static_cast<int>(window.sharingState);
            info[kWindowLayerKey] = window.layer;
            if (window.isOnScreen)
                info[kWindowIsOnscreenKey] = true;
            auto name = window.name;
            if (!name && element) {
                if (auto title = element->attribute(kAXTitleAttribute))
                    name = title->asText();
            }
            if (name && m_screenRecordingAllowed)
                info[kWindowNameKey] = *name;
            auto bounds = window.bounds;
            if (!bounds && element) {
                auto position = element->attribute(kAXPositionAttribute);
                auto size = element->attribute(kAXSizeAttribute);
                if (position && size && position->asPoint() && size->asSize())
                    bounds = Rect(*position->asPoint(), *size->asSize());
            }
            if (bounds) {
                info[kWindowBoundsKey] = Value::Dictionary {
                    { kWindowBoundsX, bounds->minX() },
                    { kWindowBoundsY, bounds->minY() },
                    { kWindowBoundsWidth, bounds->width() },
                    { kWindowBoundsHeight, bounds->height() },
                };
            }
            entries.push_back({ window.layer, rank, index, std::move(info) });
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](Entry const& a, Entry const& b) {
        if (a.layer != b.layer)
            return a.layer > b.layer;
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.index < b.index;
    });
    Value::Array result;
    result.reserve(entries.size());
    for (auto& entry : entries)
        result.push_back(std::move(entry.info));
    return result;
}

bool SimulatedDesktop::preflightScreenCaptureAccess()
{
    std::lock_guard lock(*m_mutex);
    return m_screenRecordingAllowed;
}

bool SimulatedDesktop::requestScreenCaptureAccess()
{
    std::lock_guard lock(*m_mutex);
    ++m_screenRecordingRequests;
    return m_screenRecordingAllowed;
}

// ScreenBackend

std::vector<ScreenDescription> SimulatedDesktop::screens()
{
    std::lock_guard lock(*m_mutex);
    return m_screens;
}

// PowerAssertionsBackend

Result<AssertionsByProcess> SimulatedDesktop::copyAssertionsByProcess()
{
    std::lock_guard lock(*m_mutex);
    if (m_powerAssertionsFailure)
        return Error("the power-management assertions cannot be read", *m_powerAssertionsFailure);
    AssertionsByProcess result;
    for (auto pid : m_launchOrder) {
        auto application = applicationLocked(pid);
        auto assertions = application->assertions();
        if (assertions.empty())
            continue;
        auto& list = result[pid];
        for (auto const& assertion : assertions)
            list.push_back(application->dictionaryOf(assertion));
    }
    return result;
}

// UserInputBackend

double SimulatedDesktop::secondsSinceLastUserInput()
{
    std::lock_guard lock(*m_mutex);
    if (!m_idleSinceUptime)
        return 0;
    return std::max(0.0, Clock::current().uptime() - *m_idleSinceUptime);
}

// UserNotificationBackend

void SimulatedDesktop::requestAuthorization(UserNotificationAuthorizationOption, std::function<void(bool)> answer)
{
    bool granted = false;
    {
        std::lock_guard lock(*m_mutex);
        if (m_notificationStatus == UserNotificationAuthorizationStatus::NotDetermined) {
            m_notificationStatus = m_notificationsAllowed ? UserNotificationAuthorizationStatus::Authorized
                                                          : UserNotificationAuthorizationStatus::Denied;
        }
        granted = m_notificationStatus == UserNotificationAuthorizationStatus::Authorized;
    }
    // The desktop answers from its own thread, as the platform does.
    DispatchQueue::global().async([answer = std::move(answer), granted] { answer(granted); });
}

UserNotificationAuthorizationStatus SimulatedDesktop::authorizationStatus()
{
    std::lock_guard lock(*m_mutex);
    return m_notificationStatus;
}

Status SimulatedDesktop::show(UserNotification const& notification, std::optional<UserNotificationCategory> const&)
{
    std::lock_guard lock(*m_mutex);
    if (m_notificationStatus != UserNotificationAuthorizationStatus::Authorized)
        return Error("notifications are not allowed for this program", kUserNotificationsNotAllowedError);
    std::erase_if(m_shownNotifications,
        [&](auto const& n) { return n.request.identifier == notification.request.identifier; });
    m_shownNotifications.push_back(notification);
    return {};
}

void SimulatedDesktop::remove(std::vector<std::string> const& identifiers)
{
    std::lock_guard lock(*m_mutex);
    std::erase_if(m_shownNotifications, [&](auto const& n) {
        return std::find(identifiers.begin(), identifiers.end(), n.request.identifier) != identifiers.end();
    });
}

}
