#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/BatchDeletable.h"

class PotentiallyMutableDatabase;

namespace kit {
class Window;
}

// The one confirmation of every "Delete" of the lists: asks in a sheet on `window` ("Delete",
// "Cancel"), and on "Delete" removes all the records in one mutation, checked against the
// team permissions; a refusal or failure is presented by the database and deletes nothing.
// Nothing is asked for no records or without a window. Main thread.
void confirmDeletion(std::shared_ptr<PotentiallyMutableDatabase> db, std::shared_ptr<kit::Window> const& window,
    std::vector<BatchDeletable> deletables);

// The texts of the question: its message and its informative text.
struct DeletionQuestion {
    std::string message;
    std::string informativeText;
};
DeletionQuestion deletionQuestion(PotentiallyMutableDatabase const& db, std::vector<BatchDeletable> const& deletables);
