#include "frameworks/MoviraUI/VendorWebsite.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

namespace {

TEST(VendorWebsiteTest, TheAddressIsASettingAndOnlyHttpsAddressesAreTaken)
{
    movirauitest::TemporaryHome home;
    auto preferences = MainAppPreferences::sharedInstance();
    struct Case {
        char const* name;
        kit::Value stored;
        char const* address;
    };
    Case const cases[] = {
        { "unset", kit::Value(), VendorWebsite::kDefaultWebsiteAddress },
        { "a mirror", "https://mirror.example.org/movira/", "https://mirror.example.org/movira" },
        { "plain http", "http://mirror.example.org", VendorWebsite::kDefaultWebsiteAddress },
        { "a script", "javascript:alert(1)", VendorWebsite::kDefaultWebsiteAddress },
        { "with a query", "https://mirror.example.org/?a=b", VendorWebsite::kDefaultWebsiteAddress },
        { "not a text", 5, VendorWebsite::kDefaultWebsiteAddress },
        { "empty", "", VendorWebsite::kDefaultWebsiteAddress },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        preferences->setObject(c.stored, VendorWebsite::kWebsiteAddressKey);
        EXPECT_EQ(VendorWebsite::address(), c.address);
        EXPECT_EQ(baseHelpURL(), std::string(c.address) + "/help");
    }
}

}
