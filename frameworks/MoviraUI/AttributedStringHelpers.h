#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kit/ui/AttributedString.h"

// Building the rich texts that labels, lists and placeholders show. Markdown comes from
// translations, so only links whose target is a web, mail or own-program address (or the
// support placeholder) stay links; any other target is shown as plain text.

// The link target that stands for "write to support" (TextFieldWithLinkSupport opens it).
inline constexpr auto kSupportLinkPlaceholderTarget = "movira-support-request:";

// Whether a link target may be opened from the program's texts: the schemes http, https, mailto
// and "movira2" (any case), or the support placeholder.
bool isOpenableLinkTarget(std::string_view target);

// The Markdown text read with `defaultAttributes` wherever the markup sets nothing: links,
// *emphasis*, **strong** and line breaks; anything that does not close stays literal.
kit::AttributedString markdownAttributed(std::string_view text, kit::TextAttributes const& defaultAttributes = {});

// The text as one run of `attributes`.
kit::AttributedString attributed(std::string text, kit::TextAttributes const& attributes = {});

// `first` followed by `second`, each keeping its runs.
kit::AttributedString appending(kit::AttributedString first, kit::AttributedString const& second);

// Sets one attribute, named by its member, over the whole text.
template<typename Member, typename Value>
void addAttributeToFullRange(kit::AttributedString& text, Member kit::TextAttributes::* attribute, Value const& value)
{
    text.modifyAttributesOfWholeString([&](kit::TextAttributes& attributes) { attributes.*attribute = value; });
}

// A main text in its colour, followed by an optional extra text (a count, a hint) in another.
kit::AttributedString format(std::string const& mainText, std::optional<std::string> const& extraText,
    kit::Color const& mainTextColor, kit::Color const& extraTextColor);

// The text of an empty screen, centred: the title on a line of its own in the title font, then
// the message in the message font and, when both are given, a link of the message font after it.
kit::AttributedString emptyStateAttributedString(std::string const& title, std::string const& message,
    kit::Color const& color, kit::Font const& titleFont, kit::Font const& messageFont,
    std::optional<std::string> const& extraLinkText = std::nullopt,
    std::optional<std::string> const& extraLinkTarget = std::nullopt);
