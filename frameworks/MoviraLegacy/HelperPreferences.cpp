#include "frameworks/MoviraLegacy/HelperPreferences.h"

std::shared_ptr<HelperPreferences> HelperPreferences::sharedInstance()
{
    static auto const instance = std::make_shared<HelperPreferences>(Private {});
    return instance;
}

bool HelperPreferences::advancedAccessibilityTrackingEnabled() const
{
    return getBool(kAdvancedAccessibilityTrackingEnabledKey).value_or(false);
}

void HelperPreferences::setAdvancedAccessibilityTrackingEnabled(bool enabled)
{
    setBool(enabled, kAdvancedAccessibilityTrackingEnabledKey);
}

bool HelperPreferences::playSoundWhenMeetingDetected() const
{
    return getBool(kPlaySoundWhenMeetingDetectedKey).value_or(false);
}

void HelperPreferences::setPlaySoundWhenMeetingDetected(bool play)
{
    setBool(play, kPlaySoundWhenMeetingDetectedKey);
}

bool HelperPreferences::statusItemVisible() const
{
    return getBool(kStatusItemVisibleKey).value_or(true);
}

void HelperPreferences::setStatusItemVisible(bool visible)
{
    setBool(visible, kStatusItemVisibleKey);
}

bool HelperPreferences::shouldAskForTaskAfterIdle() const
{
    return getBool(kShouldAskForTaskAfterIdleKey).value_or(false);
}

void HelperPreferences::setShouldAskForTaskAfterIdle(bool ask)
{
    setBool(ask, kShouldAskForTaskAfterIdleKey);
}

bool HelperPreferences::shouldSuspendTrackingUponIdle() const
{
    return getBool(kShouldSuspendTrackingUponIdleKey).value_or(true);
}

void HelperPreferences::setShouldSuspendTrackingUponIdle(bool suspend)
{
    setBool(suspend, kShouldSuspendTrackingUponIdleKey);
}

kit::Result<std::optional<Predicate>> HelperPreferences::exclusionsPredicate() const
{
    auto text = getString(kExclusionsPredicateKey);
    if (!text)
        return std::optional<Predicate>();
    auto parsed = Predicate::parse(*text);
    if (!parsed)
        return parsed.error();
    return std::optional<Predicate>(std::move(parsed).value());
}

void HelperPreferences::setExclusionsPredicate(std::optional<Predicate> const& predicate)
{
    if (!predicate) {
        removeObject(kExclusionsPredicateKey);
        return;
    }
    setString(predicate->textForm(), kExclusionsPredicateKey);
}
