#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "kit/foundation/Threads.h"

// Numbers the distinct texts of a long list of records, from 1 in the order they are first
// seen; a missing text is 0. Grouping a year of records by title then compares numbers instead
// of texts. The records' texts lie scattered over memory, so the walk fetches a few records
// ahead of the one it numbers and the waits overlap. Keeps its own copy of each distinct text.
class TextNumbering {
public:
    // The fewest records a thread of the parallel numberAll is given: below this, starting a
    // thread costs more than it saves.
    static constexpr std::size_t kRecordsPerThread = 32768;

    // Numbers the texts of records 0 ..< count, appending one number per record to `numbers`.
    // `textAt(i)` gives record i's text as an optional view, valid during the call.
    template<typename TextAt>
    void numberAll(std::size_t count, TextAt const& textAt, std::vector<std::uint32_t>& numbers);

    // The same numbers, size() and texts as the numberAll above, the records split in runs of at
    // least `recordsPerThread` among at most `maximumThreads` threads (the calling one among
    // them); with too few records for two, the walk above on the calling thread. `textAt` is
    // called from several threads at once.
    template<typename TextAt>
    void numberAll(std::size_t count, TextAt const& textAt, std::vector<std::uint32_t>& numbers, std::size_t maximumThreads,
        std::size_t recordsPerThread = kRecordsPerThread);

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
        std::uint64_t hash = 0;
    };

    // Numbers records begin ..< end into numbers[0 ..< end - begin].
    template<typename TextAt>
    void numberRun(std::size_t begin, std::size_t end, TextAt const& textAt, std::uint32_t* numbers);
    // The number here of each of the numbers of `run` (a numbering of a later run of records),
    // 0 included; 0 for a text that has none here yet.
    std::vector<std::uint32_t> knownNumbersOf(TextNumbering const& run) const;
    // Numbers the texts of `run` that knownNumbersOf left at 0, in the order `run` saw them.
    void numberNewTextsOf(TextNumbering const& run, std::vector<std::uint32_t>& numbers);

    // Makes room for `texts` texts without growing.
    void reserve(std::size_t texts);
    static std::uint64_t hashOf(std::string_view text);
    void prefetchSlot(std::uint64_t hash) const;
    // Fetch the span and the copy of the text in the first slot that `hash` tries.
    void prefetchSpan(std::uint64_t hash) const;
    void prefetchCopy(std::uint64_t hash) const;
    // The slot that holds `text`, or the free one where it would go.
    std::size_t slotOf(std::string_view text, std::uint64_t hash) const;
    std::uint32_t numberOf(std::string_view text, std::uint64_t hash);
    void grow();

    std::vector<Slot> m_slots = std::vector<Slot>(1024);
    std::vector<Span> m_spans;
    std::vector<char> m_arena;
};

template<typename TextAt>
void TextNumbering::numberAll(std::size_t count, TextAt const& textAt, std::vector<std::uint32_t>& numbers)
{
    auto first = numbers.size();
    numbers.resize(first + count);
    numberRun(0, count, textAt, numbers.data() + first);
}

template<typename TextAt>
void TextNumbering::numberAll(std::size_t count, TextAt const& textAt, std::vector<std::uint32_t>& numbers, std::size_t maximumThreads,
    std::size_t recordsPerThread)
{
    auto runs = std::min(maximumThreads, count / std::max<std::size_t>(recordsPerThread, 1));
    if (runs <= 1)
        return numberAll(count, textAt, numbers);
    auto first = numbers.size();
    numbers.resize(first + count);
    auto* out = numbers.data() + first;
    auto beginOf = [&](std::size_t run) { return count * run / runs; };
    // The first run is numbered here straight away, the others each in a table of its own.
    // Their texts that the first run knows are looked up on their threads; the rest are then
    // numbered here run by run, in the order in which the walk above would first see them.
    std::vector<TextNumbering> later(runs - 1);
    kit::runOnThreads(runs, [&](std::size_t run) {
        auto& numbering = run == 0 ? *this : later[run - 1];
        if (run != 0)
            numbering.reserve(std::min(beginOf(run + 1) - beginOf(run), recordsPerThread));
        numbering.numberRun(beginOf(run), beginOf(run + 1), textAt, out + beginOf(run));
    });
    std::vector<std::vector<std::uint32_t>> numbersHere(later.size());
    kit::runOnThreads(later.size(), [&](std::size_t index) { numbersHere[index] = knownNumbersOf(later[index]); });
    for (std::size_t index = 0; index < later.size(); ++index)
        numberNewTextsOf(later[index], numbersHere[index]);
    kit::runOnThreads(later.size(), [&](std::size_t index) {
        auto const& here = numbersHere[index];
        for (auto i = beginOf(index + 1); i < beginOf(index + 2); ++i)
            out[i] = here[out[i]];
    });
}

template<typename TextAt>
void TextNumbering::numberRun(std::size_t begin, std::size_t end, TextAt const& textAt, std::uint32_t* numbers)
{
    // The hashes of the next kAhead records: worked out early so that their slots are fetched
    // while the records before them are numbered; their texts were fetched kAhead before that.
    std::uint64_t hashes[kAhead] {};
    auto look = [&](std::size_t index) {
        if (index + kAhead < end) {
            if (auto later = textAt(index + kAhead); later && !later->empty())
                __builtin_prefetch(later->data());
        }
        if (index < end) {
            auto text = textAt(index);
            hashes[index % kAhead] = text ? hashOf(*text) : 0;
            if (text)
                prefetchSlot(hashes[index % kAhead]);
        }
    };
    for (auto index = begin; index < begin + kAhead; ++index) {
        if (index < end) {
            if (auto text = textAt(index); text && !text->empty())
                __builtin_prefetch(text->data());
        }
    }
    for (auto index = begin; index < begin + kAhead; ++index)
        look(index);
    for (auto index = begin; index < end; ++index) {
        auto text = textAt(index);
        auto hash = hashes[index % kAhead];
        look(index + kAhead);
        // The copy a record's text is compared with is two fetches behind its slot.
        if (index + kAhead / 2 < end)
            prefetchSpan(hashes[(index + kAhead / 2) % kAhead]);
        if (index + kAhead / 4 < end)
            prefetchCopy(hashes[(index + kAhead / 4) % kAhead]);
        numbers[index - begin] = text ? numberOf(*text, hash) : 0;
    }
}
