#include "platform/workbook/LargePages.h"

#include <algorithm>
#include <cstdint>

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

bool LargeBlock::resize(std::size_t bytes)
{
    if (bytes == 0) {
        release();
        return true;
    }
    const bool large = bytes >= kLargeFrom;
    const std::size_t size = roundUp(bytes, large ? kLargePage : kPage);
    if (size < bytes)
        return false;
    if (size == m_capacity)
        return true;
    void* moved = MAP_FAILED;
    if (!large || size < m_capacity) {
        moved = m_data ? ::mremap(m_data, m_capacity, size, MREMAP_MAYMOVE)
                       : ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    } else {
        // Large room begins on a large page's boundary, moved there whole,
        // where its pages can be large ones and stay so; the room around it is given back.
        void* around =
            ::mmap(nullptr, size + kLargePage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (around == MAP_FAILED)
            return false;
        const auto at = reinterpret_cast<std::uintptr_t>(around);
        const auto begin = roundUp(at, kLargePage);
        auto* place = reinterpret_cast<void*>(begin);
        moved = m_data ? ::mremap(m_data, m_capacity, size, MREMAP_MAYMOVE | MREMAP_FIXED, place)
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
    }
    if (moved == MAP_FAILED)
        return false;
    m_data = moved;
    m_capacity = size;
    return true;
}

void LargeBlock::prepare(std::size_t from, std::size_t bytes)
{
    if (!m_data || from >= m_capacity || bytes == 0)
        return;
    auto* begin = static_cast<char*>(m_data) + (from & ~(kPage - 1));
    auto* end = static_cast<char*>(m_data) + std::min(roundUp(from + bytes, kPage), m_capacity);
#ifdef MADV_POPULATE_WRITE
    ::madvise(begin, std::size_t(end - begin), MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)end;
#endif
}

void LargeBlock::release()
{
    if (m_data)
        ::munmap(m_data, m_capacity);
    m_data = nullptr;
    m_capacity = 0;
}

} // namespace platform::workbook
