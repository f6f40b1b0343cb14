/*
 * Builds a small BIFF8 workbook stream in memory and reads it back through XlsWorkbook, with every
 * cell dropped. Records appends each record as a little-endian type and length followed by its
 * body, and the free helpers build the bodies of BOF, XF, cell and number fields. The globals hold
 * a code page, a date format, two XFs, one sheet entry and two shared strings. The worksheet
 * substream then holds one cell of each common kind. The sheet entry's offset is written as zero
 * and patched once the globals' length is known.
 */
#include "platform/workbook/XlsSample.h"

#include "platform/workbook/ByteStream.h"
#include "platform/workbook/SheetBuilder.h"
#include "platform/workbook/XlsWorkbook.h"

#include <QtEndian>

#include <cstdint>
#include <initializer_list>

namespace platform::workbook {

namespace {

class Records
{
public:
    void add(std::uint16_t type, const QByteArray& body)
    {
        word(m_bytes, type);
        // A body must stay under 65536 bytes, since its length is kept in two bytes.
        word(m_bytes, std::uint16_t(body.size()));
        m_bytes += body;
    }
    qsizetype size() const { return m_bytes.size(); }
    QByteArray& bytes() { return m_bytes; }

    static void word(QByteArray& to, std::uint16_t value)
    {
        char b[2];
        qToLittleEndian(value, b);
        to.append(b, 2);
    }
    static void dword(QByteArray& to, std::uint32_t value)
    {
        char b[4];
        qToLittleEndian(value, b);
        to.append(b, 4);
    }
    static QByteArray words(std::initializer_list<std::uint16_t> values)
    {
        QByteArray out;
        for (std::uint16_t v : values)
            word(out, v);
        return out;
    }
    // A text of 8-bit characters, its count in two bytes or one.
    static QByteArray text(const char* latin1, bool shortCount = false)
    {
        const QByteArray chars(latin1);
        QByteArray out;
        if (shortCount)
            out.append(char(chars.size()));
        else
            word(out, std::uint16_t(chars.size()));
        // The flag byte after the count is zero, so the characters take one byte each.
        out.append('\0');
        return out + chars;
    }

private:
    QByteArray m_bytes;
};

QByteArray bof(std::uint16_t kind)
{
    // Four words and two dwords make 16 bytes, the BIFF8 BOF length that lengthWritersGive
    // accepts.
    QByteArray body = Records::words({0x0600, kind, 0x0DBB, 0x07CC});
    Records::dword(body, 0);
    Records::dword(body, 0x0600);
    return body;
}

QByteArray xf(std::uint16_t format)
{
    // Seven words, a dword and a word make 20 bytes, the BIFF8 XF length.
    QByteArray body = Records::words({0, format, 0x0001, 0x0020, 0, 0, 0});
    Records::dword(body, 0);
    Records::word(body, 0x20C0);
    return body;
}

QByteArray cell(std::uint16_t row, std::uint16_t column, std::uint16_t xf)
{
    // Row, column and XF index, the 6 bytes every cell record begins with.
    return Records::words({row, column, xf});
}

QByteArray number(double value)
{
    char b[8];
    qToLittleEndian(value, b);
    return QByteArray(b, 8);
}

// Cells handed over go nowhere.
class Nowhere : public ByteSink
{
public:
    bool write(const void*, std::size_t) override { return true; }
};

} // namespace

QByteArray sampleWorkbook()
{
    enum : std::uint16_t {
        kBof = 0x0809,
        kEof = 0x000A,
        kCodePage = 0x0042,
        kFormat = 0x041E,
        kXf = 0x00E0,
        kSheet = 0x0085,
        kSst = 0x00FC,
        kDimensions = 0x0200,
        kLabelSst = 0x00FD,
        kLabel = 0x0204,
        kNumber = 0x0203,
        kRk = 0x027E,
        kMulRk = 0x00BD,
        kBoolErr = 0x0205,
        kFormula = 0x0006,
        kString = 0x0207
    };
    Records r;
    r.add(kBof, bof(0x0005));
    r.add(kCodePage, Records::words({1200}));
    r.add(kFormat, Records::words({164}) + Records::text("yyyy-mm-dd"));
    r.add(kXf, xf(0));
    r.add(kXf, xf(164));
    // The position is the body's first dword, past the record's 4-byte header.
    const qsizetype sheetAt = r.size() + 4; // where the sheet's position is written
    QByteArray sheet;
    Records::dword(sheet, 0);
    sheet += Records::words({0x0000}) + Records::text("Data", true);
    r.add(kSheet, sheet);
    QByteArray strings;
    Records::dword(strings, 2);
    Records::dword(strings, 2);
    r.add(kSst, strings + Records::text("NIS") + Records::text("Nama"));
    r.add(kEof, {});

    const auto sheetBegins = std::uint32_t(r.size());
    qToLittleEndian(sheetBegins, r.bytes().data() + sheetAt);
    r.add(kBof, bof(0x0010));
    QByteArray dimensions;
    Records::dword(dimensions, 0);
    Records::dword(dimensions, 2);
    // Rows 0 to 2 as dwords, then columns and a reserved word, 14 bytes in all.
    r.add(kDimensions, dimensions + Records::words({0, 7, 0}));
    QByteArray shared;
    for (std::uint16_t c = 0; c < 2; ++c) {
        shared = cell(0, c, 0);
        Records::dword(shared, c);
        r.add(kLabelSst, shared);
    }
    r.add(kLabel, cell(0, 2, 0) + Records::text("Tanggal"));
    r.add(kNumber, cell(1, 0, 0) + number(4512.5));
    r.add(kNumber, cell(1, 1, 1) + number(40000));
    QByteArray rk = cell(1, 2, 0);
    // Bit 1 marks a whole number and bit 0 is clear, so rk() reads 4938 back as 1234, not divided
    // by 100.
    Records::dword(rk, (1234u << 2) | 0x2);
    r.add(kRk, rk);
    QByteArray run = Records::words({1, 3});
    for (std::uint32_t v : {7u, 8u}) {
        Records::word(run, 0);
        Records::dword(run, (v << 2) | 0x2);
    }
    Records::word(run, 4);
    // Row 1, first column 3, two 6-byte cells, last column 4: 18 bytes, and (18 - 6) % 6 == 0.
    r.add(kMulRk, run);
    r.add(kBoolErr, cell(1, 5, 0) + QByteArray("\x01\x00", 2));
    // A second byte of 1 marks an error, for which the reader puts nothing.
    r.add(kBoolErr, cell(1, 6, 0) + QByteArray("\x07\x01", 2));
    // A formula whose text comes in the record after it.
    QByteArray formula = cell(1, 7, 0) + QByteArray("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8) + Records::words({0});
    Records::dword(formula, 0);
    // With byte 6 at 0 and bytes 12 and 13 at 0xFF, the reader waits for the STRING record; the
    // body is 25 bytes, holding 3 token bytes.
    r.add(kFormula, formula + Records::words({3}) + QByteArray("\x1E\x01\x00", 3));
    r.add(kString, Records::text("Lulus"));
    r.add(kEof, {});
    return r.bytes();
}

void readSample()
{
    XlsWorkbook book;
    if (!book.open(sampleWorkbook()))
        return;
    for (int i = 0; i < int(book.sheetNames().size()); ++i) {
        Nowhere sink;
        SheetBuilder cells;
        cells.handTo(sink);
        // finish() runs only for a sheet read whole.
        if (book.readSheet(i, cells))
            cells.finish();
    }
}

} // namespace platform::workbook
