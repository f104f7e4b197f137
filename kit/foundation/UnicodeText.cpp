#include "kit/foundation/UnicodeText.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace kit {

namespace {

icu::UnicodeString unicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(icu::UnicodeString const& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

int sign(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

icu::UnicodeString normalized(icu::UnicodeString const& text, icu::Normalizer2 const* (*instance)(UErrorCode&))
{
    UErrorCode status = U_ZERO_ERROR;
    auto const* normalizer = instance(status);
    if (U_FAILURE(status))
        return text;
    auto result = normalizer->normalize(text, status);
    return U_FAILURE(status) ? text : result;
}

}

int localizedCompare(std::string_view a, std::string_view b, TextComparison comparison, std::string const& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale where = locale.empty() ? icu::Locale::getDefault() : icu::Locale::createCanonical(locale.c_str());
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(where, status));
    if (U_FAILURE(status) || !collator)
        return canonicalCompare(a, b);
    switch (comparison) {
    case TextComparison::Exact:
        collator->setStrength(icu::Collator::TERTIARY);
        break;
    case TextComparison::CaseInsensitive:
        collator->setStrength(icu::Collator::SECONDARY);
        break;
    case TextComparison::CaseAndAccentInsensitive:
        collator->setStrength(icu::Collator::PRIMARY);
        break;
    case TextComparison::Standard:
        collator->setStrength(icu::Collator::SECONDARY);
        collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        break;
    }
    auto result = collator->compare(unicode(a), unicode(b), status);
    if (U_FAILURE(status))
        return canonicalCompare(a, b);
    // Texts the collation holds equal still get an order, so sorting is stable across runs.
    if (result == UCOL_EQUAL && comparison == TextComparison::Exact)
        return canonicalCompare(a, b);
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

std::string foldedForSearch(std::string_view text)
{
    auto decomposed = normalized(unicode(text), &icu::Normalizer2::getNFDInstance);
    decomposed.foldCase();
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < decomposed.length();) {
        UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            stripped.append(c);
        i += U16_LENGTH(c);
    }
    return utf8(normalized(stripped, &icu::Normalizer2::getNFCInstance));
}

bool containsIgnoringCaseAndAccents(std::string_view text, std::string_view search)
{
    if (search.empty())
        return true;
    return foldedForSearch(text).find(foldedForSearch(search)) != std::string::npos;
}

std::string precomposed(std::string_view text)
{
    return utf8(normalized(unicode(text), &icu::Normalizer2::getNFCInstance));
}

int canonicalCompare(std::string_view a, std::string_view b)
{
    // UTF-8 byte order is the order of the scalar values.
    return sign(precomposed(a).compare(precomposed(b)));
}

std::size_t graphemeCount(std::string_view text)
{
    auto string = unicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !breaks)
        return static_cast<std::size_t>(string.countChar32());
    breaks->setText(string);
    std::size_t count = 0;
    for (int32_t position = breaks->next(); position != icu::BreakIterator::DONE; position = breaks->next())
        ++count;
    return count;
}

}
