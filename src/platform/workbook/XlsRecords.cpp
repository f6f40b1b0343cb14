#include "platform/workbook/XlsRecords.h"

#include <algorithm>
#include <array>

namespace platform::workbook::xls {

namespace {

// Kinds the reader does not interpret but measures.
enum Other : u16 {
    kBiff2Dimensions = 0x0000,
    kCalcCount = 0x000C,
    kCalcMode = 0x000D,
    kPrecision = 0x000E,
    kRefMode = 0x000F,
    kDelta = 0x0010,
    kIteration = 0x0011,
    kProtect = 0x0012,
    kPassword = 0x0013,
    kWinProtect = 0x0019,
    kVerticalPageBreaks = 0x001A,
    kHorizontalPageBreaks = 0x001B,
    kSelection = 0x001D,
    kLeftMargin = 0x0026,
    kRightMargin = 0x0027,
    kTopMargin = 0x0028,
    kBottomMargin = 0x0029,
    kPrintHeaders = 0x002A,
    kPrintGridLines = 0x002B,
    kWindow1 = 0x003D,
    kBackup = 0x0040,
    kPane = 0x0041,
    kDefColWidth = 0x0055,
    kUncalced = 0x005E,
    kSaveRecalc = 0x005F,
    kTemplate = 0x0060,
    kObjProtect = 0x0063,
    kColInfo = 0x007D,
    kGuts = 0x0080,
    kWsBool = 0x0081,
    kGridSet = 0x0082,
    kHCenter = 0x0083,
    kVCenter = 0x0084,
    kWriteProt = 0x0086,
    kCountry = 0x008C,
    kHideObj = 0x008D,
    kPalette = 0x0092,
    kStandardWidth = 0x0099,
    kFilterMode = 0x009B,
    kFnGroupCount = 0x009C,
    kAutoFilterInfo = 0x009D,
    kScl = 0x00A0,
    kSetup = 0x00A1,
    kMms = 0x00C1,
    kBookBool = 0x00DA,
    kScenProtect = 0x00DD,
    kInterfaceEnd = 0x00E2,
    kMergedCells = 0x00E5,
    kExtSst = 0x00FF,
    kTabId = 0x013D,
    kUsesElfs = 0x0160,
    kDsf = 0x0161,
    kProt4Rev = 0x01AF,
    kDVal = 0x01B2,
    kRefreshAll = 0x01B7,
    kProt4RevPass = 0x01BC,
    kExcel9File = 0x01C0,
    kRecalcId = 0x01C1,
    kDefaultRowHeight = 0x0225,
    kTable = 0x0236,
    kWindow2 = 0x023E,
};

// A record whose fields after a count of its own (at countAt, of countSize bytes)
// are so many items of itemSize bytes.
bool counted(const Bytes& b, std::size_t head, std::size_t countAt, std::size_t itemSize)
{
    return b.size >= head && b.size - head == std::size_t(b.word(countAt)) * itemSize;
}

// Row, first column, then the cells' fields of cellSize bytes each, then the last
// column. Its value is not held against the count: a writer that misplaces it
// still gives the record a length its cells fill.
bool runOfCells(const Bytes& b, std::size_t cellSize)
{
    const std::size_t n = b.size;
    return n >= 6 + cellSize && (n - 6) % cellSize == 0;
}

} // namespace

bool lengthWritersGive(const RecordView& r, bool biff8)
{
    const Bytes& b = r.body;
    const std::size_t n = b.size;
    switch (r.type) {
    case kBof:
        return n == 8 || n == 16; // BIFF5's and BIFF8's
    case kBiff2Dimensions:
        return n == 8 || n == 10; // BIFF2's, and as later versions lay it out
    case kWriteProt:
        return n == 0 || n == 2; // one writer gives it a word
    case kEof:
    case kInterfaceEnd:
    case kTemplate:
    case kFilterMode:
    case kExcel9File:
        return n == 0;
    case kDateMode:
    case kCalcCount:
    case kCalcMode:
    case kPrecision:
    case kRefMode:
    case kIteration:
    case kUncalced:
    case kSaveRecalc:
    case kProtect:
    case kPassword:
    case kWinProtect:
    case kObjProtect:
    case kScenProtect:
    case kPrintHeaders:
    case kPrintGridLines:
    case kGridSet:
    case kHCenter:
    case kVCenter:
    case kWsBool:
    case kDefColWidth:
    case kStandardWidth:
    case kCodePage:
    case kBackup:
    case kHideObj:
    case kBookBool:
    case kFnGroupCount:
    case kAutoFilterInfo:
    case kMms:
    case kUsesElfs:
    case kDsf:
    case kProt4Rev:
    case kProt4RevPass:
    case kRefreshAll:
        return n == 2;
    case kCountry:
    case kScl:
    case kDefaultRowHeight:
        return n == 4;
    case kDelta:
    case kLeftMargin:
    case kRightMargin:
    case kTopMargin:
    case kBottomMargin:
    case kGuts:
    case kRecalcId:
        return n == 8;
    case kPane:
        return n == 10 || n == 9; // its last byte is unused, and older writers leave it out
    case kWindow1:
        return n == 18;
    case kWindow2:
        // BIFF8's, without its zoom fields or the reserved ones after them, as writers differ.
        return biff8 ? n == 18 || n == 14 || n == 10 : n == 10;
    case kSetup:
        return n == 34;
    case kDVal:
        return n == 18;
    case kTable:
        return n == 16 || n == 18; // a reserved word after it, as one writer has it
    case kRow:
        return n == 16;
    case kDimensions:
        return biff8 ? n == 14 || n == 16 : n == 10; // one writer adds two bytes to BIFF8's
    case kColInfo:
        return n >= 10 && n <= 12; // its last field is unused: writers leave it out in part or whole
    case kIndex:
        // Its head (rows as 32-bit numbers in BIFF8), then the offset of each DBCELL.
        return n >= (biff8 ? 16u : 12u) && (n - (biff8 ? 16 : 12)) % 4 == 0;
    case kDbCell:
        return n >= 4 && n % 2 == 0;
    case kSelection:
        return n >= 9 && n - 9 == std::size_t(b.word(7)) * 6;
    case kVerticalPageBreaks:
    case kHorizontalPageBreaks:
        return counted(b, 2, 0, biff8 ? 6 : 2);
    case kMergedCells:
        return counted(b, 2, 0, 8);
    case kPalette:
        return counted(b, 2, 0, 4);
    case kTabId:
        return n % 2 == 0;
    case kExtSst:
        return n >= 2 && (n - 2) % 8 == 0;
    case kXf:
        return n == (biff8 ? 20u : 16u);
    case kSst:
        return n >= 8;
    case kBlank:
        return n == 6;
    case kNumber:
        return n == 14;
    case kRk:
    case kLabelSst:
        return n == 10;
    case kBoolErr:
        return n == 8 || n == 9; // as one spreadsheet program writes it, a byte more
    case kMulRk:
        return runOfCells(b, 6);
    case kMulBlank:
        return runOfCells(b, 2);
    case kFormula:
        // The cell, its value, its flags, then the formula's tokens, which data of their own may follow.
        return n >= 22 && std::size_t(b.word(20)) <= n - 22;
    default:
        return true;
    }
}

namespace {

// The kinds defined one by one, in order.
constexpr u16 kOtherKinds[] = {
    0x002F, 0x0031, 0x0032, 0x0033, 0x0034, 0x0036, 0x0037, 0x003C, 0x003D, 0x003E, 0x0040, 0x0041, 0x0042,
    0x0043, 0x0044, 0x0045, 0x004D, 0x0050, 0x0051, 0x0052, 0x0055, 0x0056, 0x0059, 0x005A, 0x005B, 0x005C,
    0x005D, 0x005E, 0x005F, 0x0060, 0x0061, 0x0063, 0x007D, 0x007E, 0x007F, 0x00A9, 0x00AB, 0x00AE, 0x00AF,
    0x0122, 0x0137, 0x0138, 0x013B, 0x013D, 0x0140, 0x014D, 0x015F, 0x0160, 0x0161, 0x0162, 0x0196, 0x0197,
    0x0200, 0x0201, 0x0202, 0x0203, 0x0204, 0x0205, 0x0206, 0x0207, 0x0208, 0x0209, 0x020B, 0x0218, 0x0221,
    0x0223, 0x0225, 0x0231, 0x0236, 0x023E, 0x0243, 0x027E, 0x0293, 0x0406, 0x0409, 0x041E, 0x0443, 0x04BC};

// Cells, rows and settings of every version from BIFF2 on, the globals,
// drawings, pivot tables and revisions, then the later versions' records and
// those of charts, each run from its first kind to its last. Gaps are kinds no
// version defines.
constexpr u16 kKindRuns[][2] = {{0x0000, 0x002B}, {0x0080, 0x00A1}, {0x00B0, 0x00B9}, {0x00BC, 0x00E5},
                                {0x00E9, 0x0103}, {0x01A5, 0x01C2}, {0x0800, 0x08FF}, {0x1000, 0x10FF}};

// Every kind looked up in a table made at build time: the reader asks for each
// record read, a few times over.
struct KindTable
{
    std::array<u64, 1024> bits{};
    constexpr void add(u32 type) { bits[type >> 6] |= u64(1) << (type & 63); }
    constexpr KindTable()
    {
        for (const auto& run : kKindRuns)
            for (u32 type = run[0]; type <= run[1]; ++type)
                add(type);
        for (u16 type : kOtherKinds)
            add(type);
    }
};
constexpr KindTable kKinds;

} // namespace

bool knownKind(u16 type)
{
    return (kKinds.bits[type >> 6] >> (type & 63)) & 1;
}

namespace {

// Records taken in from where the bytes begin that a record's length put out of
// step: within the first few bytes of the one that takes them in.
constexpr std::size_t kTakenInFrom = 20;
constexpr std::size_t kTakenInWithin = 64;

bool isCell(u16 type)
{
    switch (type) {
    case kBlank:
    case kNumber:
    case kLabel:
    case kBoolErr:
    case kRk:
    case kRString:
    case kLabelSst:
    case kFormula:
    case kFormula4Kind:
    case 0x0206: // BIFF3's
    case kMulRk:
    case kMulBlank:
        return true;
    default:
        return false;
    }
}

// The bytes a cell's fields take, its value's included.
std::size_t cellBytes(u16 type)
{
    switch (type) {
    case kBlank:
        return 6;
    case kMulBlank:
    case kBoolErr:
    case kLabel:
    case kRString:
        return 8;
    case kRk:
    case kLabelSst:
        return 10;
    case kMulRk:
        return 12;
    case kNumber:
        return 14;
    default: // the formulas
        return 20;
    }
}

} // namespace

bool SheetCourse::takesInCells(Bytes tail) const
{
    if (tail.size < 4)
        return false;
    RecordReader reader(tail);
    RecordView r;
    bool cell = false;
    while (reader.next(r)) {
        if (!knownKind(r.type) || !lengthWritersGive(r, m_biff8) || (isCell(r.type) && r.body.size < cellBytes(r.type)))
            return false;
        cell = cell || isCell(r.type);
    }
    return cell && reader.at() == tail.size;
}

// A cell record whose kind was damaged would be passed over, its cell lost. A
// record of no known kind among a row's cells that begins with that row and a
// column between the cells before and after it is such a cell: a writer's own
// records do not stand there.
bool SheetCourse::holdsCellAmongCells(const RecordView& r, std::size_t at) const
{
    if (r.body.size < 6)
        return false;
    const u16 row = r.body.word(0);
    const u32 key = u32(row) << 16 | r.body.word(2);
    const bool afterPrevious = m_afterCell && (m_lastCell >> 16) == row && m_lastCell < key;
    const std::size_t next = at + 4 + r.body.size;
    const bool beforeCell = m_stream.has(next, 8) && isCell(m_stream.word(next));
    const u32 nextKey = u32(m_stream.word(next + 4)) << 16 | m_stream.word(next + 6);
    const bool beforeNext = beforeCell && (nextKey >> 16) == row && key < nextKey;
    if (m_afterCell && beforeCell)
        return (afterPrevious || beforeNext) && m_lastCell < key && key < nextKey;
    return afterPrevious || beforeNext;
}

bool SheetCourse::recordAt(std::size_t at, u16 type) const
{
    if (!m_stream.has(at, 4) || m_stream.word(at) != type)
        return false;
    const std::size_t n = m_stream.word(at + 2);
    if (!m_stream.has(at + 4, n))
        return false;
    return type == kRow ? n == 16 : n >= 4 && n % 2 == 0;
}

bool SheetCourse::stepAny(const RecordView& r, std::size_t at)
{
    const Bytes& b = r.body;
    noteStart(at);
    // A DBCELL record that the index places inside this record, found there: the
    // record is longer than it is, and the records after it were read out of step.
    const std::size_t end = at + 4 + b.size;
    while (m_nextIndexed < m_indexedDbCells.size() && m_indexedDbCells[m_nextIndexed] < end) {
        const std::size_t target = m_indexedDbCells[m_nextIndexed++];
        if (target > at && recordAt(target, kDbCell))
            return fail("A record takes in the DBCELL record the sheet's index places inside it");
    }
    // A writer's own record, or one of the format's at a length writers give it,
    // may stand anywhere; a cell whose kind was damaged keeps its cell's length.
    if ((!knownKind(r.type) || (!isCell(r.type) && !lengthWritersGive(r, m_biff8))) && holdsCellAmongCells(r, at))
        return fail("A record of another kind holds a cell where the row's cells leave room for it");
    // Bytes past the fields of a row or a cell that are whole records in step,
    // a cell among them: the records after it, taken in by a length too long. A
    // writer appends fields, not records.
    const std::size_t fields = r.type == kFormula && b.size >= 22     ? 22 + std::size_t(b.word(20))
                               : r.type == kRow                       ? 16
                               : r.type == kNumber                    ? 14
                               : r.type == kRk || r.type == kLabelSst ? 10
                                                                      : 0;
    if (fields > 0 && fields < b.size && takesInCells(b.from(fields)))
        return fail("A record takes in the cells after it");
    // A length made wrong, in a record passed over, has the records after it
    // read out of step until one of them ends where a record read in step does:
    // those it took in are whole records from a few bytes into it on.
    if (fields == 0 && !isCell(r.type) && b.size >= kTakenInFrom)
        for (std::size_t from = 0; from <= kTakenInWithin; ++from)
            if (takesInCells(b.from(from)))
                return fail("A record takes in the cells after it");
    const bool cell = isCell(r.type);
    m_afterCell = cell;
    if (cell) {
        const int first = b.word(2);
        const int runBytes = b.size >= 6 ? int(b.size - 6) : 0;
        const int last = r.type == kMulRk      ? first + runBytes / 6 - 1
                         : r.type == kMulBlank ? first + runBytes / 2 - 1
                                               : first;
        m_lastCell = u32(b.word(0)) << 16 | u32(std::max(first, last));
        return true;
    }
    switch (r.type) {
    case kIndex:
        // Writers put it before the rows; one after them is not held against them.
        if (!m_indexed && m_dbCells == 0) {
            m_indexed = true;
            for (std::size_t i = m_biff8 ? 16 : 12; b.has(i, 4); i += 4)
                if (b.dword(i) > at)
                    m_indexedDbCells.push_back(b.dword(i));
            std::sort(m_indexedDbCells.begin(), m_indexedDbCells.end());
        }
        break;
    case kDbCell: {
        // It says how far back its block's first ROW record begins. Where that is
        // inside a record read, and a ROW record is found there, that record took
        // it in.
        const u32 back = b.dword(0);
        const std::size_t target = back <= at ? at - back : at;
        if (!m_startsLost && !m_starts.empty() && target >= m_starts.front() && target < at &&
            !std::binary_search(m_starts.begin(), m_starts.end(), target) && recordAt(target, kRow))
            return fail("A record takes in the ROW record a DBCELL record places inside it");
        m_starts.assign(1, at);
        m_startsLost = false;
        ++m_dbCells;
        break;
    }
    default:
        break;
    }
    return true;
}

} // namespace platform::workbook::xls
