#pragma once

#include "kit/foundation/ProcessInfo.h"

class MVActivity;

// The extractor for Notes: the note selected in the list of the window's split view becomes the
// activity's one path component. Where the split view sits in the window changed with macOS 13.
// Stateless; never instantiated.
class NotesInfoExtractor {
public:
    NotesInfoExtractor() = delete;

    // From this system on, the split group is a child of the window itself.
    static constexpr kit::OperatingSystemVersion kDirectSplitGroupSystemVersion { 13, 0, 0 };

    static void writeDetailsForActivity(MVActivity& activity);
};
