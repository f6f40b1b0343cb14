#pragma once

#include <cstddef>

namespace platform::workbook {

// Where a child process writes its answers, and where the parent reads them
// from: the bytes go from one side's own storage into the other's, with no
// whole copy of an answer in between.
class ByteSink
{
public:
    virtual ~ByteSink() = default;
    virtual bool write(const void* data, std::size_t size) = 0;
};

class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Exactly size bytes, or false.
    virtual bool read(void* data, std::size_t size) = 0;
};

} // namespace platform::workbook
