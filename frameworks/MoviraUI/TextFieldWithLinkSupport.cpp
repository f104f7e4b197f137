#include "frameworks/MoviraUI/TextFieldWithLinkSupport.h"

#include "frameworks/MoviraUI/SupportRequests.h"
#include "kit/desktop/Workspace.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/URL.h"

std::shared_ptr<TextFieldWithLinkSupport> TextFieldWithLinkSupport::make(std::string text)
{
    return std::make_shared<TextFieldWithLinkSupport>(std::move(text));
}

TextFieldWithLinkSupport::TextFieldWithLinkSupport(std::string text)
    : kit::TextField(std::move(text))
{
}

void TextFieldWithLinkSupport::openClickedLink(std::string const& link)
{
    openLink(link);
}

namespace {

bool openURL(std::string const& url)
{
    if (auto opened = kit::Workspace::shared().openURL(url); !opened) {
        kit::logWarning("Cannot open the link {}: {}", url, opened.error().message);
        return false;
    }
    return true;
}

}

bool TextFieldWithLinkSupport::openLink(std::string const& link)
{
    if (!isOpenableLinkTarget(link)) {
        kit::logWarning("Not opening the link {}: only web, mail and program addresses are opened", link);
        return false;
    }
    if (link == kSupportLinkPlaceholder) {
        auto request = SupportRequests::sharedInstance().createRequest(
            kit::localized("Please describe your question or problem here:", "Body of a new support request."));
        if (!request) {
            kit::logWarning("Cannot create a support request: {}", request.error().message);
            return false;
        }
        // The request's text opens in the user's editor, to be completed and sent on.
        return openURL(kit::URL::fileURL((*request / SupportRequests::kRequestFileName).string()).absoluteString());
    }
    return openURL(link);
}

void convertToLabelStyle(kit::TextField& field)
{
    field.setEditable(false);
    field.setSelectable(false);
    field.setBezeled(false);
    field.setBordered(false);
    field.setDrawsBackground(false);
}
