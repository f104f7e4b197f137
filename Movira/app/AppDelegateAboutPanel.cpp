// The about panel: the standard panel of the main bundle, with the credits read anew on each
// showing from "Credits.html" among the program's resources. Where the document is missing,
// unreadable or no HTML, nothing is shown and nothing is said, and the next try starts over.

#include "Movira/app/AppDelegate.h"

#include <fstream>
#include <iterator>

#include "frameworks/MoviraUI/AttributedStringHelpers.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/URL.h"
#include "kit/ui/AboutPanel.h"
#include "kit/ui/HTMLAttributedString.h"

namespace {

// The whole file, when it is a regular file of a size the HTML reader takes (so that neither a
// pipe nor a huge file stalls the command).
std::optional<std::string> contentsOfDocument(std::filesystem::path const& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    auto size = std::filesystem::file_size(path, error);
    if (error || size > kit::kMaximumHTMLDocumentSize)
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string data { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    if (file.bad())
        return std::nullopt;
    return data;
}

std::optional<kit::AttributedString> readCredits()
{
    auto path = kit::Bundle::main().pathForResource(AppDelegate::kCreditsResourceName, AppDelegate::kCreditsResourceExtension);
    if (!path)
        return std::nullopt;
    auto data = contentsOfDocument(*path);
    if (!data)
        return std::nullopt;
    // Relative links resolve against the document's own address, beside it in the resources.
    auto credits = kit::readHTMLAttributedString(*data, kit::URL::fileURL(path->string()).absoluteString());
    if (!credits)
        return std::nullopt;
    // The label colour follows the light and the dark appearance, whatever colours the document set.
    addAttributeToFullRange(*credits, &kit::TextAttributes::foregroundColor, kit::Color::labelColor());
    return std::move(*credits);
}

}

void AppDelegate::showAboutPanel(std::shared_ptr<kit::Object> const&)
{
    auto credits = readCredits();
    if (!credits)
        return;
    kit::Application::shared()->orderFrontStandardAboutPanel({ .credits = std::move(*credits) });
}
