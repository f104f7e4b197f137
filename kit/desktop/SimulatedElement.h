#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/desktop/AXElement.h"
#include "kit/foundation/Value.h"

namespace kit {

class SimulatedApplication;

// One element of a simulated application's accessibility tree: its attributes, the error
// codes of reads that fail, and its children. The application owns the tree; the tracker
// reaches an element only through AXElement handles, which a simulated desktop hands out.
// "AXChildren" and "AXParent" follow from the tree and are not stored; an application
// element that stores no "AXWindows" reports its children whose role is "AXWindow".
class SimulatedElement : public std::enable_shared_from_this<SimulatedElement> {
    // Only an application and its elements make elements.
    struct Private { };

public:
    // An attribute value that refers to an element of the tree ("AXMainWindow", "AXTitleUIElement"):
    // readers get a handle to the element instead. Made by reference().
    class Reference final : public ValueObject {
    public:
        explicit Reference(std::weak_ptr<SimulatedElement> element) : m_element(std::move(element)) { }
        std::shared_ptr<SimulatedElement> element() const { return m_element.lock(); }
        bool isEqualTo(ValueObject const& other) const override;
        std::string description() const override;

    private:
        std::weak_ptr<SimulatedElement> m_element;
    };

    SimulatedElement(Private, std::weak_ptr<SimulatedApplication> application, std::shared_ptr<std::recursive_mutex> mutex,
        std::string identifier);
    ~SimulatedElement();

    // The file's "id" of the element, unique on its desktop; empty when it has none.
    std::string const& identifier() const { return m_identifier; }
    std::shared_ptr<SimulatedApplication> application() const { return m_application.lock(); }
    std::shared_ptr<SimulatedElement> parent() const;
    std::vector<std::shared_ptr<SimulatedElement>> children() const;

    // Appends a child with the role and attributes; an identifier must be new on the desktop.
    std::shared_ptr<SimulatedElement> addChild(std::string const& role, Value::Dictionary attributes = {},
        std::string identifier = {});
    // Takes the element and its subtree out of the tree; handles to them become invalid.
    void removeFromParent();

    // Values may hold references (other->reference()) and arrays of them. A none value is an
    // attribute without a value: reading it fails with "no value".
    void setAttribute(std::string const& name, Value value);
    // Reads of the attribute fail with the code (and so do writes).
    void setAttributeError(std::string const& name, AXError error);
    void removeAttribute(std::string const& name);
    // What is stored (references as they are), or none when the element does not have it.
    std::optional<Value> attribute(std::string const& name) const;
    std::optional<AXError> attributeError(std::string const& name) const;

    Value reference() const;

    // Whether the element is still part of its application's tree.
    bool isAttached() const;

    // What a read through the accessibility interface gives, before references become handles.
    Result<Value> read(std::string const& name) const;
    // A write through the accessibility interface: only attributes the element has are settable.
    Status write(std::string const& name, Value value);

private:
    friend class SimulatedApplication;
    void noteChange() const;

    std::weak_ptr<SimulatedApplication> m_application;
    std::shared_ptr<std::recursive_mutex> m_mutex;
    std::string m_identifier;
    std::weak_ptr<SimulatedElement> m_parent;
    std::vector<std::shared_ptr<SimulatedElement>> m_children;
    std::map<std::string, Value> m_attributes;
    std::map<std::string, AXError> m_errors;
};

}
