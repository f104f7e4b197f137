#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PreferencesHolder;

namespace kit {
class ViewController;
}

// Decides which what's-new pages the main program shows after an update: the pages of every
// release after the version that last launched, up to the running one, oldest first. A first
// launch (no version recorded) and a launch of the same version show none. The last launched
// version is kept in the main program's settings under kLastLaunchedVersionKey; the start-up
// sequence records the running version after it has read the list. Main thread.
class WhatsNewScreenHandler {
public:
    static constexpr auto kLastLaunchedVersionKey = "WhatsNewScreenHandler_lastLaunchedVersion";

    // The pages of one release.
    struct VersionScreen {
        std::string version;
        std::function<std::shared_ptr<kit::ViewController>()> makeScreen;
    };

    // Over the main program's settings and bundle, with the releases' pages of this program.
    static WhatsNewScreenHandler& sharedInstance();
    static std::vector<VersionScreen> releaseScreens();

    WhatsNewScreenHandler(std::shared_ptr<PreferencesHolder> preferences, std::string runningVersion,
        std::vector<VersionScreen> screens);

    // Made afresh at each call, in showing order.
    std::vector<std::shared_ptr<kit::ViewController>> versionControllersToBeShown() const;
    void updateLastLaunchedVersionNumbers();

    std::optional<std::string> lastLaunchedVersion() const;
    std::string const& runningVersion() const { return m_runningVersion; }

    // Compares dotted version numbers part by part as numbers ("2.10" after "2.9"; a missing
    // part counts as 0); none when either is not such a number.
    static std::optional<int> compareVersions(std::string_view a, std::string_view b);

private:
    std::shared_ptr<PreferencesHolder> m_preferences;
    std::string m_runningVersion;
    std::vector<VersionScreen> m_screens;
};
