#pragma once

// Who shows the sync sign-in form when the Account pane asks for it (the application
// delegate). Held weakly by the pane.
class SyncPreferencesControllerDelegate {
public:
    virtual ~SyncPreferencesControllerDelegate() = default;
    virtual void requestSyncSignIn() = 0;
};
