#include "platform/workbook/LargePages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace platform::workbook {

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kLargePage = std::size_t(2) << 20;
// From here on a block is faulted in faster in large pages than in small ones;
// a small block stays in small pages, or its first write would clear a whole large one.
constexpr std::size_t kLargeFrom = kLargePage;

std::uintptr_t roundUp(std::uintptr_t v, std::size_t to)
{
    return (v + to - 1) & ~std::uintptr_t(to - 1);
}

} // namespace

void preferLargePages(void* data, std::size_t size)
{
    if (!data || size < kLargePage)
        return;
    // Only the block's own pages: those it shares at either end are left alone.
    const auto begin = roundUp(reinterpret_cast<std::uintptr_t>(data), kPage);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~std::uintptr_t(kPage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void takePages(void* data, std::size_t size)
{
#ifdef MADV_POPULATE_WRITE
    const auto begin = roundUp(reinterpret_cast<std::uintptr_t>(data), kPage);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~std::uintptr_t(kPage - 1);
    if (data && end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)size;
#endif
}

bool LargeBlock::resize(std::size_t bytes)
{
    if (bytes == 0) {
        release();
        return true;
    }
    // A small block comes from the heap, where memory freed before is taken
    // again without a fault; a large one has room of its own.
    if (bytes < kLargeFrom && (m_heap || !m_data)) {
        void* moved = std::realloc(m_data, bytes);
        if (!moved)
            return false;
        const std::size_t had = m_data == moved ? m_capacity : 0;
        m_data = moved;
        m_capacity = bytes;
        m_heap = true;
        if (bytes > had)
            prepare(had, bytes - had);
        return true;
    }
    const std::size_t size = roundUp(bytes, kLargePage);
    if (size < bytes)
        return false;
    if (size == m_capacity)
        return true;
    if (size < m_capacity) {
        if (::mremap(m_data, m_capacity, size, 0) == MAP_FAILED)
            return false;
        m_capacity = size;
        return true;
    }
    // Large room begins on a large page's boundary, moved there whole, where its
    // pages can be large ones and stay so; the room around it is given back.
    void* around = ::mmap(nullptr, size + kLargePage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (around == MAP_FAILED)
        return false;
    const auto at = reinterpret_cast<std::uintptr_t>(around);
    const auto begin = roundUp(at, kLargePage);
    auto* place = reinterpret_cast<void*>(begin);
    void* moved = m_data && !m_heap
                      ? ::mremap(m_data, m_capacity, size, MREMAP_MAYMOVE | MREMAP_FIXED, place)
                      : ::mmap(place, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (moved == MAP_FAILED) {
        ::munmap(around, size + kLargePage);
        return false;
    }
    if (begin > at)
        ::munmap(around, begin - at);
    if (at + kLargePage > begin)
        ::munmap(reinterpret_cast<void*>(begin + size), at + kLargePage - begin);
    ::madvise(moved, size, MADV_HUGEPAGE);
    if (m_heap) {
        std::memcpy(moved, m_data, m_capacity);
        std::free(m_data);
        m_heap = false;
    }
    m_data = moved;
    m_capacity = size;
    return true;
}

void LargeBlock::prepare(std::size_t from, std::size_t bytes)
{
    if (!m_data || from >= m_capacity || bytes == 0)
        return;
    // The pages those bytes lie in; of a block from the heap, only those it holds whole.
    const auto first = reinterpret_cast<std::uintptr_t>(m_data) + from;
    const auto last = first + std::min(bytes, m_capacity - from);
    auto* begin = reinterpret_cast<char*>(m_heap ? roundUp(first, kPage) : first & ~std::uintptr_t(kPage - 1));
    auto* end = reinterpret_cast<char*>(m_heap ? last & ~std::uintptr_t(kPage - 1) : roundUp(last, kPage));
    if (end <= begin)
        return;
#ifdef MADV_POPULATE_WRITE
    ::madvise(begin, std::size_t(end - begin), MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)end;
#endif
}

void LargeBlock::release()
{
    if (m_heap)
        std::free(m_data);
    else if (m_data)
        ::munmap(m_data, m_capacity);
    m_data = nullptr;
    m_capacity = 0;
    m_heap = false;
}

} // namespace platform::workbook
