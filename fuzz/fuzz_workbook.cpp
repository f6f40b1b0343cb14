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

#include <algorithm>
#include <cstring>
#include <type_traits>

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

// The same for a child that lends its pieces: each block is copied as it is
// lent, as the parent would take it, and given back only when the child waits
// for it, so that the child fills as many rooms as it may before it waits.
class LendingSink : public MemorySink
{
public:
    bool lends() const override { return true; }
    void lent() override
    {
        // The piece's head and where it lies were written last.
        const QByteArray& b = bytes();
        quint32 kind = 0;
        quint32 count = 0;
        quint64 at = 0;
        std::memcpy(&kind, b.constData() + b.size() - 16, sizeof kind);
        std::memcpy(&count, b.constData() + b.size() - 12, sizeof count);
        std::memcpy(&at, b.constData() + b.size() - 8, sizeof at);
        const std::size_t size = std::size_t(count) * (kind == kCellsLent ? 16 : 2);
        m_blocks.push_back(QByteArray(reinterpret_cast<const char*>(quintptr(at)), qsizetype(size)));
        m_places.push_back(at);
        ++m_held;
    }
    std::size_t held() override { return m_held; }
    bool waitForLent(std::size_t atMost) override
    {
        m_held = std::min(m_held, atMost);
        return true;
    }
    qsizetype blocks() const { return m_blocks.size(); }
    // Block i, when it was lent from at and is size bytes long.
    bool copy(qsizetype i, std::uint64_t at, std::size_t size, void* to) const
    {
        if (i >= m_blocks.size() || m_places[i] != at || std::size_t(m_blocks[i].size()) != size)
            return false;
        if (size > 0)
            std::memcpy(to, m_blocks[i].constData(), size);
        return true;
    }

private:
    static constexpr quint32 kCellsLent = 6;
    QList<QByteArray> m_blocks;
    QList<quint64> m_places;
    std::size_t m_held = 0;
};

class MemorySource : public ByteSource
{
public:
    explicit MemorySource(const QByteArray& bytes, const LendingSink* lender = nullptr)
        : m_bytes(bytes), m_lender(lender)
    {
    }
    bool read(void* data, std::size_t size) override
    {
        if (size > std::size_t(m_bytes.size() - m_at))
            return false;
        if (size > 0) // an empty sheet's cells are at no address
            std::memcpy(data, m_bytes.constData() + m_at, size);
        m_at += qsizetype(size);
        return true;
    }
    bool take(void* data, std::size_t size, std::uint64_t at) override
    {
        return m_lender && m_lender->copy(m_taken++, at, size, data);
    }
    bool atEnd() const { return m_at == m_bytes.size() && (!m_lender || m_taken == m_lender->blocks()); }

private:
    const QByteArray& m_bytes;
    const LendingSink* m_lender;
    qsizetype m_at = 0;
    qsizetype m_taken = 0;
};

// Every sheet read, its cells handed over as a child hands them to the parent,
// whole and, from an .xls workbook, in pieces as they are read, written or lent:
// each table made from what was handed over is the table made from the cells.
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
        SheetBuilder lentPieces;
        bool inPieces = false;
        if constexpr (std::is_same_v<Book, XlsWorkbook>) {
            MemorySink sent;
            SheetBuilder reading;
            reading.handTo(sent);
            if (!book.readSheet(i, reading) || !reading.finish())
                __builtin_trap();
            MemorySource received(sent.bytes());
            if (!pieces.readFrom(received) || !received.atEnd())
                __builtin_trap();
            LendingSink lent;
            SheetBuilder lending;
            lending.handTo(lent);
            if (!book.readSheet(i, lending) || !lending.finish())
                __builtin_trap();
            MemorySource taken(lent.bytes(), &lent);
            if (!lentPieces.readFrom(taken) || !taken.atEnd())
                __builtin_trap();
            inPieces = true;
        }
        platform::WorkbookReader::Table table;
        platform::WorkbookReader::Table handed;
        platform::WorkbookReader::Table streamed;
        platform::WorkbookReader::Table lentStreamed;
        cells.build(table);
        copy.build(handed);
        pieces.build(streamed);
        lentPieces.build(lentStreamed);
        auto same = [&table](const platform::WorkbookReader::Table& other) {
            if (other.columns != table.columns || other.rows.size() != table.rows.size() ||
                other.rows.width() != table.rows.width())
                return false;
            for (std::size_t r = 0; r < table.rows.size() && r < 64; ++r)
                for (int c = 0; c < table.rows.width() && c < 64; ++c)
                    if (other.rows[r].view(c) != table.rows[r].view(c))
                        return false;
            return true;
        };
        if (!same(handed) || (inPieces && (!same(streamed) || !same(lentStreamed))))
            __builtin_trap();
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
