#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Movira/preferences/SyncPreferencesControllerDelegate.h"
#include "frameworks/MoviraUI/StackedElementsViewController.h"
#include "kit/ui/PreferencesWindowController.h"

class SyncCoordinator;

// The Account pane: the sync account, signed in or out. Reads the account's state from the
// coordinator it was created with; signing in is the delegate's (the pane closes its window
// first, since the form opens elsewhere).
class SyncPreferencesController : public StackedElementsViewController, public kit::PreferencePane {
public:
    static constexpr auto kIdentifier = "info.quenfold.Movira2.preferences.sync";
    static constexpr auto kSignInOutAction = "signInOutButtonPressed:";

    enum class Mode { notLoggedIn = 0, loggedIn = 1 };

    SyncPreferencesController(std::shared_ptr<SyncCoordinator> syncCoordinator, std::weak_ptr<SyncPreferencesControllerDelegate> delegate);

    std::shared_ptr<SyncCoordinator> const& syncCoordinator() const { return m_syncCoordinator; }
    std::shared_ptr<SyncPreferencesControllerDelegate> syncPreferencesControllerDelegate() const { return m_delegate.lock(); }
    Mode mode() const { return m_mode; }

    // The sign-in/out button: signs out while signed in, else asks the delegate for the form.
    void toggleSignIn();

    std::string preferencePaneIdentifier() const override { return kIdentifier; }
    std::string preferencePaneTitle() const override;
    std::optional<kit::Image> toolbarItemIcon() const override;

private:
    static Mode modeOfCoordinator(SyncCoordinator const& coordinator);

    std::shared_ptr<SyncCoordinator> m_syncCoordinator;
    std::weak_ptr<SyncPreferencesControllerDelegate> m_delegate;
    Mode m_mode = Mode::notLoggedIn;
};
