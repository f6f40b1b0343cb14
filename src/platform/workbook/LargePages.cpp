#include "platform/workbook/LargePages.h"

#include <cstdint>

#include <sys/mman.h>

namespace platform::workbook {

void preferLargePages(void* data, std::size_t size)
{
    constexpr std::size_t kPage = 4096;
    constexpr std::size_t kWorthIt = std::size_t(2) << 20;
    if (!data || size < kWorthIt)
        return;
    // Only the block's own pages: those it shares at either end are left alone.
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~std::uintptr_t(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~std::uintptr_t(kPage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace platform::workbook
