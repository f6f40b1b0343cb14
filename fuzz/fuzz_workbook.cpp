// Feeds arbitrary bytes to both workbook readers: as a whole file (.xlsx or .xls),
// and, for input that is neither, as the XML parts of an .xlsx package put
// together here unpacked, so that mutations reach the XML and not only the
// compressed bytes around it. The parts are separated by a byte 0x01: the sheet,
// the shared strings, the styles and the workbook, in that order.
#include "platform/WorkbookReader.h"
#include "platform/workbook/MemoryFile.h"
#include "platform/workbook/SheetBuilder.h"
#include "platform/workbook/XlsWorkbook.h"
#include "platform/workbook/XlsxPackage.h"

#include <minizip/zip.h>

using namespace platform::workbook;

namespace {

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
    zlib_filefunc64_def io = memoryFileFunctions(file);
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
    return file.bytes;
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
