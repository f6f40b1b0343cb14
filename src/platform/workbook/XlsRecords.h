#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The records of a legacy workbook stream, read one after another. Every record
// says its own length; a writer may make a record longer than its fields (later
// versions append fields) or write records of its own, so a record the reader
// does not interpret is passed over whatever its kind and length, and one it
// interprets is read by its fields. What is left to tell that the records were
// read out of step is what the stream itself places: its substreams, and the
// records its own pointers find inside another record read.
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
    kFormula4Kind = 0x0406, // BIFF4's, which some writers put in later versions' sheets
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

// Whether a record is as long as its kind and its own counts make it in the
// hands of the writers known; records holding a string are not measured. Only a
// hint: writers append fields and give records lengths of their own.
bool lengthWritersGive(const RecordView& r, bool biff8);

// Whether the format defines records of this kind, in any of its versions:
// writers put records of older versions into newer streams.
bool knownKind(u16 type);

// Follows the records of one worksheet, those of the charts inside it aside, and
// holds them against what the sheet's own pointers place: the offsets its index
// gives of the DBCELL records closing its row blocks, and where each DBCELL says
// its block's first ROW record begins. Writers fill these wrongly, so a pointer
// that misses refuses nothing; a record found where one points, but inside
// another record read, tells that the records were read out of step. So does a
// record of no known kind, or of a kind at a length no writer gives it, that
// holds a cell where its row's cells leave room for one: a cell whose kind was
// damaged, passed over, would be lost.
class SheetCourse
{
public:
    SheetCourse(Bytes stream, bool biff8) : m_stream(stream), m_biff8(biff8) {}

    // A record of the sheet's own, beginning at offset at of the workbook stream;
    // false, with why() set, at the first sign of records read out of step.
    bool step(const RecordView& r, std::size_t at)
    {
        // Nearly every record is a row, or a cell of one value, as long as its
        // fields: none can have taken records in, and all there is to do here
        // is to note it, unless the index places a DBCELL record inside it.
        const std::size_t fields = r.type == kLabelSst || r.type == kRk ? 10
                                   : r.type == kNumber                  ? 14
                                   : r.type == kRow                     ? 16
                                                                        : 0;
        if (fields == 0 || r.body.size != fields ||
            (m_nextIndexed < m_indexedDbCells.size() && m_indexedDbCells[m_nextIndexed] < at + 4 + fields))
            return stepAny(r, at);
        noteStart(at);
        m_afterCell = r.type != kRow;
        if (m_afterCell)
            m_lastCell = u32(r.body.word(0)) << 16 | r.body.word(2);
        return true;
    }
    const char* why() const { return m_why; }

private:
    // Past that many records without a DBCELL record, a sheet's records are not
    // kept to hold a DBCELL against: writers close a block every 32 rows.
    static constexpr std::size_t kMaxBlockRecords = 1 << 16;

    bool stepAny(const RecordView& r, std::size_t at);
    void noteStart(std::size_t at)
    {
        if (m_startsLost)
            return;
        if (m_starts.size() < kMaxBlockRecords) {
            m_starts.push_back(at);
        } else {
            m_starts.clear();
            m_startsLost = true;
        }
    }
    bool fail(const char* why)
    {
        m_why = why;
        return false;
    }
    // Whether a record of that type, and of a length writers give it, begins at offset at.
    bool recordAt(std::size_t at, u16 type) const;
    bool holdsCellAmongCells(const RecordView& r, std::size_t at) const;
    // Whether bytes are whole records of known kinds at lengths writers give them, a cell among them.
    bool takesInCells(Bytes tail) const;

    Bytes m_stream;
    bool m_biff8;
    const char* m_why = "";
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
