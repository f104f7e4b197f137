#pragma once

#include <string>
#include <string_view>
#include <vector>

// The keywords of an activity: the words of its window title, lower-cased, each once, in the
// order they first appear. A word is a run of letters and digits of at least
// kMinimumKeywordLength bytes that is not made of digits alone. The keyword review list groups
// by them, and "Hide Keyword" stores them as the user hid them.
constexpr std::size_t kMinimumKeywordLength = 3;
std::vector<std::string> appActivityKeywords(std::string_view windowTitle);
