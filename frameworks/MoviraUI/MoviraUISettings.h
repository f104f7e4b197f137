#pragma once

#include <optional>

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/rx/Observable.h"

// Settings of the main program that this framework adds to its preference store: popovers,
// the duration threshold and the colour schemes of new projects. Reads
// take the key afresh and fall back to the default for a missing key or a value of another
// type; the streams give the current value on subscription and then each change, whichever
// program wrote it (the tracker writes this domain too).

namespace MainAppPreferencesKeys {
inline constexpr auto kPopoverAnimationsEnabledKey = "MainAppPreferences_popoverAnimationsEnabled";
inline constexpr auto kActivityDurationThresholdKey = "MainAppPreferences_activityDurationThreshold";
inline constexpr auto kTopLevelProjectColorSchemeKey = "MainAppPreferences_topLevelProjectColorScheme";
inline constexpr auto kChildProjectColorSchemeKey = "MainAppPreferences_childProjectColorScheme";
}

// The palette from which top-level projects take their hues.
enum class TopLevelProjectColorScheme : int {
    vibrant = 0,
    pastel = 1,
    muted = 2,
};
inline constexpr int kTopLevelProjectColorSchemeCount = 3;

// How a sub-project's colour relates to its parent's.
enum class ChildProjectColorScheme : int {
    // A shade of the parent's colour, darker for each further sibling.
    similarToParent = 0,
    // Exactly the parent's colour.
    sameAsParent = 1,
    // A hue of its own, as a top-level project gets.
    independent = 2,
};
inline constexpr int kChildProjectColorSchemeCount = 3;

// The case of an enumeration of `Count` cases numbered from 0 that a raw value names, or none.
template<typename Enumeration, int Count>
std::optional<Enumeration> enumerationCase(long long rawValue)
{
    if (rawValue < 0 || rawValue >= Count)
        return std::nullopt;
    return static_cast<Enumeration>(rawValue);
}

// The case stored under a key; `fallback` for a missing key, another type or no case.
template<typename Enumeration, int Count>
Enumeration storedCase(PreferencesHolder const& preferences, std::string const& key, Enumeration fallback)
{
    auto stored = preferences.getInt(key);
    return stored ? enumerationCase<Enumeration, Count>(*stored).value_or(fallback) : fallback;
}

// A stored number that is no case gives none.
std::optional<TopLevelProjectColorScheme> topLevelProjectColorSchemeFromRawValue(long long rawValue);
std::optional<ChildProjectColorScheme> childProjectColorSchemeFromRawValue(long long rawValue);

// Whether popovers animate as they open and close. Default: true.
bool popoverAnimationsEnabled(MainAppPreferences const& preferences);
void setPopoverAnimationsEnabled(MainAppPreferences& preferences, bool enabled);

// Activities shorter than this many seconds are left out of the lists that apply it. Default: 0;
// a negative or non-finite stored value counts as 0.
double activityDurationThreshold(MainAppPreferences const& preferences);
void setActivityDurationThreshold(MainAppPreferences& preferences, double seconds);

// Default: vibrant; sub-projects default to shades of their parent.
TopLevelProjectColorScheme topLevelProjectColorScheme(MainAppPreferences const& preferences);
void setTopLevelProjectColorScheme(MainAppPreferences& preferences, TopLevelProjectColorScheme scheme);
ChildProjectColorScheme childProjectColorScheme(MainAppPreferences const& preferences);
void setChildProjectColorScheme(MainAppPreferences& preferences, ChildProjectColorScheme scheme);

// The duration threshold as a stream: the current value, then one element per change of the
// stored value; equal consecutive values are not repeated. (The hour shift's stream is
// hourShiftObservable, MainAppPreferencesStreams.h.)
kit::rx::Observable<double> activityDurationThresholdStream(std::shared_ptr<MainAppPreferences> const& preferences);
