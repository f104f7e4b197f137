#pragma once

#include <string>
#include <string_view>

// Text comparisons of the rule language and of sorted lists, done with ICU directly.
namespace TextFolding {

// The text with accents taken off (decomposed, combining marks dropped) and case folded, so
// that two texts that differ only in case or accents fold to the same bytes ("Café" and "CAFE").
std::string foldedForComparison(std::string_view text);

// Orders two texts as people expect in a list: by the current locale's collation, ignoring case
// differences at first, and with numbers in their numeric order ("Project 9" before "Project 10").
// Negative, zero or positive.
int compareForSorting(std::string_view a, std::string_view b);

}
