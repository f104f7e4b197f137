#include "MoviraHelper/capture/MicrosoftTeamsInfoExtractor.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "frameworks/MoviraDatabase/StringHelpers.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "kit/foundation/Regex.h"

namespace {

// "Channel (Team)": the last parenthesised part, after a blank, names the container.
kit::Regex const& trailingParenthesesExpression()
{
    static auto const expression = kit::Regex::mustCompile(R"(^(.+) \((.+)\)$)");
    return expression;
}

}

void MicrosoftTeamsInfoExtractor::writeDetailsForActivity(MVActivity& activity)
{
    auto const& details = activity.details();
    if (!details || !details->windowTitle())
        return;
    auto components = componentsSeparatedBy(*details->windowTitle(), kComponentSeparator);
    std::erase(components, kApplicationName);
    if (components.empty())
        return;

    auto const& first = components.front();
    if (auto match = firstMatch(first, trailingParenthesesExpression())) {
        details->setPathComponents({ match->groupText(2).value_or(""), match->groupText(1).value_or("") });
        return;
    }
    details->setPathComponents({ first });
}
