/*
 * Gives the archive library a file that lives in a MemoryFile's byte array. Open hands back the
 * MemoryFile itself as the stream, so read, write, tell and seek all move its one position over
 * its bytes, while close and error do nothing. The MemoryFile must outlive the archive, since
 * every callback reaches it through that pointer.
 */
#include "platform/workbook/MemoryFile.h"

#include <algorithm>
#include <cstring>

namespace platform::workbook {

namespace {

voidpf ZCALLBACK memoryOpen(voidpf opaque, const void*, int)
{
    // The opaque set in memoryFileFunctions is the MemoryFile, returned as the stream each later
    // callback is given; the name and mode are not looked at.
    return opaque;
}

uLong ZCALLBACK memoryRead(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* f = static_cast<MemoryFile*>(stream);
    const ZPOS64_T total = ZPOS64_T(f->bytes.size());
    const ZPOS64_T left = f->position < total ? total - f->position : 0;
    // Clamped to the bytes left, so a read at the end copies nothing and returns 0.
    const uLong n = uLong(std::min<ZPOS64_T>(left, size));
    std::memcpy(buffer, f->bytes.constData() + f->position, n);
    f->position += n;
    return n;
}

uLong ZCALLBACK memoryWrite(voidpf, voidpf stream, const void* buffer, uLong size)
{
    auto* f = static_cast<MemoryFile*>(stream);
    // A write past the end grows the array to fit; one inside it overwrites in place.
    if (f->position + size > ZPOS64_T(f->bytes.size()))
        f->bytes.resize(qsizetype(f->position + size));
    std::memcpy(f->bytes.data() + f->position, buffer, size);
    f->position += size;
    return size;
}

ZPOS64_T ZCALLBACK memoryTell(voidpf, voidpf stream)
{
    return static_cast<MemoryFile*>(stream)->position;
}

long ZCALLBACK memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* f = static_cast<MemoryFile*>(stream);
    const ZPOS64_T total = ZPOS64_T(f->bytes.size());
    ZPOS64_T base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = f->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = total;
        break;
    default:
        return -1;
    }
    // No position past the end: with 100 bytes and position 90, a SEEK_CUR of 20 fails as 90 > 100
    // - 20, a test written so base + offset cannot overflow.
    if (offset > total || base > total - offset)
        return -1;
    f->position = base + offset;
    return 0;
}

int ZCALLBACK memoryClose(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK memoryError(voidpf, voidpf)
{
    return 0;
}

} // namespace

zlib_filefunc64_def memoryFileFunctions(MemoryFile& file)
{
    // Zeroed first, so any member not set below is null.
    zlib_filefunc64_def io{};
    io.zopen64_file = memoryOpen;
    io.zread_file = memoryRead;
    io.zwrite_file = memoryWrite;
    io.ztell64_file = memoryTell;
    io.zseek64_file = memorySeek;
    io.zclose_file = memoryClose;
    io.zerror_file = memoryError;
    io.opaque = &file;
    return io;
}

} // namespace platform::workbook
