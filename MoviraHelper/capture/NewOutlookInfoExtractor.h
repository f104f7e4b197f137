#pragma once

#include <string>
#include <vector>

#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "kit/foundation/Regex.h"

class MVActivity;

// The extractor for the new Outlook. From a window with nested split groups it reads the path of
// the folder selected in the outline list and the sender and subject of the selected message;
// from a window with one split group, sender and subject alone. Sender and subject of a message
// list row come from the row's description, parsed with a pattern whose labels translators
// adapt to the language. Stateless apart from that pattern; never instantiated.
class NewOutlookInfoExtractor {
public:
    NewOutlookInfoExtractor() = delete;

    // The localization key and built-in English form of the message summary pattern: group 1 is
    // the subject, group 2 the sender.
    static constexpr auto kMessageSummaryPattern = "Subject: (.+), Sender: ([^,]+),";
    static constexpr auto kMessageSummaryPatternComment
        = "Regular expression for extracting subject and sender from Outlook message summary rows. Please replace "
          "'Subject' with the equivalent form label that an email client would display in your language; likewise "
          "for 'Sender'.";

    static void writeDetailsForActivity(MVActivity& activity);

    // The folder path, then the sender and the subject, from the children of a window's inner
    // split group. Possibly empty.
    static std::vector<std::string> detailsFromNestedSplitGroup(AXElements const& elements);
    // The sender and the subject from the children of a window's only split group.
    static std::vector<std::string> detailsFromSplitGroup(AXElements const& elements);

    // The message summary pattern in the current language, compiled on first use and kept. A
    // translation that does not compile is logged once and the English pattern used instead, so
    // one bad translation costs its users the subjects, not the tracker.
    static kit::Regex const& messageSummaryExpression();
};
