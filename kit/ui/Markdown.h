#pragma once

#include <string_view>

#include "kit/ui/AttributedString.h"

namespace kit {

// Reads the inline Markdown of a text (translations, hints) into an attributed string over
// `defaults`: *emphasis* is slanted, **strong** bold, [text](target) a link that shows its text
// and keeps the target as written, whatever its scheme (whoever opens it may refuse it). Line
// breaks stay line breaks and blank lines separate paragraphs; block syntax (headings, lists,
// quotes, indented code) is not read, so "1. Open" stays as it is. Raw HTML and images stay
// literal text, and so does markup that does not close (an unbalanced bracket).
AttributedString readMarkdown(std::string_view text, TextAttributes const& defaults = {});

}
