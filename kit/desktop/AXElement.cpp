#include "kit/desktop/AXElement.h"

#include <string>

#include "kit/desktop/BackendSlot.h"

namespace kit {

namespace {

// The element of a desktop without accessibility: every call is refused.
class DisabledElement final : public AXElement {
public:
    Result<Value> copyAttributeValue(std::string const& attribute) const override
    {
        return axError(AXError::APIDisabled, attribute);
    }
    Status setAttributeValue(std::string const& attribute, Value const&) const override
    {
        return axError(AXError::APIDisabled, attribute);
    }
    Result<AXElementRef> elementAtPosition(Point) const override { return axError(AXError::APIDisabled); }
    Status setMessagingTimeout(double) const override { return axError(AXError::APIDisabled); }
    Result<std::int32_t> processIdentifier() const override { return axError(AXError::APIDisabled); }
    bool isEqualTo(ValueObject const& other) const override { return this == &other; }
    std::string description() const override { return "<AXElement system-wide>"; }
};

class DisabledAccessibility final : public AccessibilityBackend {
public:
    Result<AXElementRef> applicationElement(std::int32_t) override { return axError(AXError::APIDisabled); }
    AXElementRef systemWideElement() override { return m_systemWide; }
    bool isProcessTrusted() override { return false; }

private:
    AXElementRef m_systemWide = std::make_shared<DisabledElement>();
};

detail::BackendSlot<AccessibilityBackend>& slot()
{
    static detail::BackendSlot<AccessibilityBackend> instance(std::make_shared<DisabledAccessibility>());
    return instance;
}

}

std::string_view axErrorName(AXError error)
{
    switch (error) {
    case AXError::Success: return "success";
    case AXError::Failure: return "failure";
    case AXError::IllegalArgument: return "illegal argument";
    case AXError::InvalidUIElement: return "invalid element";
    case AXError::InvalidUIElementObserver: return "invalid observer";
    case AXError::CannotComplete: return "cannot complete";
    case AXError::AttributeUnsupported: return "attribute unsupported";
    case AXError::ActionUnsupported: return "action unsupported";
    case AXError::NotificationUnsupported: return "notification unsupported";
    case AXError::NotImplemented: return "not implemented";
    case AXError::NotificationAlreadyRegistered: return "notification already registered";
    case AXError::NotificationNotRegistered: return "notification not registered";
    case AXError::APIDisabled: return "accessibility disabled";
    case AXError::NoValue: return "no value";
    case AXError::ParameterizedAttributeUnsupported: return "parameterized attribute unsupported";
    case AXError::NotEnoughPrecision: return "not enough precision";
    }
    return "error";
}

Error axError(AXError error, std::string_view attribute)
{
    auto code = static_cast<std::int32_t>(error);
    std::string message;
    if (!attribute.empty())
        message.append(attribute).append(": ");
    message.append(axErrorName(error)).append(" (").append(std::to_string(code)).append(")");
    return Error(std::move(message), code);
}

AXError axErrorOf(Error const& error)
{
    return error.code == 0 ? AXError::Failure : static_cast<AXError>(error.code);
}

Result<AXElementRef> AXElement::application(std::int32_t processIdentifier)
{
    return slot().current()->applicationElement(processIdentifier);
}

AXElementRef AXElement::systemWide()
{
    return slot().current()->systemWideElement();
}

bool AXElement::isProcessTrusted()
{
    return slot().current()->isProcessTrusted();
}

void AccessibilityBackend::install(std::shared_ptr<AccessibilityBackend> backend)
{
    slot().install(std::move(backend));
}

std::shared_ptr<AccessibilityBackend> AccessibilityBackend::current()
{
    return slot().current();
}

}
