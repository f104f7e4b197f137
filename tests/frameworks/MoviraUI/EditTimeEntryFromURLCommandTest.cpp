#include "frameworks/MoviraUI/EditTimeEntryFromURLCommand.h"

#include <gtest/gtest.h>

#include <vector>

#include "frameworks/MoviraUI/URLHandler.h"
#include "kit/foundation/URL.h"
#include "kit/testing/ModalResponder.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

namespace {

// What the main program's dispatcher does with a link: the frameworks' handler first, then the
// edit command on the parsed link. Gives whether either took it and the identifiers edited.
struct Dispatched {
    bool takenByURLHandler = false;
    bool takenByEditCommand = false;
    std::vector<std::int64_t> edited;
};

Dispatched dispatch(std::string const& text)
{
    Dispatched result;
    result.takenByURLHandler = URLHandler::handle(text, URLHandler::Environment::mainApplication);
    if (result.takenByURLHandler)
        return result;
    auto url = kit::URL::parse(text);
    if (!url)
        return result;
    bool inCall = true;
    result.takenByEditCommand = EditTimeEntryFromURLCommand::handle(*url, [&](std::int64_t identifier) {
        EXPECT_TRUE(inCall) << "the edit block runs during the call only";
        result.edited.push_back(identifier);
    });
    inCall = false;
    return result;
}

TEST(EditTimeEntryFromURLCommandTest, OneTableOfTheLinksOfBothHandlers)
{
    movirauitest::TemporaryHome home;
    // The stop links only ask the user; here the answer is always Cancel.
    kit::testing::ModalResponder responder;
    responder.setDefaultAnswer(kit::testing::AlertAnswer::buttonTitled("Cancel"));
    struct Case {
        char const* url;
        bool urlHandler;
        std::optional<std::int64_t> edit;
    };
    Case const cases[] = {
        // The frameworks' own links, as the main program sees them.
        { "movira2://stopTimer", true, std::nullopt },
        { "movira2://STOPTIMER?from=script", true, std::nullopt },
        { "movira2://startTimer", false, std::nullopt },
        // Editing a time entry.
        { "movira2://editTimeEntry/42", false, 42 },
        { "movira2://editTimeEntry/-7", false, -7 },
        { "movira2://EDITTIMEENTRY/0", false, 0 },
        { "movira2://editTimeEntry/9223372036854775807", false, 9223372036854775807LL },
        { "movira2://editTimeEntry/-9223372036854775808", false, INT64_MIN },
        { "movira2://editTimeEntry/+5", false, std::nullopt },
        { "movira2://editTimeEntry/ 42", false, std::nullopt },
        { "movira2://editTimeEntry/%2042", false, std::nullopt },
        { "movira2://editTimeEntry/%34%32", false, std::nullopt },
        { "movira2://editTimeEntry/9223372036854775808", false, std::nullopt },
        { "movira2://editTimeEntry/-9223372036854775809", false, std::nullopt },
        { "movira2://editTimeEntry/7x", false, std::nullopt },
        { "movira2://editTimeEntry/0x10", false, std::nullopt },
        { "movira2://editTimeEntry/4.2", false, std::nullopt },
        { "movira2://editTimeEntry/", false, std::nullopt },
        { "movira2://editTimeEntry", false, std::nullopt },
        { "movira2://editTimeEntry/-", false, std::nullopt },
        { "movira2://editTimeEntry/42/", false, std::nullopt },
        { "movira2://editTimeEntry/42/delete", false, std::nullopt },
        { "movira2://editTimeEntry/42?delete=1", false, std::nullopt },
        { "movira2://editTimeEntry/42#x", false, std::nullopt },
        { "movira2://user@editTimeEntry/42", false, std::nullopt },
        { "movira2://editTimeEntry:80/42", false, std::nullopt },
        { "movira://editTimeEntry/42", false, std::nullopt },
        { "MOVIRA2://editTimeEntry/42", false, std::nullopt },
        { "movira2://editTimeEntries/42", false, std::nullopt },
        { "movira2://selectProjects/42", false, std::nullopt },
        { "", false, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.url);
        auto result = dispatch(c.url);
        EXPECT_EQ(result.takenByURLHandler, c.urlHandler);
        EXPECT_EQ(result.takenByEditCommand, c.edit.has_value());
        EXPECT_EQ(result.edited, c.edit ? std::vector<std::int64_t> { *c.edit } : std::vector<std::int64_t> {});
    }
}

TEST(EditTimeEntryFromURLCommandTest, TheLinkOfAnIdentifierIsTakenBack)
{
    for (std::int64_t identifier : { std::int64_t { 1 }, std::int64_t { -7 }, INT64_MAX, INT64_MIN }) {
        auto url = kit::URL::parse(EditTimeEntryFromURLCommand::urlString(identifier));
        ASSERT_TRUE(url);
        std::optional<std::int64_t> edited;
        EXPECT_TRUE(EditTimeEntryFromURLCommand::handle(*url, [&](std::int64_t id) { edited = id; }));
        EXPECT_EQ(edited, identifier);
    }
}

}
