// Feeds arbitrary bytes to both workbook readers: as a whole file (.xlsx or .xls),
// and, for input that is neither, as the XML parts of an .xlsx package put
// together here unpacked, so that mutations reach the XML and not only the
// compressed bytes around it. The parts are separated by a byte 0x01: the sheet,
// the shared strings, the styles and the workbook, in that order.
#include "platform/WorkbookReader.h"
#include "platform/workbook/SheetBuilder.h"
#include "platform/workbook/XlsWorkbook.h"
#include "platform/workbook/XlsxPackage.h"

#include <minizip/zip.h>

#include <cstring>
#include <string>

using namespace platform::workbook;

namespace {

// A package written into memory.
struct MemoryFile
{
    std::string bytes;
    std::size_t position = 0;
};

voidpf ZCALLBACK openMemory(voidpf opaque, const void*, int)
{
    return opaque;
}

uLong ZCALLBACK readMemory(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* f = static_cast<MemoryFile*>(stream);
    const std::size_t n =
        f->position < f->bytes.size() ? std::min<std::size_t>(size, f->bytes.size() - f->position) : 0;
    std::memcpy(buffer, f->bytes.data() + f->position, n);
    f->position += n;
    return uLong(n);
}

uLong ZCALLBACK writeMemory(voidpf, voidpf stream, const void* buffer, uLong size)
{
    auto* f = static_cast<MemoryFile*>(stream);
    if (f->position + size > f->bytes.size())
        f->bytes.resize(f->position + size);
    std::memcpy(f->bytes.data() + f->position, buffer, size);
    f->position += size;
    return size;
}

ZPOS64_T ZCALLBACK tellMemory(voidpf, voidpf stream)
{
    return static_cast<MemoryFile*>(stream)->position;
}

long ZCALLBACK seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* f = static_cast<MemoryFile*>(stream);
    const std::size_t base = origin == ZLIB_FILEFUNC_SEEK_CUR   ? f->position
                             : origin == ZLIB_FILEFUNC_SEEK_END ? f->bytes.size()
                                                                : 0;
    f->position = base + offset;
    return 0;
}

int ZCALLBACK closeMemory(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK errorMemory(voidpf, voidpf)
{
    return 0;
}

QByteArray package(const QByteArray& input)
{
    QList<QByteArray> given = input.split('\x01');
    const char* const names[] = {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml",
                                 "xl/workbook.xml"};
    const QByteArray defaults[] = {
        "<worksheet><sheetData/></worksheet>", "<sst/>", "<styleSheet/>",
        "<workbook><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"};
    const QByteArray rels = "<Relationships>"
                            "<Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                            "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                            "<Relationship Id=\"rId3\" Type=\"x/styles\" Target=\"styles.xml\"/></Relationships>";

    MemoryFile file;
    zlib_filefunc64_def io{};
    io.zopen64_file = openMemory;
    io.zread_file = readMemory;
    io.zwrite_file = writeMemory;
    io.ztell64_file = tellMemory;
    io.zseek64_file = seekMemory;
    io.zclose_file = closeMemory;
    io.zerror_file = errorMemory;
    io.opaque = &file;
    zipFile zip = zipOpen2_64("memory", APPEND_STATUS_CREATE, nullptr, &io);
    auto add = [zip](const char* name, const QByteArray& content) {
        zipOpenNewFileInZip64(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0); // stored
        zipWriteInFileInZip(zip, content.constData(), unsigned(content.size()));
        zipCloseFileInZip(zip);
    };
    for (int i = 0; i < 4; ++i)
        add(names[i], i < given.size() ? given[i] : defaults[i]);
    add("xl/_rels/workbook.xml.rels", rels);
    zipClose(zip, nullptr);
    return QByteArray(file.bytes.data(), qsizetype(file.bytes.size()));
}

// Every sheet read, its cells handed through the child's form and made a table.
template <typename Book> void readAll(Book& book)
{
    const int sheets = int(book.sheetNames().size());
    for (int i = 0; i < sheets && i < 8; ++i) {
        SheetBuilder cells;
        if (!book.readSheet(i, cells))
            continue;
        SheetBuilder copy;
        if (!copy.deserialize(cells.serialize()))
            __builtin_trap();
        platform::WorkbookReader::Table table;
        copy.build(table);
        for (std::size_t r = 0; r < table.rows.size() && r < 64; ++r)
            for (int c = 0; c < table.rows.width() && c < 64; ++c)
                (void)table.rows[r].view(c);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool file = input.startsWith("PK") || input.startsWith("\xD0\xCF");
    {
        XlsxPackage xlsx;
        if (xlsx.open(file ? input : package(input)))
            readAll(xlsx);
    }
    if (file) {
        XlsWorkbook xls;
        if (xls.open(input))
            readAll(xls);
    }
    return 0;
}
