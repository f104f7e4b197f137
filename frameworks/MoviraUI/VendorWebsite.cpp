#include "frameworks/MoviraUI/VendorWebsite.h"

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/URL.h"

namespace {

bool isUsableAddress(std::string const& text)
{
    auto url = kit::URL::parse(text);
    return url && url->scheme() == "https" && url->host() && !url->user() && !url->query() && !url->fragment();
}

}

std::string VendorWebsite::address()
{
    auto stored = MainAppPreferences::sharedInstance()->getString(kWebsiteAddressKey);
    std::string address = kDefaultWebsiteAddress;
    if (stored && isUsableAddress(*stored))
        address = *stored;
    else if (stored)
        kit::logWarning("The web site address \"{}\" is not an https address; the default is used.", *stored);
    while (address.ends_with('/'))
        address.pop_back();
    return address;
}

std::string VendorWebsite::page(std::string const& path)
{
    return address() + path;
}

std::string baseHelpURL()
{
    return VendorWebsite::page("/help");
}
