#pragma once

#include "kit/foundation/Regex.h"

class MVActivity;

// The extractor for Premiere Pro and After Effects, which show the path of the open project
// file in the window title: the path becomes the activity's document path, and the title keeps
// what is left without it and without After Effects' application prefix. Reads no accessibility
// element, only the title the capture put into the activity. Stateless; never instantiated.
class AdobeProjectPathInfoExtractor {
public:
    AdobeProjectPathInfoExtractor() = delete;

    static constexpr auto kProjectPathPattern = R"((/.+(\.prproj|\.aep)))";
    static constexpr auto kAfterEffectsTitlePrefixPattern = R"(^Adobe After Effects \d+ - )";

    static void writeDetailsForActivity(MVActivity& activity);

    // From the first slash to the last project-file extension of a title; group 1 is the path.
    static kit::Regex const& projectPathRegex();
    // "Adobe After Effects 2024 - " at the start of a title.
    static kit::Regex const& afterEffectsTitlePrefixRegex();
};
