#include "platform/workbook/XlsWorkbook.h"

#include "platform/workbook/CellText.h"
#include "platform/workbook/CodePage.h"
#include "platform/workbook/CompoundFile.h"
#include "platform/workbook/LargePages.h"
#include "platform/workbook/Limits.h"
#include "platform/workbook/SheetBuilder.h"
#include "platform/workbook/XlsDecrypt.h"
#include "platform/workbook/XlsOlder.h"
#include "platform/workbook/XlsRecords.h"

#include <QHash>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace platform::workbook {

using namespace xls;

namespace {

// ---- Records of the workbook stream -----------------------------------------------

// A record's body and the CONTINUE records after it, read as one run of bytes,
// where a string's characters that cross into the next piece start it with a
// byte of their own telling their width.
class Pieces
{
public:
    void add(Bytes b) { m_pieces.push_back(b); }
    std::size_t size() const
    {
        std::size_t n = 0;
        for (const Bytes& p : m_pieces)
            n += p.size;
        return n;
    }

    bool bytes(void* out, std::size_t n)
    {
        auto* o = static_cast<u8*>(out);
        while (n > 0) {
            if (!nextIfEmpty())
                return false;
            const Bytes& p = m_pieces[m_piece];
            const std::size_t take = std::min(n, p.size - m_at);
            std::memcpy(o, p.data + m_at, take);
            o += take;
            m_at += take;
            n -= take;
        }
        return true;
    }
    bool skip(std::size_t n)
    {
        while (n > 0) {
            if (!nextIfEmpty())
                return false;
            const std::size_t take = std::min(n, m_pieces[m_piece].size - m_at);
            m_at += take;
            n -= take;
        }
        return true;
    }
    u16 word(bool& ok)
    {
        if (ok && m_piece < m_pieces.size() && m_pieces[m_piece].has(m_at, 2)) {
            m_at += 2;
            return m_pieces[m_piece].word(m_at - 2);
        }
        u8 b[2] = {0, 0};
        ok = ok && bytes(b, 2);
        return u16(b[0] | b[1] << 8);
    }

    // A BIFF8 string whose character count has been read, its option byte next.
    bool string8(std::size_t count, bool extras, QString& out)
    {
        u8 flags = 0;
        std::size_t tail = 0;
        if (!head(extras, flags, tail))
            return false;
        out.resize(qsizetype(count));
        return characters(count, flags & 0x01, out.data()) && skip(tail);
    }

    // The same for a shared string, its characters read into out, or passed over without out.
    bool sharedText(std::size_t count, QChar* out)
    {
        u8 flags = 0;
        std::size_t tail = 0;
        return head(true, flags, tail) && characters(count, flags & 0x01, out) && skip(tail);
    }

    // Every byte of every piece read.
    bool atEnd() { return !nextIfEmpty(); }

private:
    bool nextIfEmpty()
    {
        while (m_piece < m_pieces.size() && m_at == m_pieces[m_piece].size) {
            ++m_piece;
            m_at = 0;
        }
        return m_piece < m_pieces.size();
    }

    // A string's option byte, and with extras the bytes of its formatting runs
    // and phonetic text that follow its characters.
    bool head(bool extras, u8& flags, std::size_t& tail)
    {
        if (m_piece < m_pieces.size() && m_at < m_pieces[m_piece].size)
            flags = m_pieces[m_piece].data[m_at++];
        else if (!bytes(&flags, 1))
            return false;
        bool ok = true;
        std::size_t runs = 0;
        u32 ext = 0;
        if (extras && (flags & 0x08))
            runs = word(ok);
        if (extras && (flags & 0x04)) {
            u8 b[4];
            ok = ok && bytes(b, 4);
            ext = u32(b[0]) | u32(b[1]) << 8 | u32(b[2]) << 16 | u32(b[3]) << 24;
        }
        tail = runs * 4 + ext;
        return ok;
    }

    // The characters, as wide as the option byte said, into o when given; where
    // they go on in the next piece, that piece says their width anew.
    bool characters(std::size_t count, bool wide, QChar* o)
    {
        std::size_t left = count;
        while (left > 0) {
            // A piece may hold its option byte alone: the characters go on in the next.
            if (m_piece < m_pieces.size() && m_at == m_pieces[m_piece].size) {
                if (++m_piece >= m_pieces.size())
                    return false;
                m_at = 0;
                u8 f = 0;
                if (!bytes(&f, 1))
                    return false;
                wide = f & 0x01;
                continue;
            }
            if (m_piece >= m_pieces.size())
                return false;
            const Bytes& p = m_pieces[m_piece];
            const std::size_t n = std::min(left, (p.size - m_at) >> (wide ? 1 : 0));
            if (n == 0)
                return false;
            if (o)
                put(p.data + m_at, n, wide, o);
            m_at += wide ? 2 * n : n;
            if (o)
                o += n;
            left -= n;
        }
        return true;
    }

    // Characters as the stream keeps them: 16-bit little-endian, or 8-bit.
    static void put(const u8* from, std::size_t count, bool wide, QChar* o)
    {
        if (wide) {
            qFromLittleEndian<char16_t>(from, qsizetype(count), o);
        } else {
            for (std::size_t i = 0; i < count; ++i)
                o[i] = QChar(char16_t(from[i]));
        }
    }

    std::vector<Bytes> m_pieces;
    std::size_t m_piece = 0;
    std::size_t m_at = 0;
};

} // namespace

struct XlsWorkbook::Impl
{
    struct Sheet
    {
        QString name;
        u32 position = 0;
        bool worksheet = true;
        // An 8-bit name, decoded once the globals have said their code page.
        std::size_t nameAt = 0;
        std::size_t nameBytes = 0;
    };

    QByteArray file;   // held for the stream, which is mostly read where it lies in it
    QByteArray copied; // the stream, when its sectors lie apart
    Bytes stream;
    int version = 8;
    bool biff8 = true;
    bool lone = false;      // a worksheet of Excel 2 to 4 alone in its stream
    bool workbook4 = false; // a BIFF4 workbook, its sheets inside its globals
    bool date1904 = false;
    CodePage codePage;
    std::vector<Sheet> sheets;
    std::int64_t sharedChars = 0;
    u64 sharedCount = 0;
    std::vector<std::size_t> sstAt; // where the SST records begin
    LargeArray<u32> sharedAt;       // where each shared string begins in a sheet's text, and where the last ends
    u32 sharedEnd = 0;
    CellChars number;
    // Number formats by their number; the older versions number them in order.
    QHash<int, FormatKind> formats;
    int olderFormats = 0;
    std::vector<int> xfFormats;
    std::vector<FormatKind> xfKinds; // what each cell format makes of a number
    bool kindsStale = true;
    int ixfe = 0;              // the XF the last IXFE record named, for BIFF2 cells
    bool bookDate1904 = false; // as the globals left them, for each sheet of the older versions
    int bookCodePage = CodePage::kWindowsLatin;
    QString error;
    std::size_t globalsEnd = 0; // where the sheets' records may begin

    bool fail(const char* why)
    {
        error = QString::fromUtf8(why);
        return false;
    }

    bool shortRecord() { return fail("A record is shorter than its fields"); }

    // Whatever follows a substream's end record in step: the next substream's BOF,
    // or the end of the stream, padded with zeros or not. An end record read out
    // of step is followed by anything else.
    bool endsInStep(std::size_t at) const
    {
        if (stream.has(at, 4) && anyBof(stream.word(at)))
            return true;
        for (std::size_t i = at; i < stream.size; ++i)
            if (stream.data[i] != 0)
                return false;
        return true;
    }

    // 8-bit text in the workbook's code page.
    QString eightBit(std::size_t at, std::size_t count) { return codePage.decode(stream.data + at, count); }

    // A string in one record from at: its count of the given size, then in BIFF8
    // its option byte (left out by some writers of an empty string), then its
    // characters; before BIFF8 so many bytes in the workbook's code page. Where
    // they end goes into end when asked. False when they do not fit, or with clip
    // those that fit are taken.
    bool recordText(Bytes b, std::size_t at, bool shortCount, QString& out, std::size_t* end = nullptr,
                    bool clip = false)
    {
        out.clear();
        if (!b.has(at, shortCount ? 1 : 2))
            return false;
        std::size_t count = shortCount ? b.byte(at) : b.word(at);
        std::size_t from = at + (shortCount ? 1 : 2);
        if (clip) {
            const std::size_t room = b.size - std::min(b.size, from + (biff8 ? 1 : 0));
            count = std::min(count, biff8 && (b.byte(from) & 0x01) ? room / 2 : room);
        }
        if (!biff8) {
            if (!b.has(from, count))
                return false;
            out = codePage.decode(b.data + from, count);
            if (end)
                *end = from + count;
            return true;
        }
        if (count == 0 && !b.has(from, 1)) {
            if (end)
                *end = from;
            return true;
        }
        if (!b.has(from, 1))
            return false;
        const bool wide = b.byte(from++) & 0x01;
        const std::size_t width = wide ? 2 : 1;
        if (!b.has(from, count * width))
            return false;
        out.resize(qsizetype(count));
        QChar* o = out.data();
        for (std::size_t i = 0; i < count; ++i)
            o[i] = wide ? QChar(b.word(from + 2 * i)) : QChar(char16_t(b.data[from + i]));
        if (end)
            *end = from + count * width;
        return true;
    }

    // The shared strings of an SST record and its CONTINUE records, and with into,
    // their texts put at the end of its text one after another. The count the
    // record gives is a hint: as many strings as it says are read while bytes are
    // left, and bytes left after them are passed over. A string that runs out of
    // the records is damage. The strings read are counted into count.
    bool readStrings(const RecordView& sst, RecordReader& reader, SheetBuilder* into, u64& count)
    {
        if (sst.body.size < 8)
            return shortRecord();
        Pieces p;
        p.add(sst.body.from(8));
        RecordView more;
        while (reader.peek() == kContinue && reader.next(more))
            p.add(more.body);
        const u32 claimed = sst.body.dword(4);
        std::int64_t& chars = sharedChars;
        for (u32 i = 0; i < claimed && !p.atEnd(); ++i) {
            if (count >= u64(kMaxSharedStrings))
                return fail("The workbook has more shared strings than can be read");
            bool ok = true;
            const u16 length = p.word(ok);
            QChar* text = nullptr;
            if (ok && into) {
                SheetBuilder::Kept kept;
                text = into->textRoom(length, kept);
                if (!text) {
                    error = into->error();
                    return false;
                }
                if (!sharedAt.push_back(kept.offset))
                    return fail("The workbook has more shared strings than can be read");
                sharedEnd = kept.offset + length;
            }
            if (!ok || !p.sharedText(length, text))
                return fail("The workbook's shared strings are damaged");
            if (chars + length > kMaxTextChars)
                return fail("The workbook has more shared strings than can be read");
            chars += length;
            ++count;
        }
        return true;
    }

    // The shared strings, found sound by open(), put whole at the start of a
    // sheet's text as the table keeps them: each is made once, however many cells
    // hold it, and read where it lies in the stream.
    bool putStrings(SheetBuilder& builder)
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

    // A FORMAT record: the later versions number their formats by a field, the
    // older ones by their order. False when it is not whole.
    bool readFormat(const RecordView& r)
    {
        int key = 0;
        QString code;
        if (version >= 5) {
            if (r.type != kFormat)
                return true;
            key = r.body.word(0);
            // A format's code only tells dates from numbers: one cut short by its
            // writer is read as far as it goes, as other readers do.
            if (!recordText(r.body, 2, !biff8, code, nullptr, true))
                return shortRecord();
        } else {
            const int at = olderFormatTextAt(r.type, version);
            if (at < 0)
                return true;
            key = olderFormats++;
            if (!recordText(r.body, std::size_t(at), true, code, nullptr, true))
                return shortRecord();
        }
        if (formats.size() >= kMaxStyles)
            return fail("The workbook has more number formats than can be read");
        formats.insert(key, customFormatKind(code));
        kindsStale = true;
        return true;
    }

    // An XF record of the stream's version: its number format.
    bool readXf(const RecordView& r)
    {
        const int at = version >= 5 ? (r.type == kXf ? 2 : -1) : olderXfFormatAt(r.type, version);
        if (at < 0)
            return true;
        if (!r.body.has(std::size_t(at), version >= 5 ? 2 : 1))
            return shortRecord();
        if (xfFormats.size() >= std::size_t(kMaxStyles))
            return fail("The workbook has more cell formats than can be read");
        const int key =
            version >= 5 ? r.body.word(std::size_t(at)) : r.body.byte(std::size_t(at)) & (version == 2 ? 0x3F : 0xFF);
        xfFormats.push_back(key);
        kindsStale = true;
        return true;
    }

    // Records the globals and, in the older versions, each sheet give the whole
    // workbook: false with the error set when one is not whole.
    bool readSetting(const RecordView& r)
    {
        switch (r.type) {
        case kDateMode:
            if (r.body.size < 2)
                return shortRecord();
            date1904 = r.body.word(0) == 1;
            return true;
        case kCodePage:
            if (r.body.size < 2)
                return shortRecord();
            // BIFF8 text is Unicode whatever the page; 1200 says so of it.
            if (!biff8)
                codePage.select(r.body.word(0));
            return true;
        case kFormat:
        case kFormat2:
            return readFormat(r);
        case kXf:
        case kXf2:
        case kXf3:
        case kXf4:
            return readXf(r);
        default:
            return true;
        }
    }

    bool open(const QByteArray& bytes)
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
    bool namedAt(const RecordView& r, std::size_t at, Sheet& sheet)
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
    bool openLone(RecordReader& reader)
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

    FormatKind kindOf(u16 xf) const
    {
        if (xf >= xfFormats.size())
            return FormatKind::General;
        return formatKind(xfFormats[xf]);
    }

    FormatKind formatKind(int key) const
    {
        const auto custom = formats.constFind(key);
        if (custom != formats.cend())
            return custom.value();
        // The older versions' formats are all in the workbook: their numbers are no built-in ones.
        return version >= 5 ? builtInFormatKind(key) : FormatKind::General;
    }

    void findKinds()
    {
        xfKinds.resize(xfFormats.size());
        for (std::size_t xf = 0; xf < xfFormats.size(); ++xf)
            xfKinds[xf] = kindOf(u16(xf));
        kindsStale = false;
    }

    FormatKind xfKind(u16 xf)
    {
        if (kindsStale)
            findKinds();
        return xf < xfKinds.size() ? xfKinds[xf] : FormatKind::General;
    }

    // A BIFF2 cell's format, from its attributes.
    FormatKind attributesKind(const Bytes& b)
    {
        const Biff2Attributes a = biff2Attributes(b);
        if (xfFormats.empty())
            return formatKind(a.format);
        return xfKind(a.xf == 63 ? u16(ixfe) : a.xf);
    }

    // A number cell's text, made for each cell anew in one buffer.
    QStringView numberCell(double value, FormatKind kind)
    {
        if (kind == FormatKind::General)
            numberText(value, number);
        else
            serialText(value, kind, date1904, number);
        return number.view();
    }

    static double rk(u32 v)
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

    bool readSheet(int index, SheetBuilder& builder)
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
        for (std::size_t start = reader.at(); depth > 0 && reader.next(r); start = reader.at()) {
            if (version >= 5 && depth == 1 && !course.step(r, start))
                return fail(course.why());
            if (isBof(r.type, version)) {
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
                        Pieces p;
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

    // The records of the older versions: their settings, given in each sheet, and
    // BIFF2's cells, which carry attribute bytes in place of an XF.
    template <typename Put> bool readOlder(const RecordView& r, int row, int column, bool& ok, Put& put)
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
};

XlsWorkbook::XlsWorkbook() : d(std::make_unique<Impl>()) {}

XlsWorkbook::~XlsWorkbook() = default;

bool XlsWorkbook::open(const QByteArray& data)
{
    d = std::make_unique<Impl>();
    return d->open(data);
}

QStringList XlsWorkbook::sheetNames() const
{
    QStringList names;
    for (const auto& s : d->sheets)
        names << s.name;
    return names;
}

bool XlsWorkbook::readSheet(int index, SheetBuilder& builder)
{
    return d->readSheet(index, builder);
}

const QString& XlsWorkbook::error() const
{
    return d->error;
}

} // namespace platform::workbook
