#pragma once

#include <optional>

#include "kit/foundation/ProcessInfo.h"

// Whether this program can work with a stored integration, as handed to its editing form: it may
// need a newer system, be of a version (or kind) this program does not recognise, or be usable.
class IntegrationStatus {
public:
    enum class Kind {
        requiresNewerOSVersion,
        unrecognized,
        usable,
    };

    static IntegrationStatus requiresNewerOSVersion(kit::OperatingSystemVersion version) { return { Kind::requiresNewerOSVersion, version }; }
    static IntegrationStatus unrecognized() { return { Kind::unrecognized, std::nullopt }; }
    static IntegrationStatus usable() { return { Kind::usable, std::nullopt }; }

    Kind kind() const { return m_kind; }
    // The system version needed, for requiresNewerOSVersion only.
    std::optional<kit::OperatingSystemVersion> const& requiredOSVersion() const { return m_version; }

    bool operator==(IntegrationStatus const&) const = default;

private:
    IntegrationStatus(Kind kind, std::optional<kit::OperatingSystemVersion> version) : m_kind(kind), m_version(version) { }

    Kind m_kind;
    std::optional<kit::OperatingSystemVersion> m_version;
};
