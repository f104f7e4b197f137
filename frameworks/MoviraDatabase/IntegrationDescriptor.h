#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/foundation/ProcessInfo.h"

// The kind of an integration: which outside source it reads. Integrations keep their kind as its
// raw value, so a kind that a later version adds is kept as text this version does not recognise.
class IntegrationDescriptor {
public:
    enum class Case {
        reminders,
        screenTime,
        callHistory,
    };

    struct Metadata {
        // What integrations of this kind carry as their descriptorIdentifier.
        std::string identifier;
        // The highest integration version this program reads and writes.
        std::int64_t supportedVersion = 1;
        // Integrations with the same key stand for the same source.
        std::string uniquenessKey;
        // At most one integration per key.
        bool isUnique = false;
    };

    constexpr IntegrationDescriptor(Case value) : m_case(value) { }
    // None for any text but the three raw values.
    static std::optional<IntegrationDescriptor> fromRawValue(std::string_view rawValue);
    static std::vector<IntegrationDescriptor> allCases();

    Case value() const { return m_case; }
    std::string_view rawValue() const;
    Metadata metadata() const;
    // The name of the kind, for a new integration and where the user sees the kind.
    std::string title() const;
    // The system version the kind needs when the running system is older; else none.
    std::optional<kit::OperatingSystemVersion> unmetOSVersion() const;

    bool operator==(IntegrationDescriptor const&) const = default;

private:
    Case m_case;
};
