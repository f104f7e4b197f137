#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kit/foundation/Result.h"
#include "kit/ui/AttributedString.h"

namespace kit {

// The largest document read, so that a file of any size cannot take the memory it names.
inline constexpr std::size_t kMaximumHTMLDocumentSize = 16 * 1024 * 1024;

// Reads an HTML document (credits, notes shipped among a program's resources) into rich text
// with libxml2's forgiving HTML parser, which repairs broken markup and never fetches anything:
// - paragraphs, headings, list items, divisions and the like end their lines, <br> breaks one;
//   blanks collapse as a browser collapses them, except inside <pre>;
// - <b>, <strong>, <th> and headings are bold, headings larger; <i>, <em>, <cite> slanted;
//   <u> underlined; <code>, <pre>, <tt> monospaced; list items start with a bullet;
// - a colour set by <font color> or a "color" in a style attribute (#rgb, #rrggbb or a basic
//   colour name) colours its text;
// - <a href> is a link, its address resolved against `baseURL` (the document's own address,
//   so that relative links lead beside the document); one that cannot be resolved is no link.
// Every run has a font (12 points unless set otherwise). The head, scripts and styles are left
// out; images are not read. The encoding is the one the document declares; without one,
// UTF-8 when its bytes are UTF-8, else Latin-1.
//
// An error for a document that is empty, larger than kMaximumHTMLDocumentSize, binary (a NUL
// byte outside a UTF-16 document), without any content, or in an encoding that no converter knows.
Result<AttributedString> readHTMLAttributedString(std::string_view data, std::string const& baseURL = {});

}
