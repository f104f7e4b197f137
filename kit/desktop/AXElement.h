#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/foundation/Geometry.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/Value.h"

namespace kit {

// The accessibility interface's status codes, with the platform's 32-bit values. A failed call
// returns a kit::Error whose code is one of these (see axErrorOf).
enum class AXError : std::int32_t {
    Success = 0,
    Failure = -25200,
    IllegalArgument = -25201,
    InvalidUIElement = -25202,
    InvalidUIElementObserver = -25203,
    CannotComplete = -25204,
    AttributeUnsupported = -25205,
    ActionUnsupported = -25206,
    NotificationUnsupported = -25207,
    NotImplemented = -25208,
    NotificationAlreadyRegistered = -25209,
    NotificationNotRegistered = -25210,
    APIDisabled = -25211,
    NoValue = -25212,
    ParameterizedAttributeUnsupported = -25213,
    NotEnoughPrecision = -25214,
};

// A short English name of the code ("no value"), for messages and dumps; "error" for codes
// the interface does not define.
std::string_view axErrorName(AXError error);
// An Error that carries the code and names the attribute it concerns.
Error axError(AXError error, std::string_view attribute = {});
// The code of a failed accessibility call; Failure for an error that carries no code.
AXError axErrorOf(Error const& error);

class AXElement;
// Elements are handed around as shared, immutable handles, the way the platform's element
// references are: a copy refers to the same element of the other process.
using AXElementRef = std::shared_ptr<AXElement const>;

// A user-interface element of another process (or the system-wide element), as seen through
// the accessibility interface. It is a handle: the element lives in the other program, which
// may change it, stop answering or quit at any time, so every call can fail with the
// platform's error code. Attribute values are kit::Values; an element inside a value (a
// parent, children, a window) is an object value holding another AXElement.
class AXElement : public ValueObject, public std::enable_shared_from_this<AXElement> {
public:
    // The application element of a process; fails when no such process can be reached.
    static Result<AXElementRef> application(std::int32_t processIdentifier);
    // The element that stands for the whole desktop; setting its messaging timeout sets the
    // timeout of every later call of the program.
    static AXElementRef systemWide();
    // Whether the user has allowed this program to use the accessibility interface.
    static bool isProcessTrusted();

    // Copies the value of an attribute.
    virtual Result<Value> copyAttributeValue(std::string const& attribute) const = 0;
    // Asks the element to take a new value for an attribute.
    virtual Status setAttributeValue(std::string const& attribute, Value const& value) const = 0;
    // The deepest element under a point in top-left global screen coordinates, asked of an
    // application element (its own elements) or the system-wide element (any application's).
    virtual Result<AXElementRef> elementAtPosition(Point point) const = 0;
    // Bounds each later call on this element; 0 restores the default. On the system-wide
    // element, bounds every element's calls that have no timeout of their own.
    virtual Status setMessagingTimeout(double seconds) const = 0;
    // The process the element belongs to.
    virtual Result<std::int32_t> processIdentifier() const = 0;
    // A number that changes whenever anything this element or an element below it reports may
    // have changed, known without asking the other program (a backend counts the change events
    // it is sent); none when the backend cannot tell. While it stays the same, a reader may keep
    // what it has read instead of asking again.
    virtual std::optional<std::uint64_t> generation() const { return std::nullopt; }

    // This element as an attribute value.
    Value asValue() const { return Value::object(shared_from_this()); }
    // The element a value holds, or null for any other value.
    static AXElementRef fromValue(Value const& value) { return value.asObjectOf<AXElement>(); }
};

// Where AXElement's class operations get their elements: the platform's accessibility service
// on a real desktop, or a simulated desktop. One is installed per process.
class AccessibilityBackend {
public:
    virtual ~AccessibilityBackend() = default;
    virtual Result<AXElementRef> applicationElement(std::int32_t processIdentifier) = 0;
    virtual AXElementRef systemWideElement() = 0;
    virtual bool isProcessTrusted() = 0;

    // Installs the backend for the whole process; nullptr puts back the default, a desktop
    // without accessibility (every call fails with APIDisabled).
    static void install(std::shared_ptr<AccessibilityBackend> backend);
    static std::shared_ptr<AccessibilityBackend> current();
};

}
