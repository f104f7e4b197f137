#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "kit/desktop/AXElement.h"
#include "kit/foundation/Value.h"

namespace capture_testing {

// Counts the calls the program makes into another process through the accessibility
// interface, by standing between it and the installed backend (a simulated desktop). Every
// element handed out, also inside attribute values, is wrapped, so that a whole walk is seen.
// Install it after the desktop; uninstalling the desktop removes it too.
class CountingAccessibilityBackend final : public kit::AccessibilityBackend,
                                           public std::enable_shared_from_this<CountingAccessibilityBackend> {
public:
    struct Counts {
        std::atomic<std::int64_t> attributeReads = 0;
        std::atomic<std::int64_t> attributeWrites = 0;
        std::atomic<std::int64_t> hitTests = 0;
        std::atomic<std::int64_t> timeoutChanges = 0;
        std::atomic<std::int64_t> applicationElements = 0;

        std::int64_t total() const
        {
            return attributeReads + attributeWrites + hitTests + timeoutChanges + applicationElements;
        }
        void reset()
        {
            attributeReads = 0;
            attributeWrites = 0;
            hitTests = 0;
            timeoutChanges = 0;
            applicationElements = 0;
        }
    };

    static std::shared_ptr<CountingAccessibilityBackend> installOver(std::shared_ptr<kit::AccessibilityBackend> inner)
    {
        auto backend = std::make_shared<CountingAccessibilityBackend>(std::move(inner));
        kit::AccessibilityBackend::install(backend);
        return backend;
    }

    explicit CountingAccessibilityBackend(std::shared_ptr<kit::AccessibilityBackend> inner)
        : m_inner(std::move(inner))
        , m_counts(std::make_shared<Counts>())
    {
    }

    Counts& counts() const { return *m_counts; }

    kit::Result<kit::AXElementRef> applicationElement(std::int32_t processIdentifier) override
    {
        ++m_counts->applicationElements;
        auto element = m_inner->applicationElement(processIdentifier);
        if (!element)
            return element.error();
        return wrap(element.value());
    }
    kit::AXElementRef systemWideElement() override { return wrap(m_inner->systemWideElement()); }
    bool isProcessTrusted() override { return m_inner->isProcessTrusted(); }

private:
    class Element final : public kit::AXElement {
    public:
        Element(kit::AXElementRef inner, std::shared_ptr<Counts> counts)
            : m_inner(std::move(inner))
            , m_counts(std::move(counts))
        {
        }

        kit::AXElementRef const& inner() const { return m_inner; }

        kit::Result<kit::Value> copyAttributeValue(std::string const& attribute) const override
        {
            ++m_counts->attributeReads;
            auto value = m_inner->copyAttributeValue(attribute);
            if (!value)
                return value.error();
            return wrapValue(value.value(), m_counts);
        }
        kit::Status setAttributeValue(std::string const& attribute, kit::Value const& value) const override
        {
            ++m_counts->attributeWrites;
            return m_inner->setAttributeValue(attribute, unwrapValue(value));
        }
        kit::Result<kit::AXElementRef> elementAtPosition(kit::Point point) const override
        {
            ++m_counts->hitTests;
            auto element = m_inner->elementAtPosition(point);
            if (!element)
                return element.error();
            return wrapElement(element.value(), m_counts);
        }
        kit::Status setMessagingTimeout(double seconds) const override
        {
            ++m_counts->timeoutChanges;
            return m_inner->setMessagingTimeout(seconds);
        }
        kit::Result<std::int32_t> processIdentifier() const override { return m_inner->processIdentifier(); }
        // Known without a call to the other process, so not counted.
        std::optional<std::uint64_t> generation() const override { return m_inner->generation(); }

        bool isEqualTo(kit::ValueObject const& other) const override
        {
            if (auto const* element = dynamic_cast<Element const*>(&other))
                return m_inner->isEqualTo(*element->m_inner);
            return m_inner->isEqualTo(other);
        }
        std::string description() const override { return m_inner->description(); }

    private:
        kit::AXElementRef m_inner;
        std::shared_ptr<Counts> m_counts;
    };

    static kit::AXElementRef wrapElement(kit::AXElementRef const& element, std::shared_ptr<Counts> const& counts)
    {
        if (!element)
            return element;
        return std::make_shared<Element>(element, counts);
    }

    static kit::Value wrapValue(kit::Value const& value, std::shared_ptr<Counts> const& counts)
    {
        if (auto element = kit::AXElement::fromValue(value))
            return wrapElement(element, counts)->asValue();
        if (auto const* array = value.arrayPointer()) {
            kit::Value::Array wrapped;
            wrapped.reserve(array->size());
            for (auto const& entry : *array)
                wrapped.push_back(wrapValue(entry, counts));
            return wrapped;
        }
        return value;
    }

    static kit::Value unwrapValue(kit::Value const& value)
    {
        if (auto element = value.asObjectOf<Element>())
            return element->inner()->asValue();
        if (auto const* array = value.arrayPointer()) {
            kit::Value::Array unwrapped;
            unwrapped.reserve(array->size());
            for (auto const& entry : *array)
                unwrapped.push_back(unwrapValue(entry));
            return unwrapped;
        }
        return value;
    }

    kit::AXElementRef wrap(kit::AXElementRef const& element) const { return wrapElement(element, m_counts); }

    std::shared_ptr<kit::AccessibilityBackend> m_inner;
    std::shared_ptr<Counts> m_counts;
};

}
