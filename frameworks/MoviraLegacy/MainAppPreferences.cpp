#include "frameworks/MoviraLegacy/MainAppPreferences.h"

std::shared_ptr<MainAppPreferences> MainAppPreferences::sharedInstance()
{
    static auto const instance = std::make_shared<MainAppPreferences>(Private {});
    return instance;
}

bool MainAppPreferences::onboardingHasCompleted() const
{
    return getBool(kOnboardingHasCompletedKey).value_or(false);
}

void MainAppPreferences::setOnboardingHasCompleted(bool completed)
{
    setBool(completed, kOnboardingHasCompletedKey);
}

long long MainAppPreferences::hourShift() const
{
    return getInt(kHourShiftKey).value_or(0);
}

bool MainAppPreferences::includeTaskActivitiesInProductivityScore() const
{
    return getBool(kIncludeTaskActivitiesInProductivityScoreKey).value_or(true);
}

void MainAppPreferences::setIncludeTaskActivitiesInProductivityScore(bool include)
{
    setBool(include, kIncludeTaskActivitiesInProductivityScoreKey);
}

std::vector<std::string> MainAppPreferences::ignoredAppActivityKeywords() const
{
    return getStrings(kIgnoredAppActivityKeywordsKey);
}

void MainAppPreferences::setIgnoredAppActivityKeywords(std::vector<std::string> const& keywords)
{
    setStrings(keywords, kIgnoredAppActivityKeywordsKey);
}
