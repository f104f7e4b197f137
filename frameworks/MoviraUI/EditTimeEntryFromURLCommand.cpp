#include "frameworks/MoviraUI/EditTimeEntryFromURLCommand.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include "kit/foundation/URL.h"

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}

std::optional<std::int64_t> EditTimeEntryFromURLCommand::parseIdentifier(std::string_view text)
{
    auto digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || !std::ranges::all_of(digits, [](unsigned char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool EditTimeEntryFromURLCommand::handle(kit::URL const& url, EditTaskActivityBlock const& editTaskActivityBlock)
{
    if (url.scheme() != kScheme || url.user() || url.port() || url.query() || url.fragment())
        return false;
    auto host = url.host();
    if (!host || !equalsIgnoringCase(*host, kHost))
        return false;
    std::string_view path = url.percentEncodedPath();
    if (!path.starts_with('/'))
        return false;
    auto identifier = parseIdentifier(path.substr(1));
    if (!identifier)
        return false;
    if (editTaskActivityBlock)
        editTaskActivityBlock(*identifier);
    return true;
}

std::string EditTimeEntryFromURLCommand::urlString(std::int64_t identifier)
{
    return std::string(kScheme) + "://" + kHost + "/" + std::to_string(identifier);
}
