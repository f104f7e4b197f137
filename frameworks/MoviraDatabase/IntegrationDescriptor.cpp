#include "frameworks/MoviraDatabase/IntegrationDescriptor.h"

#include "kit/foundation/Localization.h"

namespace {

struct KindFacts {
    IntegrationDescriptor::Case value;
    std::string_view rawValue;
    bool isUnique;
    // The lowest system version whose interfaces the kind's source needs; none for any.
    std::optional<kit::OperatingSystemVersion> minimumOSVersion;
};

// The lowest system version each kind's source is offered on (Screen Time from 5.0; the others
// on any). A machine has one call history and one Screen Time, while reminders may come from
// several accounts.
constexpr KindFacts kKinds[] = {
    { IntegrationDescriptor::Case::reminders, "com.apple.Reminders", false, std::nullopt },
    { IntegrationDescriptor::Case::screenTime, "com.apple.ScreenTime", true, kit::OperatingSystemVersion { 5, 0, 0 } },
    { IntegrationDescriptor::Case::callHistory, "com.apple.CallHistory", true, std::nullopt },
};

KindFacts const& factsOf(IntegrationDescriptor::Case value)
{
    for (auto const& facts : kKinds) {
        if (facts.value == value)
            return facts;
    }
    return kKinds[0];
}

}

std::optional<IntegrationDescriptor> IntegrationDescriptor::fromRawValue(std::string_view rawValue)
{
    for (auto const& facts : kKinds) {
        if (facts.rawValue == rawValue)
            return IntegrationDescriptor(facts.value);
    }
    return std::nullopt;
}

std::vector<IntegrationDescriptor> IntegrationDescriptor::allCases()
{
    std::vector<IntegrationDescriptor> cases;
    for (auto const& facts : kKinds)
        cases.emplace_back(facts.value);
    return cases;
}

std::string_view IntegrationDescriptor::rawValue() const
{
    return factsOf(m_case).rawValue;
}

IntegrationDescriptor::Metadata IntegrationDescriptor::metadata() const
{
    auto const& facts = factsOf(m_case);
    return { .identifier = std::string(facts.rawValue),
        .supportedVersion = 1,
        .uniquenessKey = std::string(facts.rawValue),
        .isUnique = facts.isUnique };
}

std::string IntegrationDescriptor::title() const
{
    switch (m_case) {
    case Case::reminders:
        return kit::localized("Reminders", "Name of the integration that reads reminders lists.");
    case Case::screenTime:
        return kit::localized("Screen Time", "Name of the integration that reads Screen Time usage.");
    case Case::callHistory:
        return kit::localized("Call History", "Name of the integration that reads the call history.");
    }
    return {};
}

std::optional<kit::OperatingSystemVersion> IntegrationDescriptor::unmetOSVersion() const
{
    auto const& minimum = factsOf(m_case).minimumOSVersion;
    if (!minimum || kit::ProcessInfo::isOperatingSystemAtLeast(*minimum))
        return std::nullopt;
    return minimum;
}
