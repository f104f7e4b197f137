// Backups opened with the program: the desktop's open-files request (a double-click, a drop on
// the program, a second launch with files) imports the first backup package among the files
// into the shared database, in one mutation, at whatever point of launching it arrives. The
// outcome is confirmed or explained in an alert, logged as a usage event, and given back to
// the desktop as the request's reply.

#include "Movira/app/AppDelegate.h"

#include <algorithm>

#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraUI/BackupPackage.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/MovirasImporter.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"
#include "kit/ui/Alert.h"

namespace {

constexpr auto kSuccessAttribute = "success";

// The extension is compared exactly, as the desktop handed the path over.
bool isBackupPackage(std::string const& path)
{
    return path.ends_with(BackupPackage::kExtension);
}

void runAlert(std::string message, std::string information, kit::AlertStyle style)
{
    // Without anyone to show it to (a run without a desktop), the outcome is still logged.
    if (!kit::Alert::presenter()) {
        kit::logWarning("{} {}", message, information);
        return;
    }
    auto alert = kit::Alert::make();
    alert->setAlertStyle(style);
    alert->setMessageText(std::move(message));
    alert->setInformativeText(std::move(information));
    alert->runModal();
}

// The event's value, as the outcome was always written: an optional Bool in its text form.
std::string successValue(AppDelegate::ImportOutcome outcome)
{
    switch (outcome) {
    case AppDelegate::ImportOutcome::Succeeded:
        return "Optional(true)";
    case AppDelegate::ImportOutcome::Failed:
        return "Optional(false)";
    case AppDelegate::ImportOutcome::NotAttempted:
    case AppDelegate::ImportOutcome::NoPackage:
        break;
    }
    return "nil";
}

AppDelegate::ImportOutcome importPackage(std::string const& package)
{
    auto wrapper = DatabaseWrapper::sharedInstance();
    if (!wrapper) {
        // Not attempting it silently would leave the user waiting for an import that never comes.
        runAlert(kit::localized("Backup Not Imported", "When a backup cannot be imported because no database is open - alert title."),
            kit::localized("Your Moviras backup could not be imported because no database is open.",
                "When a backup cannot be imported because no database is open - alert message."),
            kit::AlertStyle::Warning);
        return AppDelegate::ImportOutcome::NotAttempted;
    }
    // A failure is presented by the database itself; the program adds nothing of its own.
    bool applied = wrapper->db()->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator& mutator) -> kit::Status {
        auto imported = MovirasImporter::importFromPackage(mutator, package);
        if (!imported)
            return imported.error();
        return {};
    });
    if (!applied)
        return AppDelegate::ImportOutcome::Failed;
    runAlert(kit::localized("Data Imported", "When an import has succeeded - alert title."),
        kit::localized("Your Moviras backup has been imported successfully.", "When an import has succeeded - alert message."),
        kit::AlertStyle::Warning);
    return AppDelegate::ImportOutcome::Succeeded;
}

}

AppDelegate::ImportOutcome AppDelegate::importBackupFiles(std::vector<std::string> const& paths)
{
    auto package = std::find_if(paths.begin(), paths.end(), isBackupPackage);
    if (package == paths.end())
        return ImportOutcome::NoPackage;
    auto outcome = importPackage(*package);
    AnalyticsWrapper::logEvent(kImportFromPackageEvent, AnalyticsWrapper::Attributes { { kSuccessAttribute, successValue(outcome) } });
    return outcome;
}

// Every request is answered: success only when a package was imported, failure when none was
// among the files or its import did not happen.
void AppDelegate::applicationOpenFiles(kit::Application& application, std::vector<std::string> const& paths)
{
    auto outcome = importBackupFiles(paths);
    application.replyToOpenOrPrint(outcome == ImportOutcome::Succeeded ? kit::ApplicationDelegateReply::Success
                                                                        : kit::ApplicationDelegateReply::Failure);
}
