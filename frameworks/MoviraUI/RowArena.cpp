#include "frameworks/MoviraUI/RowArena.h"

#include <cstdint>
#include <mutex>

namespace {

constexpr std::size_t kBlockSize = 256 * 1024;
// The pool keeps at most this many blocks (64 MB, about two trees of a year's records).
constexpr std::size_t kPooledBlocks = 256;

struct BlockPool {
    std::mutex mutex;
    std::vector<std::unique_ptr<std::byte[]>> blocks;
};

BlockPool& pool()
{
    // Never destroyed, as the rows of a tree may outlive the other statics at exit.
    static auto* const shared = new BlockPool;
    return *shared;
}

std::unique_ptr<std::byte[]> takeBlock()
{
    auto& shared = pool();
    {
        std::lock_guard lock(shared.mutex);
        if (!shared.blocks.empty()) {
            auto block = std::move(shared.blocks.back());
            shared.blocks.pop_back();
            return block;
        }
    }
    return std::unique_ptr<std::byte[]>(new std::byte[kBlockSize]);
}

}

RowArena::~RowArena()
{
    auto& shared = pool();
    std::lock_guard lock(shared.mutex);
    for (auto& block : m_blocks) {
        if (shared.blocks.size() >= kPooledBlocks)
            break;
        shared.blocks.push_back(std::move(block));
    }
}

void* RowArena::allocate(std::size_t bytes, std::size_t alignment)
{
    auto aligned = [&](std::byte* at) {
        auto address = reinterpret_cast<std::uintptr_t>(at);
        return at + ((alignment - address % alignment) % alignment);
    };
    if (m_next) {
        auto at = aligned(m_next);
        if (at + bytes <= m_end) {
            m_next = at + bytes;
            return at;
        }
    }
    if (bytes + alignment > kBlockSize) {
        // Larger than a block: a block of its own, which the pool does not keep.
        m_large.push_back(std::unique_ptr<std::byte[]>(new std::byte[bytes + alignment]));
        return aligned(m_large.back().get());
    }
    m_blocks.push_back(takeBlock());
    m_next = aligned(m_blocks.back().get());
    m_end = m_blocks.back().get() + kBlockSize;
    auto at = m_next;
    m_next += bytes;
    return at;
}
