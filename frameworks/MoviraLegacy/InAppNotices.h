#pragma once

#include <optional>
#include <string>

class MainAppPreferences;

// Notices from the vendor shown inside the main program (a list of notices as a property list
// at an address on the vendor's update site). No notice server is known to this build, as no
// update server is: the component remembers where it was told to look and that it was asked,
// and downloads and shows nothing. One shared instance; main thread.
class InAppNotices {
public:
    // The main program's setting (Bool) that turns notices off; missing means on.
    static constexpr auto kNoticesDisabledKey = "MainAppPreferences_inAppNoticesDisabled";

    static InAppNotices& shared();
    static bool noticesDisabled(MainAppPreferences const& preferences);

    std::optional<std::string> const& noticesURL() const { return m_noticesURL; }
    void setNoticesURL(std::string url) { m_noticesURL = std::move(url); }
    // Whether notices are shown on the program's very first launch too.
    bool showsNoticesOnFirstLaunch() const { return m_showsNoticesOnFirstLaunch; }
    void setShowsNoticesOnFirstLaunch(bool shows) { m_showsNoticesOnFirstLaunch = shows; }

    void checkForNotices();
    int checkCount() const { return m_checkCount; }

    void resetForTesting();

private:
    std::optional<std::string> m_noticesURL;
    bool m_showsNoticesOnFirstLaunch = false;
    int m_checkCount = 0;
};
