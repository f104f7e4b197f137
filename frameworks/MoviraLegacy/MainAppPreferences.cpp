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
    std::vector<std::string> keywords;
    auto stored = object(kIgnoredAppActivityKeywordsKey).asArray();
    if (!stored)
        return keywords;
    for (auto const& element : *stored) {
        if (auto text = element.asText())
            keywords.push_back(*text);
    }
    return keywords;
}

void MainAppPreferences::setIgnoredAppActivityKeywords(std::vector<std::string> const& keywords)
{
    kit::Value::Array array;
    for (auto const& keyword : keywords)
        array.emplace_back(keyword);
    setObject(kit::Value(std::move(array)), kIgnoredAppActivityKeywordsKey);
}
