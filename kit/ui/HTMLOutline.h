#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/foundation/Result.h"

namespace kit {

// What the web view needs of an HTML document: its title and the frames it embeds, read with
// libxml2's forgiving HTML parser (broken markup is repaired, never fetched from the network).
struct HTMLOutline {
    struct Frame {
        std::string name;
        std::string source;
    };
    // The <title>, blanks collapsed; none without one.
    std::optional<std::string> title;
    // The <iframe> and <frame> elements in document order.
    std::vector<Frame> frames;
};

// `encoding` names the text encoding ("utf-8"); an unknown one is an error.
Result<HTMLOutline> readHTMLOutline(std::string_view data, std::string const& encoding);

}
