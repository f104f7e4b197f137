#include "MoviraHelper/app/MVInfoExtractorAccessibilityStats.h"

#include "MoviraHelper/capture/MVInfoExtractor.h"

std::shared_ptr<MVInfoExtractorAccessibilityStats> const& MVInfoExtractorAccessibilityStats::sharedInstance()
{
    static auto const instance = std::make_shared<MVInfoExtractorAccessibilityStats>();
    return instance;
}

std::int64_t MVInfoExtractorAccessibilityStats::numberOfTimesWeHaveSeenAlwaysIgnoredApplications() const
{
    return MVInfoExtractor::numberOfTimesWeHaveSeenAlwaysIgnoredApplications();
}

std::optional<std::string> MVInfoExtractorAccessibilityStats::lastAlwaysIgnoredApplication() const
{
    return MVInfoExtractor::lastAlwaysIgnoredApplication();
}

bool MVInfoExtractorAccessibilityStats::hasEnteredAccessibilityBranchAtAll() const
{
    return MVInfoExtractor::hasEnteredAccessibilityBranchAtAll();
}

bool MVInfoExtractorAccessibilityStats::hasSuccessfullyFetchedAccessibilityApplication() const
{
    return MVInfoExtractor::hasSuccessfullyFetchedAccessibilityApplication();
}

bool MVInfoExtractorAccessibilityStats::hasSuccessfullyFetchedAccessibilityWindow() const
{
    return MVInfoExtractor::hasSuccessfullyFetchedAccessibilityWindow();
}

std::optional<kit::Date> MVInfoExtractorAccessibilityStats::lastSuccessfulAccessibilityWindowFetch() const
{
    return MVInfoExtractor::lastSuccessfulAccessibilityWindowFetch();
}

std::int64_t MVInfoExtractorAccessibilityStats::unsuccessfulWindowFetchesSinceLastSuccessful() const
{
    return MVInfoExtractor::unsuccessfulWindowFetchesSinceLastSuccessful();
}

std::optional<std::string> MVInfoExtractorAccessibilityStats::lastApplicationWithoutWindow() const
{
    return MVInfoExtractor::lastApplicationWithoutWindow();
}

std::int64_t MVInfoExtractorAccessibilityStats::lastWindowFetchError() const
{
    return MVInfoExtractor::lastWindowFetchError();
}

bool MVInfoExtractorAccessibilityStats::hasSuccessfullyUsedAccessibility() const
{
    return MVInfoExtractor::hasSuccessfullyUsedAccessibility();
}
