#include "frameworks/MoviraUI/AttributedStringHelpers.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "kit/ui/Markdown.h"

namespace {

// The scheme of an address ("HTTPS" of "HTTPS://x"), lower-cased; none when the text starts
// with no scheme.
std::optional<std::string> schemeOf(std::string_view target)
{
    auto colon = target.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        auto c = static_cast<unsigned char>(target[i]);
        bool allowed = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!allowed)
            return std::nullopt;
        scheme.push_back(static_cast<char>(std::tolower(c)));
    }
    return scheme;
}

}

bool isOpenableLinkTarget(std::string_view target)
{
    if (target == kSupportLinkPlaceholderTarget)
        return true;
    static constexpr std::array<std::string_view, 4> kSchemes { "http", "https", "mailto", "movira2" };
    auto scheme = schemeOf(target);
    return scheme && std::ranges::find(kSchemes, *scheme) != kSchemes.end();
}

kit::AttributedString markdownAttributed(std::string_view text, kit::TextAttributes const& defaultAttributes)
{
    auto result = kit::readMarkdown(text, defaultAttributes);
    for (auto const& link : result.links()) {
        if (!isOpenableLinkTarget(link.target))
            result.modifyAttributes(link.range, [](kit::TextAttributes& attributes) { attributes.link.reset(); });
    }
    return result;
}

kit::AttributedString attributed(std::string text, kit::TextAttributes const& attributes)
{
    return kit::AttributedString(std::move(text), attributes);
}

kit::AttributedString appending(kit::AttributedString first, kit::AttributedString const& second)
{
    first.append(second);
    return first;
}

kit::AttributedString format(std::string const& mainText, std::optional<std::string> const& extraText,
    kit::Color const& mainTextColor, kit::Color const& extraTextColor)
{
    kit::AttributedString result(mainText, { .font = std::nullopt, .foregroundColor = mainTextColor });
    if (extraText)
        result.append(*extraText, { .font = std::nullopt, .foregroundColor = extraTextColor });
    return result;
}

kit::AttributedString emptyStateAttributedString(std::string const& title, std::string const& message,
    kit::Color const& color, kit::Font const& titleFont, kit::Font const& messageFont,
    std::optional<std::string> const& extraLinkText, std::optional<std::string> const& extraLinkTarget)
{
    kit::ParagraphStyle centred { .alignment = kit::TextAlignment::Center };
    kit::AttributedString result(title + "\n", { .font = titleFont, .foregroundColor = color, .paragraphStyle = centred });
    result.append(message, { .font = messageFont, .foregroundColor = color, .paragraphStyle = centred });
    if (extraLinkText) {
        kit::TextAttributes link { .font = messageFont, .foregroundColor = color, .paragraphStyle = centred };
        if (extraLinkTarget && isOpenableLinkTarget(*extraLinkTarget))
            link.link = *extraLinkTarget;
        result.append(*extraLinkText, link);
    }
    return result;
}
