#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frameworks/MoviraLegacy/PreferencesHolder.h"

// The main program's preference store, over the domain "info.quenfold.Movira2". The tracker
// reads it too (whether onboarding has been completed decides its start-up questions).
class MainAppPreferences final : public PreferencesHolder {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr auto kDefaultsDomainName = "info.quenfold.Movira2";

    static constexpr auto kOnboardingHasCompletedKey = "MainAppPreferences_onboardingHasCompleted";
    static constexpr auto kHourShiftKey = "MainAppPreferences_hourShift";
    static constexpr auto kIncludeTaskActivitiesInProductivityScoreKey = "MainAppPreferences_includeTaskActivitiesInProductivityScore";
    // Words that hide the app activities whose titles hold them, an array of texts.
    static constexpr auto kIgnoredAppActivityKeywordsKey = "MainAppPreferences_ignoredAppActivityKeywords";
    static std::string ignoredAppActivityKeywordsKey() { return kIgnoredAppActivityKeywordsKey; }

    static std::string defaultsDomainName() { return kDefaultsDomainName; }

    // Created on first use and kept for the life of the program.
    static std::shared_ptr<MainAppPreferences> sharedInstance();

    explicit MainAppPreferences(Private) : PreferencesHolder(kDefaultsDomainName) { }

    // False until the user has completed the first-run onboarding.
    bool onboardingHasCompleted() const;
    void setOnboardingHasCompleted(bool completed);

    // The hour at which the user's day begins, in whole hours after midnight; 0 while unset.
    long long hourShift() const;

    // Whether time entries count in productivity scores; true while unset, since an entry is
    // time the user recorded on purpose.
    bool includeTaskActivitiesInProductivityScore() const;
    void setIncludeTaskActivitiesInProductivityScore(bool include);

    // The hidden keywords in their stored order; elements that are not texts are skipped, and a
    // value of another type reads as none.
    std::vector<std::string> ignoredAppActivityKeywords() const;
    void setIgnoredAppActivityKeywords(std::vector<std::string> const& keywords);
};
