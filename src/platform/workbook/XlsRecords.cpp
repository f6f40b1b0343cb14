#include "platform/workbook/XlsRecords.h"

#include <algorithm>

namespace platform::workbook::xls {

namespace {

// Kinds the reader does not interpret but measures, and those a sheet holds.
enum Other : u16 {
    kCalcCount = 0x000C,
    kCalcMode = 0x000D,
    kPrecision = 0x000E,
    kRefMode = 0x000F,
    kDelta = 0x0010,
    kIteration = 0x0011,
    kProtect = 0x0012,
    kPassword = 0x0013,
    kHeader = 0x0014,
    kFooter = 0x0015,
    kExternCount = 0x0016,
    kExternSheet = 0x0017,
    kWinProtect = 0x0019,
    kVerticalPageBreaks = 0x001A,
    kHorizontalPageBreaks = 0x001B,
    kNote = 0x001C,
    kSelection = 0x001D,
    kExternName = 0x0023,
    kLeftMargin = 0x0026,
    kRightMargin = 0x0027,
    kTopMargin = 0x0028,
    kBottomMargin = 0x0029,
    kPrintHeaders = 0x002A,
    kPrintGridLines = 0x002B,
    kWindow1 = 0x003D,
    kBackup = 0x0040,
    kPane = 0x0041,
    kPls = 0x004D,
    kDCon = 0x0050,
    kDConRef = 0x0051,
    kDConName = 0x0052,
    kDefColWidth = 0x0055,
    kXct = 0x0059,
    kCrn = 0x005A,
    kObj = 0x005D,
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
    kSort = 0x0090,
    kPalette = 0x0092,
    kSync = 0x0097,
    kLpr = 0x0098,
    kStandardWidth = 0x0099,
    kFilterMode = 0x009B,
    kFnGroupCount = 0x009C,
    kAutoFilterInfo = 0x009D,
    kAutoFilter = 0x009E,
    kScl = 0x00A0,
    kSetup = 0x00A1,
    kScenMan = 0x00AE,
    kScenario = 0x00AF,
    kMms = 0x00C1,
    kBookBool = 0x00DA,
    kScenProtect = 0x00DD,
    kInterfaceEnd = 0x00E2,
    kMergedCells = 0x00E5,
    kBitmap = 0x00E9,
    kMsoDrawing = 0x00EC,
    kMsoDrawingSelection = 0x00ED,
    kPhoneticInfo = 0x00EF,
    kExtSst = 0x00FF,
    kTabId = 0x013D,
    kLRng = 0x015F,
    kUsesElfs = 0x0160,
    kDsf = 0x0161,
    kUserSViewBegin = 0x01AA,
    kUserSViewEnd = 0x01AB,
    kQsi = 0x01AD,
    kProt4Rev = 0x01AF,
    kCondFmt = 0x01B0,
    kCf = 0x01B1,
    kDVal = 0x01B2,
    kDConBin = 0x01B5,
    kTxO = 0x01B6,
    kRefreshAll = 0x01B7,
    kHLink = 0x01B8,
    kCodeName = 0x01BA,
    kProt4RevPass = 0x01BC,
    kDv = 0x01BE,
    kExcel9File = 0x01C0,
    kRecalcId = 0x01C1,
    kEntExU2 = 0x01C2,
    kArray = 0x0221,
    kDefaultRowHeight = 0x0225,
    kTable = 0x0236,
    kWindow2 = 0x023E,
    kBigName = 0x0418,
    kContinueBigName = 0x043C,
    kShrFmla = 0x04BC,
};

// A record whose fields after a count of its own (at countAt, of countSize bytes)
// are so many items of itemSize bytes.
bool counted(const Bytes& b, std::size_t head, std::size_t countAt, std::size_t itemSize)
{
    return b.size >= head && b.size - head == std::size_t(b.word(countAt)) * itemSize;
}

// Row, first column, then the cells' fields of cellSize bytes each up to the
// last column, which ends the record.
bool runOfCells(const Bytes& b, std::size_t cellSize)
{
    const std::size_t n = b.size;
    return n >= 6 + cellSize && (n - 6) % cellSize == 0 &&
           std::size_t(b.word(n - 2)) == std::size_t(b.word(2)) + (n - 6) / cellSize - 1;
}

} // namespace

bool fitsItsKind(const RecordView& r, bool biff8)
{
    const Bytes& b = r.body;
    const std::size_t n = b.size;
    switch (r.type) {
    case kBof:
        return n == 8 || n == 16; // BIFF5's and BIFF8's
    case kEof:
    case kInterfaceEnd:
    case kTemplate:
    case kWriteProt:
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
        return n == 16;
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

bool belongsInSheet(const RecordView& r)
{
    switch (r.type) {
    // Cells, and what goes with a formula.
    case kFormula:
    case kBlank:
    case kNumber:
    case kLabel:
    case kBoolErr:
    case kString:
    case kRk:
    case kMulRk:
    case kMulBlank:
    case kRString:
    case kLabelSst:
    case kArray:
    case kShrFmla:
    case kTable:
    case kEntExU2:
    // Rows, columns and their blocks.
    case kIndex:
    case kDimensions:
    case kRow:
    case kDbCell:
    case kDefColWidth:
    case kColInfo:
    case kStandardWidth:
    case kDefaultRowHeight:
    case kGuts:
    case kWsBool:
    // Calculation.
    case kCalcCount:
    case kCalcMode:
    case kRefMode:
    case kDelta:
    case kIteration:
    case kSaveRecalc:
    case kUncalced:
    // Page setup and printing.
    case kPrintHeaders:
    case kPrintGridLines:
    case kGridSet:
    case kHorizontalPageBreaks:
    case kVerticalPageBreaks:
    case kHeader:
    case kFooter:
    case kHCenter:
    case kVCenter:
    case kLeftMargin:
    case kRightMargin:
    case kTopMargin:
    case kBottomMargin:
    case kPls:
    case kSetup:
    case kBitmap:
    case kSync:
    case kLpr:
    // Protection: the window's is written in sheets too, as is the country by one writer.
    case kProtect:
    case kScenProtect:
    case kObjProtect:
    case kPassword:
    case kWinProtect:
    case kCountry:
    // The window, views and selections.
    case kWindow2:
    case kScl:
    case kPane:
    case kSelection:
    case kUserSViewBegin:
    case kUserSViewEnd:
    // Drawings, notes, embedded objects and charts.
    case kMsoDrawing:
    case kMsoDrawingSelection:
    case kObj:
    case kTxO:
    case kNote:
    case kContinue:
    case kBof:
    case kEof:
    // Ranges, links, formats and data of the sheet's own.
    case kMergedCells:
    case kLRng:
    case kHLink:
    case kCondFmt:
    case kCf:
    case kDVal:
    case kDv:
    case kCodeName:
    case kPhoneticInfo:
    case kSort:
    case kFilterMode:
    case kAutoFilterInfo:
    case kAutoFilter:
    case kScenMan:
    case kScenario:
    case kDCon:
    case kDConRef:
    case kDConName:
    case kDConBin:
    case kQsi:
    case kBigName:
    case kContinueBigName:
    // The older workbooks' references to other workbooks, kept in each sheet.
    case kExternCount:
    case kExternSheet:
    case kExternName:
    case kXct:
    case kCrn:
        return true;
    default:
        break;
    }
    // A pivot table's records.
    if ((r.type >= 0x00B0 && r.type <= 0x00B6 && r.type != 0x00B3) || r.type == 0x00C5 ||
        (r.type >= 0x00F0 && r.type <= 0x00FB && r.type != 0x00F3 && r.type != 0x00FA) || r.type == 0x0100 ||
        r.type == 0x0103 || (r.type >= 0x080C && r.type <= 0x0810))
        return true;
    // The later versions' records, which each begin with their own kind so that
    // a reader that does not know them can pass them over.
    return r.type >= 0x0800 && r.type <= 0x08FF && r.body.word(0) == r.type;
}

SheetCourse::Row& SheetCourse::row(u16 number)
{
    if (m_rows.empty())
        m_rows.resize(0x10000);
    return m_rows[number];
}

// The rows whose ROW records came since the last DBCELL: each that says it
// holds cells has had one.
bool SheetCourse::closeBlock()
{
    for (u16 number : m_blockRows) {
        Row& r = m_rows[number];
        r.inBlock = false;
        if (r.holdsCells && !r.met)
            return fail("A row's cells are missing");
    }
    m_blockRows.clear();
    return true;
}

bool SheetCourse::step(const RecordView& r, std::size_t at)
{
    const Bytes& b = r.body;
    if (!belongsInSheet(r))
        return fail("A record of a kind no sheet holds");
    switch (r.type) {
    case kDefaultRowHeight:
        m_defaultHeight = b.word(2) & 0x7FFF;
        break;
    case kRow: {
        // A row with cells from its first column to the one past its last. Rows
        // without cells have ROW records too, for a height or format of their own,
        // and one writer claims column 0 to 1 for them: those may have none.
        const u16 first = b.word(2);
        const u16 last = b.word(4);
        const bool plain = m_defaultHeight == (b.word(6) & 0x7FFF) && (b.dword(12) & 0xF7) == 0;
        Row& s = row(b.word(0));
        s.holdsCells = s.holdsCells || (last > first && !(first == 0 && last == 1) && plain);
        if (!s.inBlock) {
            s.inBlock = true;
            if (m_blockRows.empty())
                m_blockStart = at;
            m_blockRows.push_back(b.word(0));
        }
        break;
    }
    case kBlank:
    case kNumber:
    case kLabel:
    case kBoolErr:
    case kRk:
    case kRString:
    case kLabelSst:
    case kFormula:
    case kMulRk:
    case kMulBlank: {
        Row& s = row(b.word(0));
        s.met = true;
        m_strayCell = m_strayCell || !s.inBlock;
        break;
    }
    case kIndex:
        // Writers put it before the rows; one after them is not held against them.
        if (!m_indexed && m_dbCells == 0) {
            m_indexed = true;
            for (std::size_t i = m_biff8 ? 16 : 12; b.has(i, 4); i += 4)
                m_indexedDbCells.push_back(b.dword(i));
        }
        break;
    case kDbCell: {
        // It says how far back its block's first ROW record begins; every cell
        // since the last one is of a row of the block.
        const u32 back = b.dword(0);
        if (m_blockRows.empty() || back > at || at - back != m_blockStart)
            return fail("A row block does not begin where its DBCELL record says");
        if (m_strayCell)
            return fail("A cell lies outside its row's block");
        if (m_indexed && (m_dbCells >= m_indexedDbCells.size() || m_indexedDbCells[m_dbCells] != at))
            return fail("The sheet's row blocks are not where its index says");
        ++m_dbCells;
        return closeBlock();
    }
    default:
        break;
    }
    return true;
}

bool SheetCourse::finish()
{
    if (!closeBlock())
        return false;
    if (m_strayCell && m_dbCells > 0)
        return fail("A cell lies outside its row's block");
    if (m_indexed && m_dbCells != m_indexedDbCells.size())
        return fail("The sheet's row blocks are not where its index says");
    return true;
}

} // namespace platform::workbook::xls
