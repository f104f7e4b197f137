#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace kit {
class URL;
}

// The main program's link that opens the editor of one time entry:
//   movira2://editTimeEntry/<identifier>
// The identifier is a signed 64-bit decimal and nothing else: no sign but a leading "-", no
// blanks, escapes, overflow, further path, query or fragment. The host is compared without
// regard to case. Links come from any web page, so the command only hands the identifier to
// the edit block, which opens an editor for the user to confirm; it writes nothing.
class EditTimeEntryFromURLCommand {
public:
    static constexpr auto kScheme = "movira2";
    static constexpr auto kHost = "editTimeEntry";

    using EditTaskActivityBlock = std::function<void(std::int64_t)>;

    // Whether the link is this command's; when it is, the block runs with the identifier
    // before the call returns, and never later.
    static bool handle(kit::URL const& url, EditTaskActivityBlock const& editTaskActivityBlock);
    // The link that opens the editor of `identifier`.
    static std::string urlString(std::int64_t identifier);
    // The identifier of a text that is exactly a signed 64-bit decimal.
    static std::optional<std::int64_t> parseIdentifier(std::string_view text);
};
