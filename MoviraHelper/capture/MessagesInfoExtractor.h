#pragma once

class MVActivity;

// Messages puts an unread count in its window title ("Team Chat (12 new)") and lists the
// conversations in a table whose selected row describes the open one ("Project Alpha. Last
// message text"). This drops the count from the title and stores the conversation's name as the
// activity's one-element path; the first window with a selected conversation wins. Read through
// the plain accessibility interface. Stateless; never instantiated.
class MessagesInfoExtractor {
public:
    MessagesInfoExtractor() = delete;

    static constexpr auto kSplitGroupRole = "AXSplitGroup";
    static constexpr auto kCellRole = "AXCell";
    static constexpr auto kContentsAttribute = "AXContents";
    // Between the conversation's name and the rest of a row's description.
    static constexpr auto kDescriptionSeparator = ". ";

    static void writeDetailsForActivity(MVActivity& activity);
};
