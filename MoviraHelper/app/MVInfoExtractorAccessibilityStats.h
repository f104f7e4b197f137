#pragma once

#include <memory>

#include "frameworks/MoviraUI/InfoLoggerAccessibilityStatsProvider.h"

// The capture's accessibility statistics as the tracking loop and the accessibility check read
// them: each answer is the registry's class-level statistic of the moment. The registry is
// never instantiated, so this stateless object stands in for it; one shared instance.
class MVInfoExtractorAccessibilityStats final : public InfoLoggerAccessibilityStatsProvider {
public:
    static std::shared_ptr<MVInfoExtractorAccessibilityStats> const& sharedInstance();

    std::int64_t numberOfTimesWeHaveSeenAlwaysIgnoredApplications() const override;
    std::optional<std::string> lastAlwaysIgnoredApplication() const override;
    bool hasEnteredAccessibilityBranchAtAll() const override;
    bool hasSuccessfullyFetchedAccessibilityApplication() const override;
    bool hasSuccessfullyFetchedAccessibilityWindow() const override;
    std::optional<kit::Date> lastSuccessfulAccessibilityWindowFetch() const override;
    std::int64_t unsuccessfulWindowFetchesSinceLastSuccessful() const override;
    std::optional<std::string> lastApplicationWithoutWindow() const override;
    std::int64_t lastWindowFetchError() const override;
    bool hasSuccessfullyUsedAccessibility() const override;
};
