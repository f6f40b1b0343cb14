#pragma once

#include <cstddef>
#include <utility>

namespace platform::workbook {

// Asks the system to back a block of megabytes with large pages, before it
// is filled: it is then faulted in a few times per megabyte rather than hundreds,
// which costs more than filling it, most of all in a child process and on a
// virtual machine. Smaller blocks, and systems without large pages, stay as they are.
void preferLargePages(void* data, std::size_t size);
// Takes the pages a block lies in whole in one call, ahead of a write that
// fills it all (a file read into it): a fault for each costs many times more.
void takePages(void* data, std::size_t size);

// Memory for an array that may grow large: a small one from the heap, a large
// one of its own, in large pages, moved rather than copied as it grows, its
// pages given only where it is written and back whole at once. Room the
// system refuses leaves it as it was.
class LargeBlock
{
public:
    LargeBlock() = default;
    ~LargeBlock() { release(); }
    LargeBlock(LargeBlock&& other) noexcept { swap(other); }
    LargeBlock& operator=(LargeBlock&& other) noexcept
    {
        LargeBlock(std::move(other)).swap(*this);
        return *this;
    }
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;

    // Room for so many bytes, keeping the bytes held so far.
    bool resize(std::size_t bytes);
    // Takes the pages of the bytes from..from+bytes of a large block in one call,
    // ahead of their writing: a fault for each costs many times more, on a
    // virtual machine most of all.
    void prepare(std::size_t from, std::size_t bytes);
    void release();
    void* data() const { return m_data; }
    std::size_t capacity() const { return m_capacity; }

private:
    void swap(LargeBlock& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_heap, other.m_heap);
    }

    void* m_data = nullptr;
    std::size_t m_capacity = 0;
    bool m_heap = false;
};

// An array of plain items in such a block, growing as items are added up to
// the most it may hold: a small one takes a few pages, and a claim of many items
// sizes nothing until they come.
template <typename T> class LargeArray
{
public:
    // Room for count items now, and for up to most in all (count, when less).
    bool reserve(std::size_t count, std::size_t most = 0)
    {
        m_size = 0;
        m_capacity = 0;
        m_most = most > count ? most : count;
        if (room(count))
            return true;
        m_most = 0;
        return false;
    }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T* data() const { return static_cast<T*>(m_block.data()); }
    T& operator[](std::size_t i) const { return data()[i]; }
    // Room for count more items at the end, or null past the most it may hold.
    T* grow(std::size_t count)
    {
        if (count > m_capacity - m_size && !growRoom(count))
            return nullptr;
        T* at = data() + m_size;
        m_size += count;
        return at;
    }
    bool push_back(const T& item)
    {
        T* at = grow(1);
        if (at)
            *at = item;
        return at != nullptr;
    }
    void clear() { m_size = 0; }
    // Takes the pages of items from..from+count ahead of their writing.
    void prepare(std::size_t from, std::size_t count) { m_block.prepare(from * sizeof(T), count * sizeof(T)); }
    // Keeps the first count items.
    void truncate(std::size_t count) { m_size = count < m_size ? count : m_size; }
    // Gives back the room past the items held.
    void shrink()
    {
        room(m_size);
        m_most = m_size;
    }

private:
    bool room(std::size_t count)
    {
        if (!m_block.resize(count * sizeof(T)))
            return false;
        m_capacity = count;
        return true;
    }
    bool growRoom(std::size_t count)
    {
        if (count > m_most - m_size)
            return false;
        // Doubled, as a vector grows; the block moves without a copy.
        std::size_t wanted = m_capacity * 2;
        wanted = wanted < m_size + count ? m_size + count : wanted;
        return room(wanted > m_most ? m_most : wanted);
    }

    LargeBlock m_block;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    std::size_t m_most = 0;
};

} // namespace platform::workbook
