#pragma once

class PotentiallyMutableDatabase;

// The sidebar's sample projects and filters, made before a main window is built: for each kind,
// unless it is known to exist, the database is searched for a sample of that kind, and when
// there is none the samples are made in one mutation of their own that the user cannot undo
// (they were not the user's doing). Projects come first; a failure of one kind leaves the other
// alone and leaves its own kind to the next main window. Main thread.
class SampleEntities {
public:
    SampleEntities() = delete;

    // True skips the search, so that samples are made even where some exist.
    static constexpr auto kSearchForExistingSampleEntitiesKey = "AppDelegate.searchForExistingSampleEntities";

    static void createIfNeeded(PotentiallyMutableDatabase& db);
};
