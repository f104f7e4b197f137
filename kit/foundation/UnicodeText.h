#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kit {

// Text operations that follow the user's language rather than bytes, on ICU. Texts are UTF-8;
// invalid sequences count as U+FFFD. Results compare as -1, 0 or 1. The locale is a BCP 47
// or ICU name ("de", "sv_SE"); empty means the process's default locale.

// How two texts are compared beyond the collation of the language.
enum class TextComparison {
    Exact,
    CaseInsensitive,
    CaseAndAccentInsensitive,
    // As file browsers sort names: case-insensitive with digits compared as numbers ("file 9"
    // before "file 10").
    Standard,
};

int localizedCompare(std::string_view a, std::string_view b, TextComparison comparison = TextComparison::Exact,
    std::string const& locale = {});

// Whether `text` contains `search`, ignoring case and accents ("Café" contains "cafe"); an
// empty search is contained in every text.
bool containsIgnoringCaseAndAccents(std::string_view text, std::string_view search);
// The text folded for such searches: case folded, accents taken off, precomposed.
std::string foldedForSearch(std::string_view text);

// Canonical composition (NFC): "e" followed by a combining acute becomes "é".
std::string precomposed(std::string_view text);
// Compares by Unicode scalar values after canonical composition, the same in every locale.
int canonicalCompare(std::string_view a, std::string_view b);

// User-perceived characters (extended grapheme clusters): "👍🏽" and "é" written with a
// combining accent count one each.
std::size_t graphemeCount(std::string_view text);

}
