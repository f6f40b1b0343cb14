#include "platform/workbook/XlsWorkbook.h"

#include "platform/workbook/CellText.h"
#include "platform/workbook/CompoundFile.h"
#include "platform/workbook/LargePages.h"
#include "platform/workbook/Limits.h"
#include "platform/workbook/SheetBuilder.h"
#include "platform/workbook/XlsDecrypt.h"
#include "platform/workbook/XlsRecords.h"

#include <QHash>
#include <QSet>
#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace platform::workbook {

using namespace xls;

namespace {

// ---- Records of the workbook stream -----------------------------------------------

// Windows-1252, in which older workbooks keep their 8-bit texts.
QChar cp1252(u8 c)
{
    static const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    return c >= 0x80 && c < 0xA0 ? QChar(high[c - 0x80]) : QChar(char16_t(c));
}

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
            if (m_piece < m_pieces.size() && m_at == m_pieces[m_piece].size) {
                if (++m_piece >= m_pieces.size())
                    return false;
                m_at = 0;
                u8 f = 0;
                if (!bytes(&f, 1))
                    return false;
                wide = f & 0x01;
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
        u32 position;
    };

    QByteArray file;   // held for the stream, which is mostly read where it lies in it
    QByteArray copied; // the stream, when its sectors lie apart
    Bytes stream;
    bool biff8 = true;
    bool date1904 = false;
    std::vector<Sheet> sheets;
    std::int64_t sharedChars = 0;
    u64 sharedCount = 0;
    std::vector<std::size_t> sstAt; // where the SST records begin
    LargeArray<u32> sharedAt;       // where each shared string begins in a sheet's text, and where the last ends
    u32 sharedEnd = 0;
    CellChars number;
    QHash<int, FormatKind> formats;
    std::vector<int> xfFormats;
    std::vector<FormatKind> xfKinds; // what each cell format makes of a number, found once a sheet is read
    QString error;
    std::size_t globalsEnd = 0; // where the sheets' records may begin

    bool fail(const char* why)
    {
        error = QString::fromUtf8(why);
        return false;
    }

    bool damaged() { return fail("A record's length does not fit its kind"); }

    // A string in one record from at: its count of the given size, then in BIFF8
    // its option byte, then its characters (8-bit ones in Windows-1252 in older
    // workbooks). They end the record, or, given end, where they end goes there.
    // False when they do not fit.
    bool recordText(Bytes b, std::size_t at, bool shortCount, QString& out, std::size_t* end = nullptr) const
    {
        out.clear();
        if (!b.has(at, shortCount ? 1 : 2))
            return false;
        const std::size_t count = shortCount ? b.byte(at) : b.word(at);
        std::size_t from = at + (shortCount ? 1 : 2);
        bool wide = false;
        if (biff8) {
            if (!b.has(from, 1))
                return false;
            wide = b.byte(from++) & 0x01;
        }
        const std::size_t width = wide ? 2 : 1;
        if (!b.has(from, count * width))
            return false;
        out.resize(qsizetype(count));
        QChar* o = out.data();
        for (std::size_t i = 0; i < count; ++i)
            o[i] = wide    ? QChar(b.word(from + 2 * i))
                   : biff8 ? QChar(char16_t(b.data[from + i]))
                           : cp1252(b.data[from + i]);
        const std::size_t last = from + count * width;
        if (end)
            *end = last;
        return end || last == b.size;
    }

    // The shared strings of an SST record and its CONTINUE records, checked, and
    // with into, their texts put at the end of its text one after another.
    bool readStrings(const RecordView& sst, RecordReader& reader, SheetBuilder* into)
    {
        Pieces p;
        p.add(sst.body.from(8));
        RecordView more;
        while (reader.peek() == kContinue && reader.next(more))
            p.add(more.body);
        const u32 unique = sst.body.dword(4);
        if (u64(unique) > u64(kMaxSharedStrings))
            return fail("The workbook has more shared strings than can be read");
        if (!into)
            sharedCount += unique;
        std::int64_t& chars = sharedChars;
        for (u32 i = 0; i < unique; ++i) {
            bool ok = true;
            const u16 count = p.word(ok);
            QChar* text = nullptr;
            if (ok && into) {
                SheetBuilder::Kept kept;
                text = into->textRoom(count, kept);
                if (!text) {
                    error = into->error();
                    return false;
                }
                if (!sharedAt.push_back(kept.offset))
                    return fail("The workbook has more shared strings than can be read");
                sharedEnd = kept.offset + count;
            }
            if (!ok || !p.sharedText(count, text))
                return fail("The workbook's shared strings are damaged");
            if (chars + count > kMaxTextChars)
                return fail("The workbook has more shared strings than can be read");
            chars += count;
        }
        // Bytes left over, a CONTINUE record twice say, would have moved the texts read.
        if (!p.atEnd())
            return fail("The workbook's shared strings do not fill their records");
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
        for (std::size_t at : sstAt) {
            RecordReader reader(stream, at);
            RecordView r;
            if (!reader.next(r) || !readStrings(r, reader, &builder))
                return false;
        }
        // The last string ends where the text goes on.
        return sharedAt.push_back(sharedEnd) || fail("The workbook has more shared strings than can be read");
    }

    bool open(const QByteArray& bytes)
    {
        CompoundFile cf;
        if (!cf.open(bytes)) {
            error = cf.error();
            return false;
        }
        file = bytes;
        if (!cf.workbookStream(stream, copied)) {
            error = cf.error();
            return false;
        }
        RecordReader reader(stream);
        RecordView r;
        if (!reader.next(r) || r.type != kBof)
            return fail("The workbook stream does not begin as a workbook");
        const u16 version = r.body.word(0);
        if (version == 0x0600)
            biff8 = true;
        else if (version == 0x0500)
            biff8 = false;
        else
            return fail("The workbook is of a version that cannot be read");

        if (!fitsItsKind(r, biff8))
            return damaged();

        RecordCourse course(biff8);
        QSet<QString> names; // as spreadsheet programs compare them, letter case aside
        bool ended = false;
        bool decrypted = false;
        while (!ended && reader.next(r)) {
            if (!course.step(r, reader, true))
                return fail(course.why());
            switch (r.type) {
            case kEof:
                ended = true;
                break;
            case kFilePass: {
                // Encrypted with the default password: the rest is read from a decrypted copy.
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
            case kDateMode:
                date1904 = r.body.word(0) == 1;
                break;
            case kFormat: {
                const int id = r.body.word(0);
                QString code;
                if (!recordText(r.body, 2, !biff8, code))
                    return damaged();
                if (formats.size() >= kMaxStyles)
                    return fail("The workbook has more number formats than can be read");
                formats.insert(id, customFormatKind(code));
                break;
            }
            case kXf:
                if (xfFormats.size() >= std::size_t(kMaxStyles))
                    return fail("The workbook has more cell formats than can be read");
                xfFormats.push_back(r.body.word(2));
                break;
            case kBoundSheet: {
                QString name;
                if (!recordText(r.body, 6, true, name))
                    return damaged();
                // A sheet's name is how the import asks for it: a second sheet of one name is a record twice.
                const QString folded = name.toCaseFolded();
                if (names.contains(folded))
                    return fail("The workbook has two sheets of one name");
                names.insert(folded);
                // Worksheets only: charts and macro sheets hold no table.
                if (r.body.byte(5) != 0)
                    break;
                if (sheets.size() >= std::size_t(kMaxSheets))
                    return fail("The workbook has more sheets than can be read");
                sheets.push_back({name, r.body.dword(0)});
                break;
            }
            case kSst:
                // Only checked here: they are noted when a sheet is read.
                sstAt.push_back(reader.at() - 4 - r.body.size);
                if (!readStrings(r, reader, nullptr))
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
        return true;
    }

    FormatKind kindOf(u16 xf) const
    {
        if (xf >= xfFormats.size())
            return FormatKind::General;
        const int id = xfFormats[xf];
        const auto custom = formats.constFind(id);
        return custom != formats.cend() ? custom.value() : builtInFormatKind(id);
    }

    void findKinds()
    {
        xfKinds.resize(xfFormats.size());
        for (std::size_t xf = 0; xf < xfFormats.size(); ++xf)
            xfKinds[xf] = kindOf(u16(xf));
    }

    // A number cell's text, made for each cell anew in one buffer.
    QStringView numberCell(double value, u16 xf)
    {
        const FormatKind kind = xf < xfKinds.size() ? xfKinds[xf] : FormatKind::General;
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
        // globals', nor a chart's inside another sheet.
        const std::size_t position = sheets[std::size_t(index)].position;
        RecordReader reader(stream, position);
        RecordView r;
        if (position < globalsEnd || !reader.next(r) || r.type != kBof || !fitsItsKind(r, biff8) ||
            r.body.word(2) != kWorksheetKind)
            return fail("The sheet cannot be found in the workbook");

        if (!putStrings(builder))
            return false;
        findKinds();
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
        // Embedded charts bring their own BOF and EOF; their records are not the sheet's.
        int depth = 1;
        bool pending = false; // a formula whose text comes in the next STRING record
        int pendingRow = 0;
        int pendingColumn = 0;
        RecordCourse records(biff8);
        SheetCourse course(stream, biff8);
        for (std::size_t start = reader.at(); depth > 0 && reader.next(r); start = reader.at()) {
            if (!records.step(r, reader, depth == 1 || r.type == kBof || r.type == kEof))
                return fail(records.why());
            if (depth == 1 && !course.step(r, start))
                return fail(course.why());
            if (r.type == kBof) {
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
            const u16 xf = b.word(4);
            bool ok = true;
            switch (r.type) {
            case kNumber:
                if (b.has(6, 8))
                    ok = put(row, column, numberCell(b.number(6), xf));
                pending = false;
                break;
            case kRk:
                if (b.has(6, 4))
                    ok = put(row, column, numberCell(rk(b.dword(6)), xf));
                pending = false;
                break;
            case kMulRk:
                for (std::size_t at = 4, c = 0; ok && b.has(at, 6) && at + 6 < b.size; at += 6, ++c)
                    ok = put(row, column + int(c), numberCell(rk(b.dword(at + 2)), b.word(at)));
                pending = false;
                break;
            case kLabelSst: {
                const u32 i = b.dword(6);
                if (!b.has(6, 4) || std::size_t(i) + 1 >= sharedAt.size())
                    return fail("A cell refers to a shared string the workbook lacks");
                ok = putShared(row, column, i);
                pending = false;
                break;
            }
            case kLabel: {
                QString text;
                if (!recordText(b, 6, false, text))
                    return damaged();
                ok = put(row, column, text);
                pending = false;
                break;
            }
            case kRString: {
                // The text, then its runs of formatting: a count, and four bytes each
                // (one byte and two each in the older workbooks).
                QString text;
                std::size_t end = 0;
                if (!recordText(b, 6, false, text, &end) || !b.has(end, biff8 ? 2 : 1) ||
                    end + (biff8 ? 2 + std::size_t(b.word(end)) * 4 : 1 + std::size_t(b.byte(end)) * 2) != b.size)
                    return damaged();
                ok = put(row, column, text);
                pending = false;
                break;
            }
            case kBoolErr:
                if (b.has(6, 2) && b.byte(7) == 0)
                    ok = put(row, column, b.byte(6) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                pending = false;
                break;
            case kFormula:
                pending = false;
                if (!b.has(6, 8))
                    break;
                if (b.byte(12) == 0xFF && b.byte(13) == 0xFF) {
                    switch (b.byte(6)) {
                    case 0: // text, in the STRING record that follows
                        pending = true;
                        pendingRow = row;
                        pendingColumn = column;
                        break;
                    case 1:
                        ok = put(row, column, b.byte(8) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                        break;
                    default: // an error value or an empty text shows nothing
                        break;
                    }
                } else {
                    ok = put(row, column, numberCell(b.number(6), xf));
                }
                break;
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
                        if (!fine || !p.string8(count, false, text) || !p.atEnd())
                            return fail("A formula's text is damaged");
                    } else if (!recordText(b, 0, false, text)) {
                        return fail("A formula's text is damaged");
                    }
                    ok = put(pendingRow, pendingColumn, text);
                }
                pending = false;
                break;
            default:
                break;
            }
            if (!ok)
                return false;
        }
        // A sheet cut short would be read in part.
        if (depth > 0)
            return fail("The sheet ends before its end record");
        if (!course.finish())
            return fail(course.why());
        return true;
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
