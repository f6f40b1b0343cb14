#pragma once

// Workbooks no spreadsheet program writes (damaged, cut short, hostile), for the
// reader's tests and its benchmark. Legacy .xls files are put together byte by
// byte: a compound file around a workbook stream of BIFF8 records.

#include <QByteArray>
#include <QString>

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

// A version-3 compound file: the allocation table's sectors first (sector 0 on
// for a stream that takes fewer than 127 sectors), then the directory, then the
// stream, padded to whole sectors and to the size a stream of its own sectors
// needs. The table can be changed before it is written.
inline QByteArray compound(QByteArray stream, const std::function<void(std::vector<quint32>&)>& mangle = {})
{
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    const int streamSectors = int((stream.size() + 511) / 512);
    stream.append(QByteArray(streamSectors * 512 - stream.size(), '\0'));
    int fatSectors = 1;
    while (fatSectors * 128 < fatSectors + 1 + streamSectors)
        ++fatSectors;
    const int directory = fatSectors;
    const int first = fatSectors + 1;
    std::vector<quint32> fat(std::size_t(fatSectors) * 128, 0xFFFFFFFF);
    for (int i = 0; i < fatSectors; ++i)
        fat[std::size_t(i)] = 0xFFFFFFFD;
    fat[std::size_t(directory)] = 0xFFFFFFFE;
    for (int i = 0; i < streamSectors; ++i)
        fat[std::size_t(first + i)] = i + 1 < streamSectors ? quint32(first + i + 1) : 0xFFFFFFFE;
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
    auto entry = [](const QString& name, int type, quint32 start, quint32 size, quint32 child) {
        QByteArray e;
        for (QChar c : name)
            e += le16(c.unicode());
        e.append(QByteArray(64 - e.size(), '\0'));
        e += le16(int(name.size() + 1) * 2) + QByteArray(1, char(type)) + QByteArray(1, 1) + le32(0xFFFFFFFF) +
             le32(0xFFFFFFFF) + le32(child) + QByteArray(16 + 4 + 16, '\0') + le32(start) + le32(size) + le32(0);
        return e;
    };
    QByteArray entries = entry(QStringLiteral("Root Entry"), 5, 0xFFFFFFFE, 0, 1) +
                         entry(QStringLiteral("Workbook"), 2, quint32(first), quint32(stream.size()), 0xFFFFFFFF);
    entries.append(QByteArray(512 - entries.size(), '\0'));
    return header + table + entries + stream;
}

} // namespace testing::xls

