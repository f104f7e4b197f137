#include "MoviraHelper/capture/AdobeProjectPathInfoExtractor.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "frameworks/MoviraDatabase/StringHelpers.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "frameworks/MoviraUI/TitlePrefixesAndSuffixes.h"


kit::Regex const& AdobeProjectPathInfoExtractor::projectPathRegex()
{
    static kit::Regex const expression = kit::Regex::mustCompile(kProjectPathPattern);
    return expression;
}

kit::Regex const& AdobeProjectPathInfoExtractor::afterEffectsTitlePrefixRegex()
{
    static kit::Regex const expression = kit::Regex::mustCompile(kAfterEffectsTitlePrefixPattern);
    return expression;
}

void AdobeProjectPathInfoExtractor::writeDetailsForActivity(MVActivity& activity)
{
    auto const& details = activity.details();
    if (!details || details->documentPath())
        return;
    auto const title = details->windowTitle();
    if (!title)
        return;
    auto match = firstMatch(*title, projectPathRegex());
    auto path = match ? match->groupText(1) : std::nullopt;
    if (!path)
        return;
    details->setDocumentPath(*path);

    auto withoutPrefix = replacing(*title, afterEffectsTitlePrefixRegex(), {}, "");
    auto cleaned = removingTitlePrefixesAndSuffixes(withoutPrefix, *path, true);
    if (cleaned)
        cleaned = removingOccurrences(std::move(*cleaned), *path);
    if (cleaned && cleaned->empty())
        cleaned.reset();
    details->setWindowTitle(std::move(cleaned));
}
