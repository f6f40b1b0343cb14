#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::workbook {

// Where a child process writes its result, and where the parent reads it from:
// the bytes go straight from one side's own storage into the other's, with no
// whole copy of the result in between.
//
// Where the system lets the parent read the child's memory, large blocks are
// lent rather than written: the child says where a block lies, the parent
// copies it from there into its own storage and gives it back, and only then
// does the child write into that block again. One copy instead of two, and no
// pipe between them.
class ByteSink
{
public:
    virtual ~ByteSink() = default;
    virtual bool write(const void* data, std::size_t size) = 0;
    // Whether blocks may be lent rather than written.
    virtual bool lends() const { return false; }
    // Waits until at most so many of the blocks lent are still held by the other side.
    virtual bool waitForLent(std::size_t atMost)
    {
        (void)atMost;
        return true;
    }
    // A block has been lent (where it lies told by a write).
    virtual void lent() {}
    // How many blocks lent the other side still holds, as far as it has said.
    virtual std::size_t held() { return 0; }
};

class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Exactly size bytes, or false.
    virtual bool read(void* data, std::size_t size) = 0;
    // Exactly size bytes of a block the other side lent, copied from where it
    // lies there, which is given back; false when the block is not there whole,
    // or when nothing may be lent.
    virtual bool take(void* data, std::size_t size, std::uint64_t at)
    {
        (void)data;
        (void)size;
        (void)at;
        return false;
    }
};

} // namespace platform::workbook
