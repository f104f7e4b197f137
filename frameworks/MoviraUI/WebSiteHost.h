#pragma once

#include <string_view>

// The host of an address ("docs.example.com" of "https://user@docs.example.com:8/a?b"), without
// the user part; empty when the text has no scheme or no host. A view into `url`.
std::string_view webSiteHost(std::string_view url);
