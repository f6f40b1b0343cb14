#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The records of a legacy workbook stream, read one after another, and what
// tells the reader that it has run out of step with them. Every record says its
// own length, so one wrong length makes every record after it read from shifted
// bytes; those may still look like records, end the sheet early or hide its
// cells. Writers differ in which records they write and in how they fill the
// optional ones, so only what no writer writes is damage: a kind at a length no
// writer gives it, a record of no kind the format defines followed by another
// such, a record that takes in one that the sheet's own pointers place inside it.
namespace platform::workbook::xls {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

// Little-endian fields of a block of bytes, each read only when it lies inside.
struct Bytes
{
    const u8* data = nullptr;
    std::size_t size = 0;

    bool has(std::size_t at, std::size_t n) const { return at <= size && n <= size - at; }
    // Read for every field of every record: kept inline, which the compiler does not always do.
    [[gnu::always_inline]] u8 byte(std::size_t at) const { return has(at, 1) ? data[at] : 0; }
    [[gnu::always_inline]] u16 word(std::size_t at) const { return has(at, 2) ? u16(data[at] | data[at + 1] << 8) : 0; }
    [[gnu::always_inline]] u32 dword(std::size_t at) const
    {
        return has(at, 4) ? u32(data[at]) | u32(data[at + 1]) << 8 | u32(data[at + 2]) << 16 | u32(data[at + 3]) << 24
                          : 0;
    }
    [[gnu::always_inline]] u64 qword(std::size_t at) const { return u64(dword(at)) | u64(dword(at + 4)) << 32; }
    [[gnu::always_inline]] double number(std::size_t at) const
    {
        const u64 bits = qword(at);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    Bytes from(std::size_t at) const { return at <= size ? Bytes{data + at, size - at} : Bytes{data + size, 0}; }
};

enum Record : u16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kMulBlank = 0x00BE,
    kRString = 0x00D6,
    kDbCell = 0x00D7,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kDimensions = 0x0200,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kRow = 0x0208,
    kIndex = 0x020B,
    kRk = 0x027E,
    kFormat = 0x041E,
    kBof = 0x0809,
};

// The kind of a substream, in its BOF record.
constexpr u16 kWorksheetKind = 0x0010;

struct RecordView
{
    u16 type = 0;
    Bytes body;
};

class RecordReader
{
public:
    explicit RecordReader(Bytes stream, std::size_t at = 0) : m_stream(stream), m_at(at) {}

    bool next(RecordView& r)
    {
        if (!m_stream.has(m_at, 4))
            return false;
        r.type = m_stream.word(m_at);
        const u16 length = m_stream.word(m_at + 2);
        if (!m_stream.has(m_at + 4, length))
            return false;
        r.body = Bytes{m_stream.data + m_at + 4, length};
        m_at += 4 + std::size_t(length);
        return true;
    }
    // The type of the record that comes next, 0 at the end.
    u16 peek() const { return m_stream.has(m_at, 4) ? m_stream.word(m_at) : 0; }
    // The record that comes next, left to be read; false when none is whole.
    bool peekRecord(RecordView& r) const { return RecordReader(m_stream, m_at).next(r); }
    // Where the record that comes next begins.
    std::size_t at() const { return m_at; }

private:
    Bytes m_stream;
    std::size_t m_at;
};

// Whether a record is as long as its kind and its own counts make it in any
// writer's hands, whether the reader uses that kind or not; records holding a
// string are measured where it is read. A length that does not fit is damage.
bool fitsItsKind(const RecordView& r, bool biff8);

// Whether the format defines records of this kind, in any of its versions:
// writers put records of older versions into newer streams.
bool knownKind(u16 type);

// Follows the records of one substream (the globals, or a worksheet with the
// charts inside it) and holds each against what follows it: a record of a kind
// no version defines is passed over when the record after it is sound, and a
// second such in a row is bytes read out of step.
class RecordCourse
{
public:
    explicit RecordCourse(bool biff8) : m_biff8(biff8) {}

    // A record just read from reader. Lengths are held against their kinds only
    // where checked says so (not inside a chart).
    bool step(const RecordView& r, const RecordReader& reader, bool checked);
    const char* why() const { return m_why; }

private:
    bool m_biff8;
    const char* m_why = "";
};

// Follows the records of one worksheet, those of the charts inside it aside, and
// uses what the sheet says of itself where it agrees with the records met: the
// offsets its index gives of the DBCELL records closing its row blocks, where
// each DBCELL says its block's first ROW record begins, and the cells each ROW
// record says its row holds. Writers fill these wrongly, so a disagreement alone
// refuses nothing; a record found where they place it, but inside another record
// read, tells that the records were read out of step, and where they agree they
// tell a cell moved out of its row or cells lost. Every record of the sheet's own
// goes through step, in order, then finish after the sheet's end record; either
// is false, with why() set, at the first sign of damage.
class SheetCourse
{
public:
    SheetCourse(Bytes stream, bool biff8) : m_stream(stream), m_biff8(biff8) {}

    // A record of the sheet's own, beginning at offset at of the workbook stream.
    bool step(const RecordView& r, std::size_t at);
    bool finish();
    const char* why() const { return m_why; }

private:
    struct Row
    {
        u16 first = 0; // the span its ROW record gives
        u16 last = 0;
        bool hasRecord = false;
        bool plain = false; // of the default height and no format of its own
        bool inBlock = false;
        int firstCell = -1; // the columns its cells take
        int lastCell = -1;
    };

    bool fail(const char* why)
    {
        m_why = why;
        return false;
    }
    Row& row(u16 number);
    // Whether a record of that type, and of a length it may have, begins at offset at.
    bool recordAt(std::size_t at, u16 type) const;
    // Whether bytes are whole records of known kinds and lengths, one or more.
    bool takesInRecords(Bytes tail) const;
    bool holdsCellAmongCells(const RecordView& r, std::size_t at) const;

    Bytes m_stream;
    bool m_biff8;
    const char* m_why = "";
    int m_defaultHeight = -1;
    std::vector<Row> m_rows; // by row number, once the sheet has a ROW record or a cell
    std::vector<u16> m_blockRows;
    std::size_t m_blockStart = 0; // where its first ROW record begins
    bool m_strayCell = false;     // a cell of a row that has no ROW record in the block
    // Where the records read since the last DBCELL record began, that one included.
    std::vector<std::size_t> m_starts;
    bool m_startsLost = false;
    bool m_indexed = false;
    std::vector<std::size_t> m_indexedDbCells; // in the order of the stream
    std::size_t m_nextIndexed = 0;
    std::size_t m_dbCells = 0; // met so far
    bool m_afterCell = false;  // the record before was a cell
    u32 m_lastCell = 0;        // its row and last column
};

} // namespace platform::workbook::xls
