#pragma once

#include <string>

// The addresses of the vendor's web site that the programs open: its home, the help pages and
// the quick-start guide. The site's address is a setting of the main program
// (kWebsiteAddressKey, an absolute "https://" address without query or fragment), so that a
// test or a mirror can point the programs elsewhere; anything else there reads as the default.
class VendorWebsite {
public:
    static constexpr auto kWebsiteAddressKey = "VendorWebsite_address";
    static constexpr auto kDefaultWebsiteAddress = "https://movira.example";

    // The site's address, without a trailing "/".
    static std::string address();
    // The page at `path` (which starts with "/").
    static std::string page(std::string const& path);
};

// The address of the help pages; the help command appends its query to it.
std::string baseHelpURL();
