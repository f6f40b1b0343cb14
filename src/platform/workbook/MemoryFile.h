#pragma once

#include <QByteArray>

#include <minizip/ioapi.h>

namespace platform::workbook {

// A package read from, or written into, memory instead of a file.
struct MemoryFile
{
    QByteArray bytes;
    ZPOS64_T position = 0;
};

// The archive library's file functions over that memory; the file must outlive the archive.
zlib_filefunc64_def memoryFileFunctions(MemoryFile& file);

} // namespace platform::workbook
