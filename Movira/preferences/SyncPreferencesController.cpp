#include "Movira/preferences/SyncPreferencesController.h"

#include "Movira/preferences/PreferencePaneIcons.h"
#include "frameworks/MoviraDatabase/SyncCoordinator.h"
#include "kit/foundation/Localization.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

SyncPreferencesController::SyncPreferencesController(std::shared_ptr<SyncCoordinator> syncCoordinator,
    std::weak_ptr<SyncPreferencesControllerDelegate> delegate)
    : m_syncCoordinator(std::move(syncCoordinator))
    , m_delegate(std::move(delegate))
{
    if (m_syncCoordinator)
        m_mode = modeOfCoordinator(*m_syncCoordinator);
    addAction(kSignInOutAction, &SyncPreferencesController::toggleSignIn);
}

SyncPreferencesController::Mode SyncPreferencesController::modeOfCoordinator(SyncCoordinator const& coordinator)
{
    auto availability = coordinator.getAvailability();
    if (!availability.ok() || availability.value() == SyncCoordinator::Availability::notLoggedIn)
        return Mode::notLoggedIn;
    return Mode::loggedIn;
}

void SyncPreferencesController::toggleSignIn()
{
    if (m_mode == Mode::loggedIn) {
        if (!m_syncCoordinator)
            return;
        m_syncCoordinator->logOutAsynchronously([weak = weakAs<SyncPreferencesController>()](std::optional<kit::Error> error) {
            auto self = weak.lock();
            if (!self || error)
                return;
            self->m_mode = modeOfCoordinator(*self->m_syncCoordinator);
        });
        return;
    }
    if (isViewLoaded()) {
        if (auto window = view()->window())
            window->close();
    }
    if (auto delegate = m_delegate.lock())
        delegate->requestSyncSignIn();
}

std::string SyncPreferencesController::preferencePaneTitle() const
{
    return kit::localized("Account", "Title of the preference pane that lets you manage your sync account.");
}

std::optional<kit::Image> SyncPreferencesController::toolbarItemIcon() const
{
    return preferencePaneSymbolIcon("cloud", preferencePaneTitle(), [] { return kit::Image::named("globe-europe"); });
}
