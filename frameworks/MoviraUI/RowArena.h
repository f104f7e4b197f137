#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Memory for the rows of one tree: handed out in order from large blocks and given back all at
// once, when the last row made from it has gone. A year's tree has some hundred thousand small
// objects; made one by one they cost a malloc and a free each and lie scattered, and each
// rebuild touched fresh pages again. The blocks go back to a pool that the next tree takes them
// from. Only the thread that builds the tree allocates from it; rows may die on any thread.
// A row kept after its tree is gone keeps the whole arena's memory, so what outlives trees (the
// rows' ids) is not made here.
class RowArena {
public:
    RowArena() = default;
    RowArena(RowArena const&) = delete;
    RowArena& operator=(RowArena const&) = delete;
    ~RowArena();

    void* allocate(std::size_t bytes, std::size_t alignment);

private:
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::vector<std::unique_ptr<std::byte[]>> m_large;
    std::byte* m_next = nullptr;
    std::byte* m_end = nullptr;
};

// An allocator over a shared RowArena, for std::allocate_shared: each object's control block
// keeps the arena alive, and freeing one object gives nothing back until the arena goes.
template<typename T>
class RowAllocator {
public:
    using value_type = T;

    explicit RowAllocator(std::shared_ptr<RowArena> arena) : m_arena(std::move(arena)) { }
    template<typename U>
    RowAllocator(RowAllocator<U> const& other) : m_arena(other.arena())
    {
    }

    T* allocate(std::size_t count) { return static_cast<T*>(m_arena->allocate(count * sizeof(T), alignof(T))); }
    void deallocate(T*, std::size_t) noexcept { }

    std::shared_ptr<RowArena> const& arena() const { return m_arena; }
    template<typename U>
    bool operator==(RowAllocator<U> const& other) const
    {
        return m_arena == other.arena();
    }

private:
    std::shared_ptr<RowArena> m_arena;
};
