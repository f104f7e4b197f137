#pragma once

#include <set>
#include <string>

// A tip the tracker tells the user once, as a user notification, when something happens that
// the user would otherwise not notice (such as the tracker switching on the accessibility
// interface of another program). Enqueueing is cheap and may happen on any thread, on every
// tick: a hint that was shown (or is on its way) is not queued again. Shown hints are
// remembered in the tracker's settings under kShownHintsKey, so each is told once per user.
class Hint {
public:
    static constexpr auto kShownHintsKey = "Hint_shownHints";
    // Hints wait this long, so that one found during start-up does not interrupt it.
    static constexpr double kDeliveryDelay = 2.0;

    static Hint const& advancedAccessibilityTrackingEnabled();

    Hint(std::string identifier, std::string title, std::string body);

    std::string const& identifier() const { return m_identifier; }
    std::string const& title() const { return m_title; }
    std::string const& body() const { return m_body; }

    void enqueueForNotification() const;
    bool hasBeenShown() const;

    // Forgets the hints that are on their way (the shown ones stay in the settings).
    static void resetForTesting();

private:
    void deliver() const;

    std::string m_identifier;
    std::string m_title;
    std::string m_body;
};
