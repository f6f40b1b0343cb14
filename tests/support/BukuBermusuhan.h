#pragma once

// Workbooks no spreadsheet program writes (damaged, cut short, hostile), for the
// reader's tests and its benchmark. Legacy .xls files are put together byte by
// byte: a compound file around a workbook stream of BIFF8 records.

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <minizip/zip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace testing::xls {

inline QByteArray le16(int v)
{
    return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF));
}

inline QByteArray le32(quint32 v)
{
    return le16(int(v & 0xFFFF)) + le16(int(v >> 16));
}

inline QByteArray record(int type, const QByteArray& body)
{
    return le16(type) + le16(int(body.size())) + body;
}

inline QByteArray bof(int kind)
{
    return record(0x0809, le16(0x0600) + le16(kind) + QByteArray(12, '\0'));
}

inline QByteArray eof()
{
    return record(0x000A, {});
}

inline QByteArray cellHead(int row, int column)
{
    return le16(row) + le16(column) + le16(15);
}

// A compressed BIFF8 string: its count, the option byte, the characters.
inline QByteArray text8(const QByteArray& latin1)
{
    return le16(int(latin1.size())) + QByteArray(1, '\0') + latin1;
}

// A shared-string table of one string, continued over as many records as it takes.
inline QByteArray sharedString(const QByteArray& latin1)
{
    const int room = 8224; // the most a record's body holds
    QByteArray out;
    QByteArray body = le32(1) + le32(1) + le16(int(latin1.size())) + QByteArray(1, '\0') + latin1.left(room - 11);
    out += record(0x00FC, body);
    for (qsizetype at = room - 11; at < latin1.size(); at += room - 1)
        out += record(0x003C, QByteArray(1, '\0') + latin1.mid(at, room - 1)); // its width said anew
    return out;
}

// Globals (any extra records first), one sheet "Data" with the given records,
// closed by its end record unless told otherwise.
inline QByteArray biff(const QByteArray& globalsExtra, const QByteArray& sheetRecords, bool sheetEnds = true)
{
    auto globals = [&](quint32 position) {
        return bof(0x0005) + globalsExtra +
               record(0x0085, le32(position) + QByteArray(2, '\0') + QByteArray(1, 4) + QByteArray(1, '\0') + "Data") +
               eof();
    };
    const quint32 position = quint32(globals(0).size());
    return globals(position) + bof(0x0010) + sheetRecords + (sheetEnds ? eof() : QByteArray());
}

constexpr quint32 kNoEntry = 0xFFFFFFFF;

// An entry of a compound file's directory below its root: a stream (type 2) and
// its bytes, or a storage (type 1); the entries it links to by their number in
// the directory, the root being entry 0 and the first entry given entry 1.
struct DirectoryEntry
{
    QString name;
    QByteArray stream;
    int type = 2;
    quint32 left = kNoEntry;
    quint32 right = kNoEntry;
    quint32 child = kNoEntry;
    qint64 size = -1; // the size the entry gives; -1: the stream as the file lays it out, padded
};

// A version-3 compound file: the allocation table's sectors first (sector 0 on
// for streams that take fewer than 127 sectors), then the directory, then each
// stream in turn, padded to whole sectors and to the size a stream of its own
// sectors needs. The root's child is the entry given; the table can be changed
// before it is written.
inline QByteArray compound(const QList<DirectoryEntry>& given, quint32 rootChild = 1,
                           const std::function<void(std::vector<quint32>&)>& mangle = {})
{
    QList<QByteArray> streams;
    int streamSectors = 0;
    for (const DirectoryEntry& e : given) {
        QByteArray stream = e.type == 2 ? e.stream : QByteArray();
        if (e.type == 2 && stream.size() < 4096)
            stream.append(QByteArray(4096 - stream.size(), '\0'));
        stream.append(QByteArray((stream.size() + 511) / 512 * 512 - stream.size(), '\0'));
        streams.append(stream);
        streamSectors += int(stream.size() / 512);
    }
    const int directorySectors = int(given.size()) / 4 + 1;
    int fatSectors = 1;
    while (fatSectors * 128 < fatSectors + directorySectors + streamSectors)
        ++fatSectors;
    const int directory = fatSectors;
    std::vector<quint32> fat(std::size_t(fatSectors) * 128, 0xFFFFFFFF);
    for (int i = 0; i < fatSectors; ++i)
        fat[std::size_t(i)] = 0xFFFFFFFD;
    auto chain = [&fat](int first, int count) {
        for (int i = 0; i < count; ++i)
            fat[std::size_t(first + i)] = i + 1 < count ? quint32(first + i + 1) : 0xFFFFFFFE;
    };
    chain(directory, directorySectors);
    std::vector<int> starts;
    for (int next = directory + directorySectors; const QByteArray& stream : streams) {
        starts.push_back(stream.isEmpty() ? 0 : next);
        chain(next, int(stream.size() / 512));
        next += int(stream.size() / 512);
    }
    if (mangle)
        mangle(fat);

    QByteArray header = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, '\0') + le16(0x3E) + le16(3) +
                        le16(0xFFFE) + le16(9) + le16(6) + QByteArray(6, '\0') + le32(0) + le32(quint32(fatSectors)) +
                        le32(quint32(directory)) + le32(0) + le32(4096) + le32(0xFFFFFFFE) + le32(0) +
                        le32(0xFFFFFFFE) + le32(0);
    for (int i = 0; i < fatSectors; ++i)
        header += le32(quint32(i));
    while (header.size() < 512)
        header += le32(0xFFFFFFFF);
    QByteArray table;
    for (quint32 v : fat)
        table += le32(v);
    auto entry = [](const QString& name, int type, quint32 start, quint32 size, quint32 left, quint32 right,
                    quint32 child) {
        QByteArray e;
        for (QChar c : name)
            e += le16(c.unicode());
        e.append(QByteArray(64 - e.size(), '\0'));
        e += le16(int(name.size() + 1) * 2) + QByteArray(1, char(type)) + QByteArray(1, 1) + le32(left) + le32(right) +
             le32(child) + QByteArray(16 + 4 + 16, '\0') + le32(start) + le32(size) + le32(0);
        return e;
    };
    QByteArray entries = entry(QStringLiteral("Root Entry"), 5, 0xFFFFFFFE, 0, kNoEntry, kNoEntry, rootChild);
    for (qsizetype i = 0; i < given.size(); ++i) {
        const DirectoryEntry& e = given[i];
        const qint64 size = e.size >= 0 ? e.size : streams[i].size();
        entries += entry(e.name, e.type, quint32(starts[std::size_t(i)]), quint32(size), e.left, e.right, e.child);
    }
    entries.append(QByteArray(directorySectors * 512 - entries.size(), '\0'));
    QByteArray file = header + table + entries;
    for (const QByteArray& stream : streams)
        file += stream;
    return file;
}

// A compound file whose root holds the one workbook stream.
inline QByteArray compound(const QByteArray& stream, const std::function<void(std::vector<quint32>&)>& mangle = {})
{
    return compound({DirectoryEntry{QStringLiteral("Workbook"), stream}}, 1, mangle);
}

// A compound file of about so many bytes, in sectors of 512 bytes (shift 9) or
// 4,096 (shift 12), whose every sector past its allocation table lies in one
// chain, and its directory, its mini stream and the mini stream's table all run
// through that chain: a reader that copies each out holds the file several
// times over. Its directory names a small Workbook stream in the mini stream,
// whose table (the directory's own bytes) leads out of it.
inline QByteArray sharedChain(qint64 bytes, int shift = 9)
{
    const qint64 sector = qint64(1) << shift;
    const qint64 perTable = sector / 4;
    const qint64 sectors = std::max<qint64>(bytes / sector - 1, 2);
    qint64 fatSectors = 1;
    qint64 difatSectors = 0;
    for (;;) {
        difatSectors = std::max<qint64>(0, (fatSectors - 109 + perTable - 2) / (perTable - 1));
        if (fatSectors * perTable >= sectors)
            break;
        ++fatSectors;
    }
    const auto first = quint32(fatSectors + difatSectors);

    QByteArray header = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, '\0') + le16(0x3E) +
                        le16(shift == 9 ? 3 : 4) + le16(0xFFFE) + le16(shift) + le16(6) + QByteArray(6, '\0') +
                        le32(0) + le32(quint32(fatSectors)) + le32(first) + le32(0) + le32(4096) + le32(first) +
                        le32(quint32(sectors - first)) + le32(difatSectors ? quint32(fatSectors) : 0xFFFFFFFE) +
                        le32(quint32(difatSectors));
    for (qint64 i = 0; i < 109; ++i)
        header += le32(i < fatSectors ? quint32(i) : 0xFFFFFFFF);
    header.append(QByteArray(sector - header.size(), '\0'));

    QByteArray file;
    file.reserve(qsizetype((sectors + 1) * sector));
    file += header;
    for (qint64 i = 0; i < fatSectors * perTable; ++i) {
        const quint32 next = i < fatSectors     ? 0xFFFFFFFD
                             : i < first        ? 0xFFFFFFFC
                             : i + 1 < sectors  ? quint32(i + 1)
                             : i + 1 == sectors ? 0xFFFFFFFE
                                                : 0xFFFFFFFF;
        file += le32(next);
    }
    for (qint64 d = 0; d < difatSectors; ++d) {
        for (qint64 i = 0; i + 1 < perTable; ++i) {
            const qint64 id = 109 + d * (perTable - 1) + i;
            file += le32(id < fatSectors ? quint32(id) : 0xFFFFFFFF);
        }
        file += le32(d + 1 < difatSectors ? quint32(fatSectors + d + 1) : 0xFFFFFFFE);
    }
    auto entry = [](const QString& name, int type, quint32 start, quint32 size, quint32 child) {
        QByteArray e;
        for (QChar c : name)
            e += le16(c.unicode());
        e.append(QByteArray(64 - e.size(), '\0'));
        return e + le16(int(name.size() + 1) * 2) + QByteArray(1, char(type)) + QByteArray(1, 1) + le32(kNoEntry) +
               le32(kNoEntry) + le32(child) + QByteArray(36, '\0') + le32(start) + le32(size) + le32(0);
    };
    const auto chained = quint32(std::min<qint64>((sectors - first) * sector, 0xFFFFFFFF));
    QByteArray directory = entry(QStringLiteral("Root Entry"), 5, first, chained, 1) +
                           entry(QStringLiteral("Workbook"), 2, 0, 4000, kNoEntry);
    directory.append(QByteArray(sector - directory.size(), '\0'));
    file += directory;
    file.append(QByteArray(qsizetype((sectors + 1) * sector - file.size()), '\0'));
    return file;
}

// ---- A sound workbook's records, to damage one of them -----------------------------

inline int wordAt(const QByteArray& b, qsizetype at)
{
    return at >= 0 && at + 2 <= b.size() ? int(uchar(b[at]) | uchar(b[at + 1]) << 8) : 0;
}

inline quint32 dwordAt(const QByteArray& b, qsizetype at)
{
    return quint32(wordAt(b, at)) | quint32(wordAt(b, at + 2)) << 16;
}

// The same compound file of 512-byte sectors (version 3) with junk in the upper
// half of every entry's stream size, which the format lets such a file leave
// there; its directory found through the table's sectors that the header names.
inline QByteArray junkInSizes(QByteArray file, quint32 junk = 0xDEADBEEF)
{
    std::vector<quint32> fat;
    for (int i = 0; i < 109; ++i) {
        const quint32 id = dwordAt(file, 0x4C + i * 4);
        for (int j = 0; id < quint32(file.size() / 512) && j < 128; ++j)
            fat.push_back(dwordAt(file, (qsizetype(id) + 1) * 512 + j * 4));
    }
    std::size_t steps = 0;
    for (quint32 s = dwordAt(file, 0x30); s < fat.size() && steps < fat.size(); s = fat[s], ++steps) {
        for (qsizetype at = (qsizetype(s) + 1) * 512; at < (qsizetype(s) + 2) * 512; at += 128)
            if (at + 128 <= file.size() && file[at + 0x42] != 0) // an entry in use
                file.replace(at + 0x7C, 4, le32(junk));
    }
    return file;
}

// The same compound file of 512-byte sectors with the list of its allocation
// table's sectors going on past what the file needs: the header's free places,
// those of its own DIFAT sectors and so many more DIFAT sectors appended at its
// end each name the table's first sector again and again.
inline QByteArray difatPadded(QByteArray file, int sectors)
{
    file.append(QByteArray((512 - file.size() % 512) % 512, '\0'));
    const quint32 first = dwordAt(file, 0x4C);
    const auto appended = quint32(file.size() / 512 - 1);
    auto fill = [&](qsizetype from, int count) {
        for (int i = 0; i < count; ++i)
            if (dwordAt(file, from + i * 4) == 0xFFFFFFFF)
                file.replace(from + i * 4, 4, le32(first));
    };
    fill(0x4C, 109);
    // The link to the next DIFAT sector: the header's, then the last one's of each.
    qsizetype link = 0x44;
    for (quint32 d = dwordAt(file, link); d < appended; d = dwordAt(file, link)) {
        fill((qsizetype(d) + 1) * 512, 127);
        link = (qsizetype(d) + 1) * 512 + 127 * 4;
    }
    file.replace(link, 4, le32(sectors > 0 ? appended : 0xFFFFFFFE));
    for (int d = 0; d < sectors; ++d)
        file += le32(first).repeated(127) + le32(d + 1 < sectors ? appended + quint32(d) + 1 : 0xFFFFFFFE);
    file.replace(0x48, 4, le32(dwordAt(file, 0x48) + quint32(sectors)));
    return file;
}

// The workbook stream of a compound file as the fixtures are (the allocation
// table's sectors all named in the header), the mini stream followed where a
// small workbook lies. Empty when there is none.
inline QByteArray workbookStream(const QByteArray& file)
{
    if (file.size() < 512)
        return {};
    const qsizetype sectorSize = qsizetype(1) << wordAt(file, 0x1E);
    const qsizetype miniSize = qsizetype(1) << wordAt(file, 0x20);
    std::vector<quint32> fat;
    for (int i = 0; i < 109; ++i) {
        const quint32 id = dwordAt(file, 0x4C + i * 4);
        for (qsizetype at = (qsizetype(id) + 1) * sectorSize;
             id < 0xFFFFFFFA && at + 4 <= file.size() && at < (qsizetype(id) + 2) * sectorSize; at += 4)
            fat.push_back(dwordAt(file, at));
    }
    auto chain = [&](quint32 id, const std::vector<quint32>& table, const QByteArray& from, qsizetype unit,
                     qsizetype offset) {
        QByteArray out;
        for (std::size_t steps = 0; id < table.size() && steps <= table.size(); id = table[id], ++steps)
            out += from.mid(offset + qsizetype(id) * unit, unit);
        return out;
    };
    const QByteArray directory = chain(dwordAt(file, 0x30), fat, file, sectorSize, sectorSize);
    for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
        const QByteArray entry = directory.mid(at, 128);
        const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(entry.constData()),
                                                qMax(0, wordAt(entry, 0x40) / 2 - 1));
        if (entry[0x42] != 2 || (name != u"Workbook" && name != u"Book"))
            continue;
        const quint32 start = dwordAt(entry, 0x74);
        const qsizetype size = dwordAt(entry, 0x78);
        if (size >= qsizetype(dwordAt(file, 0x38)))
            return chain(start, fat, file, sectorSize, sectorSize).left(size);
        const QByteArray mini = chain(dwordAt(directory, 0x74), fat, file, sectorSize, sectorSize);
        const QByteArray miniTable = chain(dwordAt(file, 0x3C), fat, file, sectorSize, sectorSize);
        std::vector<quint32> miniFat;
        for (qsizetype i = 0; i + 4 <= miniTable.size(); i += 4)
            miniFat.push_back(dwordAt(miniTable, i));
        return chain(start, miniFat, mini, miniSize, 0).left(size);
    }
    return {};
}

struct Rec
{
    int type = 0;
    QByteArray body;
    qsizetype original = -1; // the body's length as a stream gave it; -1 for a record made here
};

// The records of a stream up to its end, or to the zeros that pad it.
inline QList<Rec> records(const QByteArray& stream)
{
    QList<Rec> out;
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const int type = wordAt(stream, at);
        const int length = wordAt(stream, at + 2);
        if (type == 0 && length == 0)
            break;
        out.append({type, stream.mid(at + 4, length), length});
        at += 4 + length;
    }
    return out;
}

// The records one after another, laid out as a writer does: each BOUNDSHEET
// pointing at its sheet's BOF, and in each sheet its INDEX at the DBCELL records
// there, each DBCELL back at the first ROW record of its block. A record made
// longer or shorter so moves nothing that points past it. Of records read from
// a writer's stream, a pointer the writer did not point where it belongs (writers
// fill them wrongly) is kept as it was.
inline QByteArray joined(QList<Rec> list)
{
    const bool made = std::any_of(list.begin(), list.end(), [](const Rec& r) { return r.original < 0; });
    std::vector<qsizetype> at;
    std::vector<qsizetype> was; // where each record began as the list came
    qsizetype end = 0;
    qsizetype wasEnd = 0;
    for (const Rec& r : list) {
        at.push_back(end);
        end += 4 + r.body.size();
        was.push_back(wasEnd);
        wasEnd += 4 + qMax<qsizetype>(r.original, 0);
    }
    const bool biff8 = !list.isEmpty() && wordAt(list.front().body, 0) == 0x0600;
    std::vector<int> substreams; // where each one begins
    std::vector<int> boundSheets;
    int depth = 0;
    int index = -1;    // the sheet's INDEX
    int firstRow = -1; // its block's first ROW
    std::vector<int> dbCells;
    auto closeSheet = [&]() {
        for (std::size_t k = 0; index >= 0 && k < dbCells.size(); ++k) {
            const qsizetype field = (biff8 ? 16 : 12) + qsizetype(k) * 4;
            const std::size_t d = std::size_t(dbCells[k]);
            if (field + 4 <= list[index].body.size() && (made || dwordAt(list[index].body, field) == quint32(was[d])))
                list[index].body.replace(field, 4, le32(quint32(at[d])));
        }
        index = -1;
        firstRow = -1;
        dbCells.clear();
    };
    for (int i = 0; i < list.size(); ++i) {
        Rec& r = list[i];
        if (r.type == 0x0809 && depth++ == 0)
            substreams.push_back(i);
        if (r.type == 0x000A && --depth == 0)
            closeSheet();
        if (depth != 1)
            continue;
        if (r.type == 0x0085)
            boundSheets.push_back(i);
        if (r.type == 0x020B)
            index = i;
        if (r.type == 0x0208 && firstRow < 0)
            firstRow = i;
        if (r.type == 0x00D7 && r.body.size() >= 4) {
            const std::size_t row = std::size_t(firstRow < 0 ? 0 : firstRow);
            if (made || (firstRow >= 0 && dwordAt(r.body, 0) == quint32(was[std::size_t(i)] - was[row])))
                r.body.replace(0, 4, le32(quint32(at[std::size_t(i)] - (firstRow < 0 ? 0 : at[row]))));
            dbCells.push_back(i);
            firstRow = -1;
        }
    }
    for (std::size_t k = 0; k < boundSheets.size() && k + 1 < substreams.size(); ++k) {
        const std::size_t sheet = std::size_t(substreams[k + 1]);
        if (made || dwordAt(list[boundSheets[k]].body, 0) == quint32(was[sheet]))
            list[boundSheets[k]].body.replace(0, 4, le32(quint32(at[sheet])));
    }
    QByteArray out;
    for (const Rec& r : list)
        out += record(r.type, r.body);
    return out;
}

// Where a stream's record number index begins.
inline qsizetype recordOffset(const QByteArray& stream, int index)
{
    qsizetype at = 0;
    for (int i = 0; i < index && at + 4 <= stream.size(); ++i)
        at += 4 + wordAt(stream, at + 2);
    return at;
}

// The stream with only the length of its record number index changed: the bytes
// stay, and every record after it is read from where that length leads.
inline QByteArray lengthChanged(QByteArray stream, int index, int length)
{
    return stream.replace(recordOffset(stream, index) + 2, 2, le16(length));
}

// The first record of a kind in the first worksheet, after the workbook's
// globals; -1 when there is none.
inline int firstInSheet(const QList<Rec>& list, int type, int from = 0)
{
    int sheetStart = 0;
    for (int i = 1; i < list.size() && !sheetStart; ++i)
        sheetStart = list[i].type == 0x0809 ? i : 0;
    for (int i = qMax(sheetStart, from); i < list.size(); ++i)
        if (list[i].type == type)
            return i;
    return -1;
}

inline bool isCell(int type)
{
    for (int t : {0x0006, 0x00BD, 0x00BE, 0x00D6, 0x00FD, 0x0201, 0x0203, 0x0204, 0x0205, 0x027E})
        if (type == t)
            return true;
    return false;
}

// A ROW record whose length also takes the cell records right after it that are
// of one row: the next cells the sheet holds, whichever row is theirs.
inline QByteArray rowSwallowsCells(const QByteArray& stream, int row)
{
    const QList<Rec> list = records(stream);
    int length = 16;
    for (int i = row + 1;
         i < list.size() && isCell(list[i].type) && wordAt(list[i].body, 0) == wordAt(list[row + 1].body, 0); ++i)
        length += 4 + int(list[i].body.size());
    return lengthChanged(stream, row, length);
}

// The text bomb: one shared string as long as a cell holds (32,767 characters),
// held by every cell of a sheet of the given rows, two columns under a header.
// Under 1 MB up to some 35,000 rows, while its cells' texts come to gigabytes.
inline QByteArray textBombXls(int rows)
{
    QByteArray sheet = record(0x0204, cellHead(0, 0) + text8("NIS")) + record(0x0204, cellHead(0, 1) + text8("Alamat"));
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < 2; ++c)
            sheet += record(0x00FD, cellHead(r, c) + le32(0));
    return compound(biff(sharedString(QByteArray(32767, 'a')), sheet));
}

// Damage inside one record, each of which a reader that trusts the records
// would read as a whole sheet with rows missing.
enum class Damage {
    None,
    MulRkLonger,      // the row's MULRK record claims one byte more than it holds
    TextCellEnds,     // the row's text cell turned into an end record that keeps its body
    SheetAtGlobals,   // the sheet's offset points at the workbook's globals
    SheetAtChart,     // the sheet's offset points at a chart inside the sheet, after the row
    RowSwallowsCells, // the last ROW record of the row's block also takes the cells after it, the block's first row's
};

// A register of the given students in one sheet "Data", laid out as the
// spreadsheet programs do: the sheet's settings, then its rows in blocks of 32,
// each block's ROW records, their cells and a DBCELL, all indexed at the start.
// A header NIS, Nilai 1, Nilai 2, then a row per student, the NIS a text cell,
// the two marks numbers of one MULRK record. The NIS of student r is 10000 + r.
// Damaged at row (from 1).
inline QByteArray registerXls(int students, Damage damage = Damage::None, int row = 0)
{
    const auto two = [](int v) { return le16(v); };
    const auto eight = QByteArray(8, '\0');
    QList<Rec> sheet{
        {0x0809, le16(0x0600) + le16(0x0010) + QByteArray(12, '\0')},
        {0x020B,
         le32(0) + le32(0) + le32(quint32(students + 1)) + le32(0) + QByteArray(4 * ((students + 1 + 31) / 32), '\0')},
        {0x000D, two(1)},
        {0x000C, two(100)},
        {0x000F, two(1)},
        {0x0011, two(0)},
        {0x0010, QByteArray::fromHex("FCA9F1D24D62503F")},
        {0x005F, two(1)},
        {0x002A, two(0)},
        {0x002B, two(0)},
        {0x0082, two(1)},
        {0x0080, eight},
        {0x0225, two(0) + two(255)},
        {0x0081, two(0x04C1)},
        {0x0083, two(0)},
        {0x0084, two(0)},
        {0x0026, eight},
        {0x0027, eight},
        {0x0028, eight},
        {0x0029, eight},
        {0x00A1, QByteArray(34, '\0')},
        {0x0055, two(8)},
        {0x007D, two(0) + two(2) + two(2900) + two(15) + two(0) + two(0)},
        {0x0200, le32(0) + le32(quint32(students + 1)) + two(0) + two(3) + two(0)},
    };
    auto rowRecord = [](int r) { return Rec{0x0208, le16(r) + le16(0) + le16(3) + le16(255) + le32(0) + le32(0x100)}; };
    auto cellsOf = [](int r) -> QList<Rec> {
        if (r == 0)
            return {{0x0204, cellHead(0, 0) + text8("NIS")},
                    {0x0204, cellHead(0, 1) + text8("Nilai 1")},
                    {0x0204, cellHead(0, 2) + text8("Nilai 2")}};
        const auto mark = [r](int k) { return le32(quint32(60 + (r * k) % 40) << 2 | 2); };
        return {{0x0204, cellHead(r, 0) + text8(QByteArray::number(10000 + r))},
                {0x00BD, le16(r) + le16(1) + le16(15) + mark(3) + le16(15) + mark(7) + le16(2)}};
    };
    int damaged = -1;      // the record damaged, once the stream is laid out
    int damagedLength = 0; // the length it then claims
    const Rec chart{0x0809, le16(0x0600) + le16(0x0020) + QByteArray(12, '\0')};
    for (int first = 0; first <= students; first += 32) {
        const int last = qMin(students, first + 31);
        for (int r = first; r <= last; ++r)
            sheet.append(rowRecord(r));
        if (row >= first && row <= last && damage == Damage::RowSwallowsCells) {
            damaged = int(sheet.size()) - 1;
            damagedLength = 16;
            for (const Rec& c : cellsOf(first))
                damagedLength += 4 + int(c.body.size());
        }
        for (int r = first; r <= last; ++r) {
            const QList<Rec> cells = cellsOf(r);
            if (r == row && damage == Damage::TextCellEnds)
                damaged = int(sheet.size());
            if (r == row && damage == Damage::MulRkLonger) {
                damaged = int(sheet.size()) + 1;
                damagedLength = int(cells[1].body.size()) + 1;
            }
            sheet.append(cells);
            if (r == row && damage == Damage::SheetAtChart)
                sheet.append({chart, {0x000A, {}}});
        }
        sheet.append({0x00D7, le32(0) + QByteArray(2 * (last - first + 1), '\0')});
    }
    sheet.append({{0x023E, le16(0x06B6) + QByteArray(16, '\0')}, {0x000A, {}}});

    QList<Rec> book = records(biff({}, {}));
    const int globals = int(book.size()) - 2; // its BOF and EOF of an empty sheet follow
    book = book.mid(0, globals) + sheet;
    QByteArray stream = joined(book);
    if (damage == Damage::TextCellEnds)
        stream.replace(recordOffset(stream, globals + damaged), 2, le16(0x000A));
    if (damage == Damage::MulRkLonger || damage == Damage::RowSwallowsCells)
        stream = lengthChanged(stream, globals + damaged, damagedLength);
    // The sheet's offset is the first field of the one BOUNDSHEET, after the globals' BOF.
    const qsizetype offset = bof(0x0005).size() + 4;
    if (damage == Damage::SheetAtGlobals)
        stream.replace(offset, 4, le32(0));
    if (damage == Damage::SheetAtChart)
        stream.replace(offset, 4, le32(quint32(stream.indexOf(record(chart.type, chart.body), offset + 4 + 8))));
    return compound(stream);
}

} // namespace testing::xls

namespace testing {

// The same bomb as a spreadsheet program writes it in the newer format: the
// string once in the shared strings, every cell referring to it.
inline bool writeTextBombXlsx(const QString& path, int rows)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Data");
    worksheet_write_string(ws, 0, 0, "NIS", nullptr);
    worksheet_write_string(ws, 0, 1, "Alamat", nullptr);
    const QByteArray text(32767, 'a');
    for (int r = 1; r <= rows; ++r)
        for (lxw_col_t c = 0; c < 2; ++c)
            worksheet_write_string(ws, lxw_row_t(r), c, text.constData(), nullptr);
    return workbook_close(wb) == LXW_NO_ERROR;
}

// A package of one sheet "Data", its parts written in pieces as they are asked
// for (piece 0, 1, ... until an empty one), so that a part may inflate to far more
// than is ever held at once. The shared strings are left out when they give
// nothing, the styles when they are empty.
inline bool writeSheetPackage(const QString& path, const std::function<QByteArray(int)>& sheet,
                              const std::function<QByteArray(int)>& sharedStrings,
                              const QByteArray& styles = QByteArray())
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), 0);
    if (!zip)
        return false;
    bool ok = true;
    auto add = [&](const char* name, const std::function<QByteArray(int)>& piece) {
        ok = ok && zipOpenNewFileInZip64(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                         Z_BEST_COMPRESSION, 1) == ZIP_OK;
        for (int i = 0; ok; ++i) {
            const QByteArray bytes = piece(i);
            if (bytes.isEmpty())
                break;
            ok = zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) == ZIP_OK;
        }
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    };
    auto once = [](const QByteArray& bytes) { return [bytes](int i) { return i == 0 ? bytes : QByteArray(); }; };
    add("_rels/.rels", once("<Relationships><Relationship Id=\"r\" Type=\"" + rel +
                            "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"));
    add("xl/workbook.xml", once("<workbook><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\" "
                                "xmlns:r=\"x\"/></sheets></workbook>"));
    const bool strings = !sharedStrings(0).isEmpty();
    add("xl/_rels/workbook.xml.rels",
        once("<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
             "worksheet\" Target=\"worksheets/sheet1.xml\"/>" +
             (strings ? "<Relationship Id=\"rId2\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
                      : QByteArray()) +
             (styles.isEmpty() ? QByteArray()
                               : "<Relationship Id=\"rId3\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/>") +
             "</Relationships>"));
    add("xl/worksheets/sheet1.xml", sheet);
    if (strings)
        add("xl/sharedStrings.xml", sharedStrings);
    if (!styles.isEmpty())
        add("xl/styles.xml", once(styles));
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// The bomb as text written in every cell itself: rows of one cell of 32,767
// characters under a header. Under 1 MB up to some 15,000 rows.
inline bool writeInlineTextBombXlsx(const QString& path, int rows)
{
    const QByteArray cell = "<row><c t=\"inlineStr\"><is><t>" + QByteArray(32767, 'a') + "</t></is></c></row>";
    return writeSheetPackage(
        path,
        [rows, cell](int i) -> QByteArray {
            if (i == 0)
                return "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>NIS</t></is></c></row>";
            if (i <= rows)
                return cell;
            return i == rows + 1 ? QByteArray("</sheetData></worksheet>") : QByteArray();
        },
        [](int) { return QByteArray(); });
}

// The bomb as shared strings, each of 32,767 characters and each its own, one
// cell of a row holding each.
inline bool writeStringsBombXlsx(const QString& path, int strings)
{
    auto item = [](int i) { return QByteArray(32760, 'a') + QByteArray::number(1000000 + i); };
    return writeSheetPackage(
        path,
        [strings](int i) -> QByteArray {
            if (i == 0)
                return "<worksheet><sheetData><row><c t=\"s\"><v>0</v></c></row>";
            if (i <= strings)
                return "<row><c t=\"s\"><v>" + QByteArray::number(i) + "</v></c></row>";
            return i == strings + 1 ? QByteArray("</sheetData></worksheet>") : QByteArray();
        },
        [strings, item](int i) -> QByteArray {
            if (i == 0)
                return "<sst><si><t>NIS</t></si>";
            if (i <= strings)
                return "<si><t>" + item(i) + "</t></si>";
            return i == strings + 1 ? QByteArray("</sst>") : QByteArray();
        });
}

// Cells of a date and time, each shown as "1/1/2020 12:00:00 PM", rows of
// 16,000 cells under a header: some 26 bytes of the sheet give 20 characters.
// Under 1 MB up to some 15 million cells.
inline bool writeDateBombXlsx(const QString& path, int cells)
{
    const int perRow = 16000;
    QByteArray row = "<row>";
    for (int c = 0; c < perRow; ++c)
        row += "<c s=\"1\"><v>43831.5</v></c>";
    row += "</row>";
    const int rows = (cells + perRow - 1) / perRow;
    return writeSheetPackage(
        path,
        [rows, row](int i) -> QByteArray {
            if (i == 0)
                return "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>NIS</t></is></c></row>";
            if (i <= rows)
                return row;
            return i == rows + 1 ? QByteArray("</sheetData></worksheet>") : QByteArray();
        },
        [](int) { return QByteArray(); },
        "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"22\"/></cellXfs></styleSheet>");
}

// A sheet of elements that say nothing, "<x/>" after "<x/>" under a header:
// no cell, no text, only the parser's work. Under 1 MB up to some 250 million.
inline bool writeEmptyElementsBombXlsx(const QString& path, int millions)
{
    const QByteArray million = QByteArray("<x/>").repeated(1000000);
    return writeSheetPackage(
        path,
        [millions, million](int i) -> QByteArray {
            if (i == 0)
                return "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>NIS</t></is></c></row>";
            if (i <= millions)
                return million;
            return i == millions + 1 ? QByteArray("</sheetData></worksheet>") : QByteArray();
        },
        [](int) { return QByteArray(); });
}

// Pads a package with a part that nothing reads, random bytes stored as they
// are: the file grows by them, and so does the time it may take to read.
inline bool padPackage(const QString& path, int bytes)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_ADDINZIP);
    if (!zip)
        return false;
    QByteArray noise(bytes, Qt::Uninitialized);
    QRandomGenerator generator(17);
    for (char& c : noise)
        c = char(generator.bounded(256));
    const bool ok =
        zipOpenNewFileInZip(zip, "docProps/thumbnail.jpeg", nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0) == ZIP_OK &&
        zipWriteInFileInZip(zip, noise.constData(), unsigned(noise.size())) == ZIP_OK &&
        zipCloseFileInZip(zip) == ZIP_OK;
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

} // namespace testing
