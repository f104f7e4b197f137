#include "kit/desktop/SimulatedElement.h"

#include <algorithm>

#include "kit/desktop/AXConstants.h"
#include "kit/desktop/SimulatedApplication.h"
#include "kit/desktop/SimulatedDesktop.h"

namespace kit {

namespace {

bool isStructural(std::string const& name)
{
    return name == kAXChildrenAttribute || name == kAXParentAttribute;
}

void unregisterSubtree(SimulatedElement const& element, SimulatedDesktop& desktop)
{
    if (!element.identifier().empty())
        desktop.unregisterIdentifier(element.identifier());
    for (auto const& child : element.children())
        unregisterSubtree(*child, desktop);
}

}

bool SimulatedElement::Reference::isEqualTo(ValueObject const& other) const
{
    auto reference = dynamic_cast<Reference const*>(&other);
    return reference && !m_element.owner_before(reference->m_element) && !reference->m_element.owner_before(m_element);
}

std::string SimulatedElement::Reference::description() const
{
    auto element = m_element.lock();
    if (!element)
        return "<element gone>";
    return element->identifier().empty() ? "<element>" : "<element " + element->identifier() + ">";
}

SimulatedElement::SimulatedElement(Private, std::weak_ptr<SimulatedApplication> application,
    std::shared_ptr<std::recursive_mutex> mutex, std::string identifier)
    : m_application(std::move(application))
    , m_mutex(std::move(mutex))
    , m_identifier(std::move(identifier))
{
}

SimulatedElement::~SimulatedElement() = default;

// Every change of the tree moves the desktop's accessibility generation.
void SimulatedElement::noteChange() const
{
    if (auto app = m_application.lock())
        app->noteAccessibilityChange();
}

std::shared_ptr<SimulatedElement> SimulatedElement::parent() const
{
    std::lock_guard lock(*m_mutex);
    return m_parent.lock();
}

std::vector<std::shared_ptr<SimulatedElement>> SimulatedElement::children() const
{
    std::lock_guard lock(*m_mutex);
    return m_children;
}

std::shared_ptr<SimulatedElement> SimulatedElement::addChild(std::string const& role, Value::Dictionary attributes,
    std::string identifier)
{
    std::lock_guard lock(*m_mutex);
    auto child = std::make_shared<SimulatedElement>(Private(), m_application, m_mutex, std::move(identifier));
    child->m_parent = weak_from_this();
    child->m_attributes[kAXRoleAttribute] = role;
    for (auto& [name, value] : attributes) {
        KIT_ASSERT(!isStructural(name), "AXChildren and AXParent follow from the tree");
        child->m_attributes[name] = std::move(value);
    }
    if (!child->m_identifier.empty()) {
        if (auto app = m_application.lock()) {
            if (auto desktop = app->desktop())
                desktop->registerIdentifier(child->m_identifier, child);
        }
    }
    m_children.push_back(child);
    noteChange();
    return child;
}

void SimulatedElement::removeFromParent()
{
    std::lock_guard lock(*m_mutex);
    auto parent = m_parent.lock();
    if (!parent)
        return;
    if (auto app = m_application.lock()) {
        if (auto desktop = app->desktop())
            unregisterSubtree(*this, *desktop);
    }
    std::erase_if(parent->m_children, [this](auto const& child) { return child.get() == this; });
    m_parent.reset();
    noteChange();
}

void SimulatedElement::setAttribute(std::string const& name, Value value)
{
    KIT_ASSERT(!isStructural(name), "AXChildren and AXParent follow from the tree");
    std::lock_guard lock(*m_mutex);
    m_errors.erase(name);
    m_attributes[name] = std::move(value);
    noteChange();
}

void SimulatedElement::setAttributeError(std::string const& name, AXError error)
{
    std::lock_guard lock(*m_mutex);
    m_errors[name] = error;
    noteChange();
}

void SimulatedElement::removeAttribute(std::string const& name)
{
    std::lock_guard lock(*m_mutex);
    m_attributes.erase(name);
    m_errors.erase(name);
    noteChange();
}

std::optional<Value> SimulatedElement::attribute(std::string const& name) const
{
    std::lock_guard lock(*m_mutex);
    auto found = m_attributes.find(name);
    if (found == m_attributes.end())
        return std::nullopt;
    return found->second;
}

std::optional<AXError> SimulatedElement::attributeError(std::string const& name) const
{
    std::lock_guard lock(*m_mutex);
    auto found = m_errors.find(name);
    if (found == m_errors.end())
        return std::nullopt;
    return found->second;
}

Value SimulatedElement::reference() const
{
    return Value::object(std::make_shared<Reference>(std::const_pointer_cast<SimulatedElement>(shared_from_this())));
}

bool SimulatedElement::isAttached() const
{
    std::lock_guard lock(*m_mutex);
    auto app = m_application.lock();
    if (!app)
        return false;
    auto const* element = this;
    std::shared_ptr<SimulatedElement> holder;
    while (element != app->accessibility().get()) {
        holder = element->m_parent.lock();
        if (!holder)
            return false;
        element = holder.get();
    }
    return true;
}

Result<Value> SimulatedElement::read(std::string const& name) const
{
    std::lock_guard lock(*m_mutex);
    if (auto error = m_errors.find(name); error != m_errors.end())
        return axError(error->second, name);
    if (name == kAXChildrenAttribute) {
        Value::Array children;
        for (auto const& child : m_children)
            children.push_back(child->reference());
        return Value(std::move(children));
    }
    if (name == kAXParentAttribute) {
        if (auto parent = m_parent.lock())
            return parent->reference();
        return axError(AXError::NoValue, name);
    }
    auto found = m_attributes.find(name);
    if (found == m_attributes.end()) {
        auto app = m_application.lock();
        if (name == kAXWindowsAttribute && app && app->accessibility().get() == this) {
            Value::Array windows;
            for (auto const& child : m_children) {
                auto role = child->m_attributes.find(kAXRoleAttribute);
                if (role != child->m_attributes.end() && role->second == Value(kAXWindowRole))
                    windows.push_back(child->reference());
            }
            return Value(std::move(windows));
        }
        return axError(AXError::AttributeUnsupported, name);
    }
    if (found->second.isNone())
        return axError(AXError::NoValue, name);
    return found->second;
}

Status SimulatedElement::write(std::string const& name, Value value)
{
    std::lock_guard lock(*m_mutex);
    if (isStructural(name))
        return axError(AXError::IllegalArgument, name);
    if (auto error = m_errors.find(name); error != m_errors.end())
        return axError(error->second, name);
    auto found = m_attributes.find(name);
    if (found == m_attributes.end())
        return axError(AXError::AttributeUnsupported, name);
    if (found->second != value) {
        found->second = std::move(value);
        noteChange();
    }
    return {};
}

}
