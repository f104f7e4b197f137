#pragma once

#include <optional>
#include <string>
#include <string_view>

// A window title without the name of its application or document where that name stands as
// a prefix or suffix: "Weekly sync – Meet" with "Meet" gives "Weekly sync", "Meet - Weekly sync"
// the same. The name must stand as a whole: at the title's start it must be followed, and at
// its end preceded, by blanks or a separator ("-", "–", "—", "|", ":", "·", "•"), so "Meetup"
// keeps its "Meet". The blanks and the one separator between the name and the rest go with it.
// A title that is nothing but the name gives none when `alsoRemoveIfFullString` is set, and
// stays as it is otherwise; a title with nothing left but blanks and separators gives none.
// The comparison is exact (case-sensitive); an empty name changes nothing.
std::optional<std::string> removingTitlePrefixesAndSuffixes(std::string_view title, std::string_view prefixOrSuffix,
    bool alsoRemoveIfFullString);
