#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frameworks/MoviraDatabase/Predicate.h"
#include "frameworks/MoviraLegacy/PreferencesHolder.h"
#include "kit/foundation/Result.h"

// The tracker's preference store, over the domain "info.quenfold.MoviraHelper". The tracker
// reads it, and the main program's preference panes write it; both see each other's changes
// because kit::UserDefaults re-reads a domain that another process replaced. Other layers add
// their own settings by key through the typed getters of PreferencesHolder.
class HelperPreferences final : public PreferencesHolder {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr auto kDefaultsDomainName = "info.quenfold.MoviraHelper";

    // Off unless the user turns it on: it changes accessibility settings of other programs.
    static constexpr auto kAdvancedAccessibilityTrackingEnabledKey = "HelperPreferences_advancedAccessibilityTrackingEnabled";
    static constexpr auto kPlaySoundWhenMeetingDetectedKey = "RunningCallDetector_playSoundWhenMeetingDetected";
    static constexpr auto kStatusItemVisibleKey = "HelperPreferences_statusItemVisible";
    static constexpr auto kShouldAskForTaskAfterIdleKey = "HelperPreferences_shouldAskForTaskAfterIdle";
    static constexpr auto kShouldSuspendTrackingUponIdleKey = "HelperPreferences_shouldSuspendTrackingUponIdle";
    static constexpr auto kStartTaskShortcutKey = "HelperPreferences_startTaskShortcut";
    // The exclusion rule, in the rule language's text form: activities it matches are not recorded.
    static constexpr auto kExclusionsPredicateKey = "HelperPreferences_exclusionsPredicate";

    static std::string defaultsDomainName() { return kDefaultsDomainName; }
    // The key under which the start-task keyboard shortcut is stored.
    static std::string startTaskShortcutKey() { return kStartTaskShortcutKey; }

    // Created on first use and kept for the life of the program.
    static std::shared_ptr<HelperPreferences> sharedInstance();

    explicit HelperPreferences(Private) : PreferencesHolder(kDefaultsDomainName) { }

    // Each reads the key afresh; the default applies while the key is missing.
    bool advancedAccessibilityTrackingEnabled() const; // default false
    void setAdvancedAccessibilityTrackingEnabled(bool enabled);
    bool playSoundWhenMeetingDetected() const; // default false
    void setPlaySoundWhenMeetingDetected(bool play);
    bool statusItemVisible() const; // default true
    void setStatusItemVisible(bool visible);
    bool shouldAskForTaskAfterIdle() const; // default false
    void setShouldAskForTaskAfterIdle(bool ask);
    bool shouldSuspendTrackingUponIdle() const; // default true: idle time is not work time
    void setShouldSuspendTrackingUponIdle(bool suspend);
    // None while no rule is stored; an error names where a stored text stops parsing.
    kit::Result<std::optional<Predicate>> exclusionsPredicate() const;
    // Stores the rule's text form, or removes it (none).
    void setExclusionsPredicate(std::optional<Predicate> const& predicate);
};
