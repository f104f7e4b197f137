#include "frameworks/MoviraDatabase/TextFolding.h"

#include <memory>
#include <mutex>

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace TextFolding {

namespace {

bool isASCII(std::string_view text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

}

std::string foldedForComparison(std::string_view text)
{
    // Most titles are plain ASCII: those need no trip through UTF-16.
    if (isASCII(text)) {
        std::string folded(text);
        for (auto& c : folded) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return folded;
    }
    UErrorCode status = U_ZERO_ERROR;
    auto const* decomposition = icu::Normalizer2::getNFDInstance(status);
    auto source = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::UnicodeString decomposed = U_SUCCESS(status) ? decomposition->normalize(source, status) : source;
    if (U_FAILURE(status))
        decomposed = source;
    icu::UnicodeString stripped;
    for (int32_t index = 0; index < decomposed.length();) {
        UChar32 c = decomposed.char32At(index);
        if (u_charType(c) != U_NON_SPACING_MARK)
            stripped.append(c);
        index += U16_LENGTH(c);
    }
    stripped.foldCase();
    std::string folded;
    stripped.toUTF8String(folded);
    return folded;
}

int compareForSorting(std::string_view a, std::string_view b)
{
    // A collator is not safe to share between threads: each thread keeps one of its own.
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getDefault(), status));
        if (U_FAILURE(status))
            return std::unique_ptr<icu::Collator>();
        made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        made->setStrength(icu::Collator::TERTIARY);
        return made;
    }();
    if (!collator)
        return a.compare(b);
    UErrorCode status = U_ZERO_ERROR;
    auto result = collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
        icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status))
        return a.compare(b);
    return result;
}

}
