#include "platform/workbook/CompoundFile.h"
#include "platform/workbook/Limits.h"
#include "platform/workbook/SheetBuilder.h"
#include "platform/workbook/XlsBook.h"
#include "platform/workbook/XlsDecrypt.h"
#include "platform/workbook/XlsOlder.h"
#include "platform/workbook/XlsContinued.h"

#include <QSet>

#include <algorithm>
#include <utility>

// Opening an .xls workbook: its globals, read whole here, with the settings
// they give every sheet, the list of its sheets and its shared strings checked.
namespace platform::workbook {

using namespace xls;

// The shared strings of an SST record and its CONTINUE records, and with into,
// their texts put at the end of its text one after another. The count the
// record gives is a hint: as many strings as it says are read while bytes are
// left, and bytes left after them are passed over. A string that runs out of
// the records is damage. The strings read are counted into count.
bool XlsWorkbook::Impl::readStrings(const RecordView& sst, RecordReader& reader, SheetBuilder* into, u64& count)
{
    if (sst.body.size < 8)
        return shortRecord();
    ContinuedRecord p;
    p.add(sst.body.from(8));
    RecordView more;
    while (reader.peek() == kContinue && reader.next(more))
        p.add(more.body);
    const u32 claimed = sst.body.dword(4);
    std::int64_t& chars = sharedChars;
    auto another = [&] {
        return count < u64(kMaxSharedStrings) || fail("The workbook has more shared strings than can be read");
    };
    // Room for a string's characters at the end of into's text, noted as the next shared string's.
    auto room = [&](std::size_t length, QChar*& text) {
        SheetBuilder::Kept kept;
        text = into->textRoom(length, kept);
        if (!text) {
            error = into->error();
            return false;
        }
        if (!sharedAt.push_back(kept.offset))
            return fail("The workbook has more shared strings than can be read");
        sharedEnd = kept.offset + u32(length);
        return true;
    };
    auto counted = [&](std::size_t length) {
        if (chars + std::int64_t(length) > kMaxTextChars)
            return fail("The workbook has more shared strings than can be read");
        chars += std::int64_t(length);
        ++count;
        return true;
    };
    bool failed = false;
    auto take = [&](std::size_t length, bool wide, const u8* from) {
        QChar* text = nullptr;
        failed = !another() || (into && !room(length, text));
        if (text)
            ContinuedRecord::put(from, length, wide, text);
        failed = failed || !counted(length);
        return !failed;
    };
    for (u32 i = 0; i < claimed && !p.atEnd(); ++i) {
        // Most strings in one run where their part holds them whole; the one it stops at is read here.
        i += u32(p.wholeStrings(claimed - i, take));
        if (failed)
            return false;
        if (i >= claimed || p.atEnd())
            break;
        if (!another())
            return false;
        bool ok = true;
        const u16 length = p.word(ok);
        QChar* text = nullptr;
        if (ok && into && !room(length, text))
            return false;
        if (!ok || !p.sharedText(length, text))
            return fail("The workbook's shared strings are damaged");
        if (!counted(length))
            return false;
    }
    return true;
}

bool XlsWorkbook::Impl::open(const QByteArray& bytes)
{
    file = bytes;
    if (bytes.startsWith(QByteArrayView("\xD0\xCF\x11\xE0", 4))) {
        CompoundFile cf;
        if (!cf.open(bytes) || !cf.workbookStream(stream, copied)) {
            error = cf.error();
            return false;
        }
    } else {
        // Excel 2 to 4 wrote a worksheet or workbook as the stream alone.
        stream = Bytes{reinterpret_cast<const u8*>(file.constData()), std::size_t(file.size())};
    }
    RecordReader reader(stream);
    RecordView r;
    if (!reader.next(r) || !anyBof(r.type))
        return fail("The workbook stream does not begin as a workbook");
    version = bofVersion(r);
    if (version == 0)
        return fail("The workbook is of a version that cannot be read");
    if (r.body.size < 4)
        return shortRecord();
    biff8 = version == 8;
    if (version <= 4) {
        const u16 kind = r.body.word(2);
        if (kind == kWorksheetKind)
            return openLone(reader);
        if (version != 4 || kind != kWorkbook4Kind)
            return fail("The workbook holds no worksheet that can be read");
        workbook4 = true;
    }

    bool ended = false;
    bool decrypted = false;
    int depth = 0; // inside a BIFF4 workbook's sheet
    while (!ended && reader.next(r)) {
        if (workbook4 && (depth > 0 || isBof(r.type, version))) {
            depth += isBof(r.type, version) ? 1 : r.type == kEof ? -1 : 0;
            continue;
        }
        if (!readSetting(r))
            return false;
        switch (r.type) {
        case kEof:
            ended = true;
            break;
        case kFilePass: {
            // Encrypted with the default password: the rest is read from a decrypted copy.
            // Excel 2 to 4 encrypted otherwise, and are not read.
            if (version < 5)
                return fail("The workbook is protected by a password");
            QByteArray plain;
            const char* why = nullptr;
            if (decrypted || !decryptWorkbook(stream, reader.at(), r.body, biff8, plain, why))
                return fail(decrypted ? "The workbook is encrypted twice" : why);
            decrypted = true;
            copied = std::move(plain);
            file = QByteArray();
            stream = Bytes{reinterpret_cast<const u8*>(copied.constData()), std::size_t(copied.size())};
            reader = RecordReader(stream, reader.at());
            break;
        }
        case kBoundSheet: {
            // A BIFF4 workbook's holds the name alone; its sheets come with SHEETHDR records.
            if (workbook4)
                break;
            Sheet sheet{{}, r.body.dword(0), r.body.byte(5) == 0};
            if (!r.body.has(0, 6))
                return shortRecord();
            if (!namedAt(r, 6, sheet))
                return false;
            sheets.push_back(std::move(sheet));
            break;
        }
        case kSheetHeader4: {
            if (!workbook4)
                break;
            RecordView next;
            if (!reader.peekRecord(next) || !isBof(next.type, version) || next.body.size < 4)
                return fail("The sheet cannot be found in the workbook");
            Sheet sheet{{}, u32(reader.at()), next.body.word(2) == kWorksheetKind};
            if (!namedAt(r, 4, sheet))
                return false;
            sheets.push_back(std::move(sheet));
            break;
        }
        case kSst:
            // Only checked here: they are noted when a sheet is read.
            if (!biff8)
                break;
            sstAt.push_back(reader.at() - 4 - r.body.size);
            if (!readStrings(r, reader, nullptr, sharedCount))
                return false;
            break;
        default:
            break;
        }
    }
    // Globals cut short may lack sheets or strings.
    if (!ended)
        return fail("The workbook's globals end before their end record");
    globalsEnd = reader.at();
    bookDate1904 = date1904;
    bookCodePage = codePage.id();
    if (!workbook4 && !endsInStep(globalsEnd))
        return fail("The workbook's globals end where no sheet begins");
    // Writers list their sheets and write them in that order: globals read out
    // of step lose the records that list them.
    const bool sheetFollows = stream.has(globalsEnd, 4) && anyBof(stream.word(globalsEnd));
    if (!workbook4 && sheetFollows &&
        std::none_of(sheets.begin(), sheets.end(), [&](const Sheet& s) { return s.position == globalsEnd; }))
        return fail("The workbook's globals do not list the sheet that follows them");
    // The names in the code page the globals gave, wherever they gave it.
    QSet<QString> names; // as spreadsheet programs compare them, letter case aside
    QHash<QString, int> nextNumber;
    std::vector<Sheet> worksheets;
    for (Sheet& sheet : sheets) {
        if (!biff8)
            sheet.name = eightBit(sheet.nameAt, sheet.nameBytes);
        // A sheet's name is how the import asks for it. Writers that lose the
        // letters a code page lacks give two sheets one name: the later one
        // is named as spreadsheet programs show it, with a number after it.
        const QString folded = sheet.name.toCaseFolded();
        if (names.contains(folded)) {
            int& n = nextNumber[folded]; // the number given last to this name, 0 at first
            QString other;
            do {
                n = std::max(n, 1) + 1;
                other = sheet.name + QLatin1Char('_') + QString::number(n);
            } while (names.contains(other.toCaseFolded()));
            sheet.name = other;
        }
        names.insert(sheet.name.toCaseFolded());
        // Worksheets only: charts and macro sheets hold no table.
        if (!sheet.worksheet)
            continue;
        if (worksheets.size() >= std::size_t(kMaxSheets))
            return fail("The workbook has more sheets than can be read");
        worksheets.push_back(std::move(sheet));
    }
    sheets = std::move(worksheets);
    return true;
}

// A sheet's name, in a record from at: its count of one byte, then its text.
bool XlsWorkbook::Impl::namedAt(const RecordView& r, std::size_t at, Sheet& sheet)
{
    if (biff8)
        return recordText(r.body, at, true, sheet.name) || shortRecord();
    sheet.nameBytes = r.body.byte(at);
    sheet.nameAt = std::size_t(r.body.data - stream.data) + at + 1;
    return r.body.has(at + 1, sheet.nameBytes) || shortRecord();
}

// A worksheet of Excel 2 to 4 alone in its stream, its settings among its
// records: listed under the name spreadsheet programs give it, and read
// through to its end here, so that a file cut short or locked is refused as
// it is opened.
bool XlsWorkbook::Impl::openLone(RecordReader& reader)
{
    lone = true;
    RecordView r;
    int depth = 1;
    while (depth > 0 && reader.next(r)) {
        if (r.type == kFilePass)
            return fail("The workbook is protected by a password");
        depth += isBof(r.type, version) ? 1 : r.type == kEof ? -1 : 0;
    }
    if (depth > 0)
        return fail("The sheet ends before its end record");
    sheets.push_back({QStringLiteral("Sheet1")});
    return true;
}

} // namespace platform::workbook
