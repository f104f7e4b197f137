#pragma once

// How the lists treat time assigned to no project.
struct UnassignedAppearance {
    // Below this many seconds in all, unassigned time is too little to point out.
    static double minimumTotalTimeToColorUnassignedItem() { return 60 * 60; }
};
