#pragma once

#include <cstddef>
#include <utility>

namespace platform::workbook {

// Asks the system to back a block of megabytes with large pages, before it
// is filled: it is then faulted in a few times per megabyte rather than hundreds,
// which costs more than filling it, most of all in a child process and on a
// virtual machine. Smaller blocks, and systems without large pages, stay as they are.
void preferLargePages(void* data, std::size_t size);

// Memory of its own for a large array that is filled once: its room is reserved
// at the most it may take, the system gives pages only where it is written, in
// large pages where it has them (the room begins on a large page's boundary),
// and the whole is given back at once. Room the system refuses leaves it empty.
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

    // Room for so many bytes, none of it taken yet; what was held is given back.
    bool reserve(std::size_t bytes);
    // Gives back the room past the first bytes.
    void shrink(std::size_t bytes);
    // Takes the pages of the bytes from..from+bytes, ahead of their writing.
    void prepare(std::size_t from, std::size_t bytes);
    void release();
    void* data() const { return m_data; }
    std::size_t capacity() const { return m_capacity; }

private:
    void swap(LargeBlock& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_capacity, other.m_capacity);
    }

    void* m_data = nullptr;
    std::size_t m_capacity = 0;
};

// An array of plain items in such a block, holding at most what it was reserved for.
template <typename T> class LargeArray
{
public:
    bool reserve(std::size_t count)
    {
        m_size = 0;
        if (!m_block.reserve(count * sizeof(T)))
            return false;
        m_capacity = count;
        return true;
    }
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T* data() const { return static_cast<T*>(m_block.data()); }
    T& operator[](std::size_t i) const { return data()[i]; }
    // Room for count more items at the end, or null past the reserved room.
    T* grow(std::size_t count)
    {
        if (count > m_capacity - m_size)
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
    void resize(std::size_t count) { m_size = count < m_capacity ? count : m_capacity; }
    // Takes the pages of items from..from+count ahead of their writing, within the room.
    void prepare(std::size_t from, std::size_t count)
    {
        if (from < m_capacity)
            m_block.prepare(from * sizeof(T), (count < m_capacity - from ? count : m_capacity - from) * sizeof(T));
    }
    // Gives back the room past the items held.
    void shrink()
    {
        m_block.shrink(m_size * sizeof(T));
        m_capacity = m_size;
    }

private:
    LargeBlock m_block;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

} // namespace platform::workbook
