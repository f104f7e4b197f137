#include "frameworks/MoviraUI/TextNumbering.h"

#include <cstring>

std::uint64_t TextNumbering::hashOf(std::string_view text)
{
    // Eight bytes a step, mixed by multiplication, with a final mix so that the low bits (which
    // pick the slot) depend on every byte: a third of the work of std::hash on window titles.
    auto mix = [](std::uint64_t value) {
        value ^= value >> 32;
        value *= 0xbf58476d1ce4e5b9ULL;
        return value ^ (value >> 29);
    };
    std::uint64_t hash = 0x9e3779b97f4a7c15ULL ^ text.size();
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, 8);
        hash = (hash ^ word) * 0x9e3779b97f4a7c15ULL;
        hash ^= hash >> 31;
    }
    if (at < text.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, text.size() - at);
        hash = (hash ^ word) * 0x9e3779b97f4a7c15ULL;
    }
    return mix(hash);
}

void TextNumbering::prefetchSlot(std::uint64_t hash) const
{
    __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
}

void TextNumbering::prefetchSpan(std::uint64_t hash) const
{
    if (auto number = m_slots[hash & (m_slots.size() - 1)].number; number != 0)
        __builtin_prefetch(&m_spans[number - 1]);
}

void TextNumbering::prefetchCopy(std::uint64_t hash) const
{
    if (auto number = m_slots[hash & (m_slots.size() - 1)].number; number != 0)
        __builtin_prefetch(m_arena.data() + m_spans[number - 1].offset);
}

std::size_t TextNumbering::slotOf(std::string_view text, std::uint64_t hash) const
{
    auto mask = m_slots.size() - 1;
    for (auto at = hash & mask;; at = (at + 1) & mask) {
        auto const& slot = m_slots[at];
        if (slot.number == 0 || (slot.hash == hash && this->text(slot.number) == text))
            return at;
    }
}

std::uint32_t TextNumbering::numberOf(std::string_view text, std::uint64_t hash)
{
    auto& slot = m_slots[slotOf(text, hash)];
    if (slot.number != 0)
        return slot.number;
    m_spans.push_back({ m_arena.size(), text.size(), hash });
    m_arena.insert(m_arena.end(), text.begin(), text.end());
    slot = { hash, static_cast<std::uint32_t>(m_spans.size()) };
    auto number = slot.number;
    if (m_spans.size() * 2 > m_slots.size())
        grow();
    return number;
}

void TextNumbering::reserve(std::size_t texts)
{
    while (texts * 2 > m_slots.size())
        grow();
    m_spans.reserve(texts);
}

void TextNumbering::grow()
{
    std::vector<Slot> slots(m_slots.size() * 2);
    auto mask = slots.size() - 1;
    for (auto const& slot : m_slots) {
        if (slot.number == 0)
            continue;
        auto at = slot.hash & mask;
        while (slots[at].number != 0)
            at = (at + 1) & mask;
        slots[at] = slot;
    }
    m_slots = std::move(slots);
}

std::vector<std::uint32_t> TextNumbering::knownNumbersOf(TextNumbering const& run) const
{
    std::vector<std::uint32_t> numbers(run.size() + 1);
    for (std::size_t index = 0; index < run.size(); ++index) {
        if (index + kAhead < run.size())
            prefetchSlot(run.m_spans[index + kAhead].hash);
        auto number = static_cast<std::uint32_t>(index + 1);
        numbers[number] = m_slots[slotOf(run.text(number), run.m_spans[index].hash)].number;
    }
    return numbers;
}

void TextNumbering::numberNewTextsOf(TextNumbering const& run, std::vector<std::uint32_t>& numbers)
{
    for (std::uint32_t number = 1; number <= run.size(); ++number) {
        if (numbers[number] == 0)
            numbers[number] = numberOf(run.text(number), run.m_spans[number - 1].hash);
    }
}
