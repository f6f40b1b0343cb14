#include "platform/workbook/LargePages.h"

#include <algorithm>
#include <cstdint>

#include <sys/mman.h>

namespace platform::workbook {

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kLargePage = std::size_t(2) << 20;
// From a quarter of a large page on, a large page costs less than the small ones it replaces.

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

bool LargeBlock::reserve(std::size_t bytes)
{
    release();
    if (bytes == 0)
        return true;
    const bool large = bytes >= kLargePage / 4;
    const std::size_t size = roundUp(bytes, large ? kLargePage : kPage);
    if (size < bytes)
        return false;
    // Large room begins on a large page's boundary, or its first and last
    // megabytes would come in small pages; the room around it is given back.
    const std::size_t slack = large ? kLargePage : 0;
    void* mapped =
        ::mmap(nullptr, size + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        return false;
    const auto at = reinterpret_cast<std::uintptr_t>(mapped);
    const auto begin = slack ? roundUp(at, kLargePage) : at;
    if (begin > at)
        ::munmap(mapped, begin - at);
    if (at + slack > begin)
        ::munmap(reinterpret_cast<void*>(begin + size), at + slack - begin);
    m_data = reinterpret_cast<void*>(begin);
    m_capacity = size;
    if (slack)
        ::madvise(m_data, size, MADV_HUGEPAGE);
    return true;
}

void LargeBlock::shrink(std::size_t bytes)
{
    const std::size_t keep = roundUp(bytes, m_capacity >= kLargePage ? kLargePage : kPage);
    if (!m_data || keep >= m_capacity)
        return;
    if (keep == 0) {
        release();
        return;
    }
    ::munmap(static_cast<char*>(m_data) + keep, m_capacity - keep);
    m_capacity = keep;
}

void LargeBlock::prepare(std::size_t from, std::size_t bytes)
{
    if (!m_data || from >= m_capacity || bytes == 0)
        return;
    bytes = std::min(bytes, m_capacity - from);
    auto* begin = static_cast<char*>(m_data) + (from & ~(kPage - 1));
    auto* end = static_cast<char*>(m_data) + roundUp(from + bytes, kPage);
#ifdef MADV_POPULATE_WRITE
    if (::madvise(begin, std::size_t(end - begin), MADV_POPULATE_WRITE) == 0)
        return;
#endif
    // Older systems: a write in each page takes it, leaving its content as it is.
    for (volatile char* p = begin; p < end; p += kPage)
        *p = *p;
}

void LargeBlock::release()
{
    if (m_data)
        ::munmap(m_data, m_capacity);
    m_data = nullptr;
    m_capacity = 0;
}

} // namespace platform::workbook
