#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Numbers the distinct texts of a long list of records, from 1 in the order they are first
// seen; a missing text is 0. Grouping a year of records by title then compares numbers instead
// of texts. The records' texts lie scattered over memory, so the walk fetches a few records
// ahead of the one it numbers and the waits overlap. Keeps its own copy of each distinct text.
class TextNumbering {
public:
    // Numbers the texts of records 0 ..< count, appending one number per record to `numbers`.
    // `textAt(i)` gives record i's text as an optional view, valid during the call.
    template<typename TextAt>
    void numberAll(std::size_t count, TextAt const& textAt, std::vector<std::uint32_t>& numbers);

    // How many distinct texts have numbers.
    std::size_t size() const { return m_spans.size(); }
    // The text with a number from 1 to size(); valid until the next numbering.
    std::string_view text(std::uint32_t number) const
    {
        auto const& span = m_spans[number - 1];
        return { m_arena.data() + span.offset, span.length };
    }

private:
    static constexpr std::size_t kAhead = 16;

    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t number = 0;
    };
    struct Span {
        std::size_t offset = 0;
        std::size_t length = 0;
    };

    static std::uint64_t hashOf(std::string_view text);
    void prefetchSlot(std::uint64_t hash) const;
    std::uint32_t numberOf(std::string_view text, std::uint64_t hash);
    void grow();

    std::vector<Slot> m_slots = std::vector<Slot>(1024);
    std::vector<Span> m_spans;
    std::vector<char> m_arena;
};

template<typename TextAt>
void TextNumbering::numberAll(std::size_t count, TextAt const& textAt, std::vector<std::uint32_t>& numbers)
{
    numbers.reserve(numbers.size() + count);
    // The hashes of the next kAhead records: worked out early so that their slots are fetched
    // while the records before them are numbered; their texts were fetched kAhead before that.
    std::uint64_t hashes[kAhead] {};
    auto look = [&](std::size_t index) {
        if (index + kAhead < count) {
            if (auto later = textAt(index + kAhead); later && !later->empty())
                __builtin_prefetch(later->data());
        }
        if (index < count) {
            auto text = textAt(index);
            hashes[index % kAhead] = text ? hashOf(*text) : 0;
            if (text)
                prefetchSlot(hashes[index % kAhead]);
        }
    };
    for (std::size_t index = 0; index < kAhead; ++index) {
        if (index < count) {
            if (auto text = textAt(index); text && !text->empty())
                __builtin_prefetch(text->data());
        }
    }
    for (std::size_t index = 0; index < kAhead; ++index)
        look(index);
    for (std::size_t index = 0; index < count; ++index) {
        auto text = textAt(index);
        auto hash = hashes[index % kAhead];
        look(index + kAhead);
        numbers.push_back(text ? numberOf(*text, hash) : 0);
    }
}
