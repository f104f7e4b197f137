#include "frameworks/MoviraUI/WebSiteHost.h"

std::string_view webSiteHost(std::string_view url)
{
    auto scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return {};
    auto rest = url.substr(scheme + 3);
    auto host = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = host.rfind('@'); at != std::string_view::npos)
        host = host.substr(at + 1);
    if (auto colon = host.rfind(':'); colon != std::string_view::npos && host.find(']') == std::string_view::npos) {
        auto port = host.substr(colon + 1);
        if (port.find_first_not_of("0123456789") == std::string_view::npos)
            host = host.substr(0, colon);
    }
    return host;
}
