#include "frameworks/MoviraUI/ConfirmDeletion.h"

#include <algorithm>
#include <set>
#include <utility>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/EntityMutation.h"
#include "frameworks/MoviraDatabase/Filter.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"
#include "kit/ui/Alert.h"
#include "kit/ui/Window.h"

namespace {

using Kind = BatchDeletable::Kind;

bool contains(std::vector<BatchDeletable> const& deletables, Kind kind)
{
    return std::ranges::any_of(deletables, [kind](BatchDeletable const& deletable) { return deletable.kind == kind; });
}

// The title of a single project or filter, when it can be read.
std::optional<std::string> titleOf(PotentiallyMutableDatabase const& db, BatchDeletable const& deletable)
{
    if (deletable.kind == Kind::project) {
        auto project = Project::fetch(db, deletable.id);
        return project && *project ? std::optional((*project)->title) : std::nullopt;
    }
    if (deletable.kind == Kind::filter) {
        auto filter = Filter::fetch(db, deletable.id);
        return filter && *filter ? std::optional((*filter)->title) : std::nullopt;
    }
    return std::nullopt;
}

}

DeletionQuestion deletionQuestion(PotentiallyMutableDatabase const& db, std::vector<BatchDeletable> const& deletables)
{
    std::set<std::pair<Kind, std::int64_t>> distinct;
    for (auto const& deletable : deletables)
        distinct.emplace(deletable.kind, deletable.id);
    DeletionQuestion question;
    auto single = distinct.size() == 1 ? titleOf(db, deletables.front()) : std::nullopt;
    if (single && deletables.front().kind == Kind::project)
        question.message = kit::localizedFormat(kit::localized("Delete the project “%@”?", "Question before deleting one project."), *single);
    else if (single)
        question.message = kit::localizedFormat(kit::localized("Delete the filter “%@”?", "Question before deleting one filter."), *single);
    else if (distinct.size() == 1)
        question.message = kit::localized("Delete this item?", "Question before deleting one activity or time entry.");
    else
        question.message = kit::localizedFormat(kit::localized("Delete %d items?", "Question before deleting several items."),
            static_cast<long long>(distinct.size()));

    std::vector<std::string> notes;
    if (contains(deletables, Kind::project))
        notes.push_back(kit::localized("Subprojects are deleted with their project; its activities and time entries stay, without a project.",
            "Note before deleting projects."));
    if (contains(deletables, Kind::appActivity))
        notes.push_back(kit::localized("Recorded activities cannot be brought back once deleted.", "Note before deleting recorded activities."));
    for (auto const& note : notes)
        question.informativeText += (question.informativeText.empty() ? "" : "\n\n") + note;
    return question;
}

void confirmDeletion(std::shared_ptr<PotentiallyMutableDatabase> db, std::shared_ptr<kit::Window> const& window,
    std::vector<BatchDeletable> deletables)
{
    if (!db || deletables.empty())
        return;
    if (!window) {
        kit::logWarning("A deletion needs a window to ask in.");
        return;
    }
    auto question = deletionQuestion(*db, deletables);
    auto alert = kit::Alert::make();
    alert->setAlertStyle(kit::AlertStyle::Warning);
    alert->setMessageText(question.message);
    alert->setInformativeText(question.informativeText);
    alert->addButton(kit::localized("Delete", "Button that confirms a deletion."));
    alert->addButton(kit::localized("Cancel", "Button that cancels a deletion."));
    // The sheet keeps the alert until it has been answered.
    alert->beginSheetModal(window, [db = std::move(db), deletables = std::move(deletables)](kit::ModalResponse response) {
        if (response != kit::kAlertFirstButtonReturn)
            return;
        auto mutation = BatchDeletable::Delete(deletables, kit::Date::now());
        db->mutateOrPresentError(__FILE__, __LINE__, [&mutation](DatabaseMutator& mutator) { return mutation.enforcePermissionsAndApply(mutator); });
    });
}
