// Feeds arbitrary bytes to both workbook readers: as a whole file (.xlsx or .xls),
// and, for input that is neither, as the XML parts of an .xlsx package put
// together here unpacked, so that mutations reach the XML and not only the
// compressed bytes around it. The parts are separated by a byte 0x01: the sheet,
// the shared strings, the styles and the workbook, in that order. Some .xls
// inputs are also read as the program reads them, by a child process shut in by
// its filter, which must read what this process reads and never crash or be
// killed: one in REGISTER_FUZZ_CHILD_EVERY (100 when unset), told by a hash of
// the input so that a finding replays alike; a child costs as much as a hundred
// inputs read here. The children come from a spawner made as the fuzzer starts.
#include "platform/WorkbookReader.h"
#include "platform/workbook/ChildWorkbook.h"
#include "platform/workbook/MemoryFile.h"
#include "platform/workbook/SheetBuilder.h"
#include "platform/workbook/XlsChild.h"
#include "platform/workbook/XlsxPackage.h"

#include <minizip/zip.h>

#include <cstring>
#include <type_traits>

#include <sys/mman.h>
#include <unistd.h>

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

// The bytes a child process would write into its pipe, kept here to be read back.
class MemorySink : public ByteSink
{
public:
    bool write(const void* data, std::size_t size) override
    {
        m_bytes.append(static_cast<const char*>(data), qsizetype(size));
        return true;
    }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

class MemorySource : public ByteSource
{
public:
    explicit MemorySource(const QByteArray& bytes) : m_bytes(bytes) {}
    bool read(void* data, std::size_t size) override
    {
        if (size > std::size_t(m_bytes.size() - m_at))
            return false;
        if (size > 0) // an empty sheet's cells are at no address
            std::memcpy(data, m_bytes.constData() + m_at, size);
        m_at += qsizetype(size);
        return true;
    }
    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
};

bool same(const platform::WorkbookReader::Table& one, const platform::WorkbookReader::Table& other)
{
    if (other.columns != one.columns || other.rows.size() != one.rows.size() || other.rows.width() != one.rows.width())
        return false;
    for (std::size_t r = 0; r < one.rows.size() && r < 64; ++r)
        for (int c = 0; c < one.rows.width() && c < 64; ++c)
            if (other.rows[r].view(c) != one.rows[r].view(c))
                return false;
    return true;
}

// Every sheet read, its cells handed over as a child hands them to the parent,
// whole and, from an .xls workbook, in pieces as they are read: each table made
// from what was handed over is the table made from the cells.
template <typename Book> void readAll(Book& book)
{
    const int sheets = int(book.sheetNames().size());
    for (int i = 0; i < sheets && i < 8; ++i) {
        SheetBuilder cells;
        if (!book.readSheet(i, cells))
            continue;
        MemorySink sink;
        SheetBuilder copy;
        if (!cells.writeTo(sink))
            __builtin_trap();
        MemorySource source(sink.bytes());
        if (!copy.readFrom(source) || !source.atEnd())
            __builtin_trap();
        // An .xls child hands its cells over in pieces as it reads them: the same table again.
        SheetBuilder pieces;
        bool inPieces = false;
        if constexpr (std::is_same_v<Book, ChildWorkbook>) {
            MemorySink sent;
            SheetBuilder reading;
            reading.handTo(sent);
            if (!book.readSheet(i, reading) || !reading.finish())
                __builtin_trap();
            MemorySource received(sent.bytes());
            if (!pieces.readFrom(received) || !received.atEnd())
                __builtin_trap();
            inPieces = true;
        }
        platform::WorkbookReader::Table table;
        platform::WorkbookReader::Table handed;
        platform::WorkbookReader::Table streamed;
        cells.build(table);
        copy.build(handed);
        pieces.build(streamed);
        if (!same(table, handed) || (inPieces && !same(table, streamed)))
            __builtin_trap();
    }
}

// The .xls file read by the child the program starts, from a file of its own:
// it opens what this process opens, lists the same sheets, and reads or refuses
// each as this process does, with the same cells and the same reason.
void readInChild(const QByteArray& input)
{
    // A refusal without a reason comes over as the reader's own.
    auto reason = [](const QString& why) {
        return why.isEmpty() ? QStringLiteral("The workbook cannot be read") : why;
    };
    const int fd = ::memfd_create("workbook", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, input.constData(), std::size_t(input.size())) != ssize_t(input.size()))
        __builtin_trap();
    ChildWorkbook here;
    const bool opened = here.open(input);
    XlsChild child;
    QStringList names;
    QString error;
    const bool childOpened = child.open(fd, names, error);
    ::close(fd);
    if (childOpened != opened || (opened ? names != here.sheetNames() : error != reason(here.error())))
        __builtin_trap();
    for (int i = 0; opened && i < int(names.size()) && i < 8; ++i) {
        SheetBuilder mine;
        SheetBuilder theirs;
        const bool read = here.readSheet(i, mine);
        if (child.readSheet(i, theirs, error) != read || (!read && error != reason(here.error())))
            __builtin_trap();
        if (!read)
            continue; // a refused sheet's cells are dropped where they came over
        platform::WorkbookReader::Table table;
        platform::WorkbookReader::Table handed;
        mine.build(table);
        theirs.build(handed);
        if (!same(table, handed))
            __builtin_trap();
    }
}

// Whether this input is also read by a child: one in so many, by its bytes alone.
bool inChild(const uint8_t* data, size_t size)
{
    static const quint64 every = [] {
        bool ok = false;
        const quint64 n = qEnvironmentVariable("REGISTER_FUZZ_CHILD_EVERY").toULongLong(&ok);
        return ok && n > 0 ? n : 100;
    }();
    quint64 hash = 14695981039346656037ULL; // FNV-1a
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211ULL;
    return hash % every == 0;
}

} // namespace

// The children are forked from a spawner made while the fuzzer is small, as the program does.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QString error;
    XlsChild::startSpawner(error);
    return 0;
}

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
        ChildWorkbook xls;
        if (xls.open(input))
            readAll(xls);
    }
    if (input.startsWith("\xD0\xCF") && inChild(data, size))
        readInChild(input);
    return 0;
}
