#pragma once

#include <cstddef>

namespace platform::workbook {

// Asks the system to back a block of megabytes with large pages, before it
// is filled: it is then faulted in a few times per megabyte rather than hundreds,
// which costs more than filling it, most of all in a child process and on a
// virtual machine. Smaller blocks, and systems without large pages, stay as they are.
void preferLargePages(void* data, std::size_t size);

} // namespace platform::workbook
