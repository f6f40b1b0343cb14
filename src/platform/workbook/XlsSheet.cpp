#include "platform/workbook/Limits.h"
#include "platform/workbook/SheetBuilder.h"
#include "platform/workbook/XlsBook.h"
#include "platform/workbook/XlsOlder.h"
#include "platform/workbook/XlsContinued.h"

#include <cstdint>
#include <cstring>

// A sheet of an .xls workbook, read when asked for: its cells, in the settings
// the globals gave it or, in the older versions, those it gives itself.
namespace platform::workbook {

using namespace xls;

namespace {

// A number as an RK field keeps it: a whole number, or a double's top 30 bits;
// either perhaps in hundredths.
double rk(u32 v)
{
    double d;
    if (v & 0x02) {
        d = double(std::int32_t(v) >> 2);
    } else {
        const u64 bits = u64(v & 0xFFFFFFFC) << 32;
        std::memcpy(&d, &bits, sizeof d);
    }
    return v & 0x01 ? d / 100.0 : d;
}

} // namespace

// The shared strings, found sound by open(), put whole at the start of a
// sheet's text as the table keeps them: each is made once, however many cells
// hold it, and read where it lies in the stream.
bool XlsWorkbook::Impl::putStrings(SheetBuilder& builder)
{
    if (sharedCount > u64(kMaxSharedStrings))
        return fail("The workbook has more shared strings than can be read");
    if (!sharedAt.reserve(std::size_t(sharedCount) + 1))
        return fail("The workbook has more shared strings than can be read");
    sharedChars = 0;
    sharedEnd = 0;
    u64 count = 0;
    for (std::size_t at : sstAt) {
        RecordReader reader(stream, at);
        RecordView r;
        if (!reader.next(r) || !readStrings(r, reader, &builder, count))
            return false;
    }
    // The last string ends where the text goes on.
    return sharedAt.push_back(sharedEnd) || fail("The workbook has more shared strings than can be read");
}

// A number cell's text, made for each cell anew in one buffer.
QStringView XlsWorkbook::Impl::numberCell(double value, FormatKind kind)
{
    if (kind == FormatKind::General)
        numberText(value, number);
    else
        serialText(value, kind, date1904, number);
    return number.view();
}

// The records of the older versions: their settings, given in each sheet, and
// BIFF2's cells, which carry attribute bytes in place of an XF.
template <typename Put> bool XlsWorkbook::Impl::readOlder(const RecordView& r, int row, int column, bool& ok, Put& put)
{
    const Bytes& b = r.body;
    if (!readSetting(r))
        return false;
    switch (r.type) {
    case kFilePass:
        return fail("The workbook is protected by a password");
    case kIxfe2:
        if (!b.has(0, 2))
            return shortRecord();
        ixfe = b.word(0);
        return true;
    case kInteger2:
        if (!b.has(7, 2))
            return fail("A cell runs out of its record");
        ok = put(row, column, numberCell(double(b.word(7)), attributesKind(b)));
        return true;
    case kNumber2:
        if (!b.has(7, 8))
            return fail("A cell runs out of its record");
        ok = put(row, column, numberCell(b.number(7), attributesKind(b)));
        return true;
    case kLabel2: {
        QString text;
        if (!recordText(b, 7, true, text))
            return fail("A cell runs out of its record");
        ok = put(row, column, text);
        return true;
    }
    case kBoolErr2:
        if (!b.has(7, 2))
            return fail("A cell runs out of its record");
        if (b.byte(8) == 0)
            ok = put(row, column, b.byte(7) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        return true;
    default:
        return true;
    }
}

bool XlsWorkbook::Impl::readSheet(int index, SheetBuilder& builder)
{
    if (index < 0 || std::size_t(index) >= sheets.size())
        return fail("No sheet of that name");
    // A sheet begins past the globals, with a worksheet's own BOF: not the
    // globals', nor a chart's inside another sheet. A BIFF4 workbook's were
    // found inside its globals, where its records said.
    const std::size_t position = sheets[std::size_t(index)].position;
    RecordReader reader(stream, position);
    RecordView r;
    if ((!workbook4 && !lone && position < globalsEnd) || !reader.next(r) || !isBof(r.type, version) ||
        r.body.size < 4 || r.body.word(2) != kWorksheetKind)
        return fail("The sheet cannot be found in the workbook");

    if (version <= 4) {
        // Each sheet of the older versions brings its own formats and may
        // bring its own date base and code page: none of another sheet's.
        date1904 = bookDate1904;
        codePage.select(bookCodePage);
        formats.clear();
        olderFormats = 0;
        xfFormats.clear();
        kindsStale = true;
        ixfe = 0;
    } else {
        if (!putStrings(builder))
            return false;
        findKinds();
    }
    auto put = [&](int row, int column, QStringView text) {
        if (builder.add(row, column, text))
            return true;
        error = builder.error();
        return false;
    };
    // However many cells hold a shared string, its text is kept once.
    auto putShared = [&](int row, int column, std::size_t i) {
        if (builder.addKept(row, column, {sharedAt[i], sharedAt[i + 1] - sharedAt[i]}))
            return true;
        error = builder.error();
        return false;
    };
    auto cut = [&] { return fail("A cell runs out of its record"); };
    // Embedded charts bring their own BOF and EOF; their records are not the sheet's.
    int depth = 1;
    bool pending = false; // a formula whose text comes in the next STRING record
    int pendingRow = 0;
    int pendingColumn = 0;
    SheetCourse course(stream, biff8);
    // Held in a local: the compiler would read the field again after every cell
    // put, which may write over it for all it knows.
    const int sheetVersion = version;
    for (std::size_t start = reader.at(); depth > 0 && reader.next(r); start = reader.at()) {
        if (sheetVersion >= 5 && depth == 1 && !course.step(r, start))
            return fail(course.why());
        if (isBof(r.type, sheetVersion)) {
            ++depth;
            continue;
        }
        if (r.type == kEof) {
            --depth;
            continue;
        }
        if (depth > 1)
            continue;
        const Bytes& b = r.body;
        const int row = b.word(0);
        const int column = b.word(2);
        bool ok = true;
        switch (r.type) {
        case kNumber:
            if (!b.has(6, 8))
                return cut();
            ok = put(row, column, numberCell(b.number(6), xfKind(b.word(4))));
            pending = false;
            break;
        case kRk:
            if (!b.has(6, 4))
                return cut();
            ok = put(row, column, numberCell(rk(b.dword(6)), xfKind(b.word(4))));
            pending = false;
            break;
        case kMulRk:
            // Its cells fill it to its last field, the last column, whatever that says.
            if (b.size < 12)
                return cut();
            for (std::size_t at = 4, c = 0; ok && at + 6 < b.size; at += 6, ++c)
                ok = put(row, column + int(c), numberCell(rk(b.dword(at + 2)), xfKind(b.word(at))));
            pending = false;
            break;
        case kLabelSst: {
            if (!b.has(6, 4))
                return cut();
            const u32 i = b.dword(6);
            if (std::size_t(i) + 1 >= sharedAt.size())
                return fail("A cell refers to a shared string the workbook lacks");
            ok = putShared(row, column, i);
            pending = false;
            break;
        }
        case kLabel:
        case kRString: {
            // A text cell; RSTRING's runs of formatting after the text are not read.
            QString text;
            if (!recordText(b, 6, false, text))
                return cut();
            ok = put(row, column, text);
            pending = false;
            break;
        }
        case kBoolErr:
            if (!b.has(6, 2))
                return cut();
            if (b.byte(7) == 0)
                ok = put(row, column, b.byte(6) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            pending = false;
            break;
        case kFormula:
        case kFormula3:
        case kFormula4: {
            // BIFF2's keeps three attribute bytes where the later ones keep the XF.
            const bool attributes = version == 2 && r.type == kFormula;
            const std::size_t at = attributes ? 7 : 6;
            if (!b.has(at, 8))
                return cut();
            pending = false;
            if (b.byte(at + 6) == 0xFF && b.byte(at + 7) == 0xFF) {
                switch (b.byte(at)) {
                case 0: // text, in the STRING record that follows
                    pending = true;
                    pendingRow = row;
                    pendingColumn = column;
                    break;
                case 1:
                    ok = put(row, column, b.byte(at + 2) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                    break;
                default: // an error value or an empty text shows nothing
                    break;
                }
            } else {
                ok = put(row, column, numberCell(b.number(at), attributes ? attributesKind(b) : xfKind(b.word(4))));
            }
            break;
        }
        case kString2:
            if (version > 4)
                break;
            [[fallthrough]];
        case kString:
            if (pending) {
                QString text;
                if (biff8) {
                    ContinuedRecord p;
                    p.add(b);
                    while (reader.peek() == kContinue && reader.next(r))
                        p.add(r.body);
                    bool fine = true;
                    const u16 count = p.word(fine);
                    if (!fine || !p.string8(count, false, text))
                        return fail("A formula's text is damaged");
                } else if (!recordText(b, 0, version == 2, text)) {
                    return fail("A formula's text is damaged");
                }
                ok = put(pendingRow, pendingColumn, text);
            }
            pending = false;
            break;
        default:
            if (version <= 4 && !readOlder(r, row, column, ok, put))
                return false;
            break;
        }
        if (!ok)
            return false;
    }
    // A sheet cut short would be read in part.
    if (depth > 0)
        return fail("The sheet ends before its end record");
    // An end record read out of step ends the sheet early, its later cells lost.
    if (!workbook4 && !endsInStep(reader.at()))
        return fail("The sheet's end record is not where the sheet ends");
    return true;
}

} // namespace platform::workbook
