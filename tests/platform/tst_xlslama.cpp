// The .xls reader on what spreadsheet programs write beside BIFF8: Excel 2, 3 and
// 4 files (a worksheet or a BIFF4 workbook as the record stream alone), Excel 95
// text in its workbook's code page, and the records of sound BIFF8 files that
// are longer, shorter or of other kinds than the format's own.

#include "platform/WorkbookReader.h"
#include "support/BukuBermusuhan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace testing::xls;
using platform::WorkbookReader;

namespace {

QByteArray le64(double v)
{
    QByteArray b(8, '\0');
    std::memcpy(b.data(), &v, 8);
    return b;
}

// ---- Excel 2 to 4 ----------------------------------------------------------------

QByteArray attributes(int xf, int format)
{
    return QByteArray(1, char(xf)) + QByteArray(1, char(format)) + QByteArray(1, '\0');
}

// A BIFF2 cell: row, column, its three attribute bytes.
QByteArray cell2(int row, int column, int xf = 0, int format = 0)
{
    return le16(row) + le16(column) + attributes(xf, format);
}

QByteArray byteText(const QByteArray& bytes)
{
    return QByteArray(1, char(bytes.size())) + bytes;
}

QByteArray wordText(const QByteArray& bytes)
{
    return le16(int(bytes.size())) + bytes;
}

QByteArray olderBof(int type, int version, int kind)
{
    return record(type, le16(version) + le16(kind) + (type == 0x0009 ? QByteArray() : le16(0)));
}

// A formula's value as the record keeps it: a number, or a text whose STRING follows.
QByteArray textResult()
{
    return QByteArray::fromHex("000000000000FFFF");
}

// The same worksheet in each version: a header, a student with a whole number, a
// date by its format, a truth value, a formula's number and a formula's text.
QByteArray biff2Sheet(bool withXf)
{
    QByteArray s = olderBof(0x0009, 0x0002, 0x0010);
    s += record(0x001E, byteText("General")) + record(0x001E, byteText("m/d/yyyy"));
    // With XF records the date's XF is named by an IXFE record (63 in the cell).
    const int dateXf = withXf ? 63 : 0;
    if (withXf)
        s += record(0x0043, QByteArray(2, '\0') + QByteArray(1, 0)) +
             record(0x0043, QByteArray(2, '\0') + QByteArray(1, 1));
    s += record(0x0004, cell2(0, 0) + byteText("NIS")) + record(0x0004, cell2(0, 1) + byteText("Masuk")) +
         record(0x0004, cell2(0, 2) + byteText("Lulus")) + record(0x0004, cell2(0, 3) + byteText("Rumus"));
    s += record(0x0002, cell2(1, 0) + le16(10007));
    if (withXf)
        s += record(0x0044, le16(1));
    s += record(0x0003, cell2(1, 1, dateXf, withXf ? 0 : 1) + le64(41664));
    s += record(0x0005, cell2(1, 2) + QByteArray(1, 1) + QByteArray(1, 0));
    s += record(0x0001, cell2(1, 4));
    s += record(0x0006, cell2(2, 3) + le64(2.5) + QByteArray(1, 0) + QByteArray(1, 0));
    s += record(0x0006, cell2(3, 3) + textResult() + QByteArray(1, 0) + QByteArray(1, 0)) +
         record(0x0007, byteText("lulus"));
    return s + eof();
}

QByteArray cell3(int row, int column, int xf = 0)
{
    return le16(row) + le16(column) + le16(xf);
}

// BIFF3 and BIFF4 lay their cells out as the later versions do; their formats
// are numbered by their order, and their XF records name them in a byte.
QByteArray biff34Sheet(int version, const QByteArray& globals = {})
{
    const int bofType = version == 3 ? 0x0209 : 0x0409;
    QByteArray s = olderBof(bofType, version == 3 ? 0x0300 : 0x0400, 0x0010) + globals;
    auto format = [&](const QByteArray& code) {
        return version == 3 ? record(0x001E, byteText(code)) : record(0x041E, le16(0) + byteText(code));
    };
    const int xfType = version == 3 ? 0x0243 : 0x0443;
    s += format("General") + format("d-mmm-yy");
    s += record(xfType, QByteArray(1, 0) + QByteArray(1, 0) + QByteArray(10, '\0')) +
         record(xfType, QByteArray(1, 0) + QByteArray(1, 1) + QByteArray(10, '\0'));
    s += record(0x0204, cell3(0, 0) + wordText("NIS")) + record(0x0204, cell3(0, 1) + wordText("Masuk")) +
         record(0x0204, cell3(0, 2) + wordText("Lulus")) + record(0x0204, cell3(0, 3) + wordText("Rumus"));
    s += record(0x027E, cell3(1, 0) + le32(10007u << 2 | 2));
    s += record(0x0203, cell3(1, 1, 1) + le64(41664));
    s += record(0x0205, cell3(1, 2) + QByteArray(1, 1) + QByteArray(1, 0));
    s += record(0x0201, cell3(1, 4));
    const int formula = version == 3 ? 0x0206 : 0x0406;
    s += record(formula, cell3(2, 3) + le64(2.5) + le16(0) + le16(0));
    s += record(formula, cell3(3, 3) + textResult() + le16(0) + le16(0)) + record(0x0207, wordText("lulus"));
    return s + eof();
}

const QStringList kOlderCells{u"A1 NIS"_s,       u"B1 Masuk"_s, u"C1 Lulus"_s, u"D1 Rumus"_s, u"A2 10007"_s,
                              u"B2 1/25/2014"_s, u"C2 TRUE"_s,  u"D3 2.5"_s,   u"D4 lulus"_s};

// The same cells where the sheet counts its dates from 1904.
QStringList olderIn1904()
{
    QStringList cells = kOlderCells;
    cells[5] = u"B2 1/26/2018"_s;
    return cells;
}

// A BIFF4 workbook: its sheets follow SHEETHDR records inside its globals, each
// with its own formats; the sheet names in the globals' code page. A chart
// between them; the second sheet counts its dates from 1904.
QByteArray biff4Book()
{
    auto sheetHeader = [](const QByteArray& name, const QByteArray& sheetBytes) {
        return record(0x008F, le32(quint32(sheetBytes.size())) + byteText(name)) + sheetBytes;
    };
    const QByteArray chart = olderBof(0x0409, 0x0400, 0x0020) + record(0x0204, cell3(0, 0) + wordText("x")) + eof();
    const QByteArray book = olderBof(0x0409, 0x0400, 0x0100) + record(0x0042, le16(1251)) +
                            record(0x0085, byteText("Data")) + record(0x0085, byteText("\xc4\xe0\xed\xed\xfb\xe5")) +
                            record(0x0085, byteText("Chart")) + record(0x008E, le32(0)) +
                            sheetHeader("Data", biff34Sheet(4)) + sheetHeader("Chart", chart) +
                            sheetHeader("\xc4\xe0\xed\xed\xfb\xe5", biff34Sheet(4, record(0x0022, le16(1)))) + eof();
    return book;
}

// A BIFF2 sheet of error cells and a whole number past the signed range:
// INTEGER keeps an unsigned word, and an error is shown as nothing, not as a
// truth value.
QByteArray biff2ErrorAndLargeNumber()
{
    return olderBof(0x0009, 0x0002, 0x0010) + record(0x0004, cell2(0, 0) + byteText("NIS")) +
           record(0x0004, cell2(0, 1) + byteText("Nilai")) + record(0x0004, cell2(0, 2) + byteText("Rata")) +
           record(0x0002, cell2(1, 0) + le16(40000)) +
           record(0x0005, cell2(1, 1) + QByteArray(1, 0x07) + QByteArray(1, 1)) + // #DIV/0!
           record(0x0005, cell2(1, 2) + QByteArray(1, 0x00) + QByteArray(1, 1)) + // #NULL!
           eof();
}

// A BIFF4 workbook in code page 1250 of two sheets of 8-bit text: the first
// carries a CODEPAGE record of its own, the second none.
QByteArray biff4TwoCodePages()
{
    auto sheet = [](const QByteArray& own, const QByteArray& text) {
        return olderBof(0x0409, 0x0400, 0x0010) + own + record(0x0204, cell3(0, 0) + wordText("Nama")) +
               record(0x0204, cell3(1, 0) + wordText(text)) + eof();
    };
    const QByteArray first = sheet(record(0x0042, le16(1251)), "\xc8\xe2\xe0\xed");
    const QByteArray second = sheet({}, "\x8a\xe9\xe8");
    auto header = [](const QByteArray& name, const QByteArray& sheetBytes) {
        return record(0x008F, le32(quint32(sheetBytes.size())) + byteText(name)) + sheetBytes;
    };
    return olderBof(0x0409, 0x0400, 0x0100) + record(0x0042, le16(1250)) + record(0x0085, byteText("A")) +
           record(0x0085, byteText("B")) + header("A", first) + header("B", second) + eof();
}

// Every sheet's cells as "A1 text", after a line "= name" for the sheet; "!" and
// the reason for a workbook or sheet refused.
QStringList cellsOf(const QString& path)
{
    WorkbookReader reader;
    if (!reader.open(path))
        return {u"! "_s + reader.errorString()};
    QStringList out;
    for (const QString& name : reader.sheetNames()) {
        out << u"= "_s + name;
        WorkbookReader::Table t;
        if (!reader.readSheet(name, t)) {
            out << u"! "_s + reader.errorString();
            continue;
        }
        auto place = [](int row, int column) { return QString(QChar(u'A' + column)) + QString::number(row + 1); };
        for (int c = 0; c < t.columns.size(); ++c)
            if (t.columns[c] != u"F%1"_s.arg(c + 1))
                out << place(t.headerRow, c) + u' ' + t.columns[c];
        for (std::size_t r = 0; r < t.rows.size(); ++r)
            for (int c = 0; c < t.rows.width(); ++c)
                if (!t.rows.view(r, c).isEmpty())
                    out << place(t.headerRow + 1 + int(r), c) + u' ' + t.rows.view(r, c).toString();
    }
    return out;
}

QStringList sheet(const QString& name, const QStringList& cells)
{
    return QStringList{u"= "_s + name} + cells;
}

// ---- Excel 95: BIFF5 -------------------------------------------------------------

QByteArray bof5(int kind)
{
    return record(0x0809, le16(0x0500) + le16(kind) + le16(0x0DBB) + le16(0x07CC));
}

// A BIFF5 workbook of one sheet, its name and a text cell in 8-bit bytes, the
// code page given (none for 0).
QByteArray biff5(int codePage, const QByteArray& name, const QByteArray& text)
{
    auto globals = [&](quint32 position) {
        return bof5(0x0005) + (codePage ? record(0x0042, le16(codePage)) : QByteArray()) +
               record(0x0085, le32(position) + QByteArray(2, '\0') + byteText(name)) + eof();
    };
    const QByteArray sheetRecords = bof5(0x0010) + record(0x0204, cell3(0, 0) + wordText("Nama")) +
                                    record(0x0204, cell3(1, 0) + wordText(text)) + eof();
    return compound(globals(quint32(globals(0).size())) + sheetRecords);
}

// ---- BIFF8 records as sound files have them ---------------------------------------

QByteArray header()
{
    return record(0x0204, cellHead(0, 0) + text8("NIS")) + record(0x0204, cellHead(0, 1) + text8("Nama"));
}

QByteArray student(int row, const QByteArray& name)
{
    return record(0x027E, cellHead(row, 0) + le32(quint32(10000 + row) << 2 | 2)) +
           record(0x0204, cellHead(row, 1) + text8(name));
}

QByteArray rowRecord(int row, int first, int last)
{
    return record(0x0208, le16(row) + le16(first) + le16(last) + le16(255) + le32(0) + le32(0x100));
}

} // namespace

class TestXlsLama : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void lama_data();
    void lama();
    void kodeHalaman_data();
    void kodeHalaman();
    void berkas_data();
    void berkas();
    void catatanSehat_data();
    void catatanSehat();
    void bukanBiff();
    void lamaSheetAcak();
    void rusak_data();
    void rusak();
    void selTerpotong_data();
    void selTerpotong();
    void globalTanpaAkhir_data();
    void globalTanpaAkhir();

private:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

void TestXlsLama::lama_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("cells");

    const QStringList alone = sheet(u"Sheet1"_s, kOlderCells);
    // A BIFF2 cell's date is its format's: named in its attributes without XF
    // records, through its XF (and an IXFE record) with them.
    QTest::newRow("Excel 2, formats in the cells") << biff2Sheet(false) << alone;
    QTest::newRow("Excel 2, formats through XF and IXFE records") << biff2Sheet(true) << alone;
    QTest::newRow("Excel 3") << biff34Sheet(3) << alone;
    QTest::newRow("Excel 4") << biff34Sheet(4) << alone;
    // Excel 3 saved into a compound file, as some programs keep the older streams.
    QTest::newRow("Excel 3 in a compound file") << compound(biff34Sheet(3)) << alone;
    // 1904 dates and text in the sheet's code page, given in the sheet itself.
    QTest::newRow("Excel 4, 1904 dates") << biff34Sheet(4, record(0x0022, le16(1)))
                                         << sheet(u"Sheet1"_s, olderIn1904());
    QByteArray cyrillic = biff34Sheet(4, record(0x0042, le16(1251)));
    cyrillic.replace(QByteArray("\x03\x00NIS", 5), QByteArray("\x03\x00\xcd\xc8\xd1", 5));
    QStringList nis = kOlderCells;
    nis[0] = u"A1 НИС"_s;
    QTest::newRow("Excel 4, code page 1251") << cyrillic << sheet(u"Sheet1"_s, nis);

    // A BIFF4 workbook: its sheets follow SHEETHDR records inside its globals, each
    // with its own formats; the sheet names in the globals' code page.
    QTest::newRow("Excel 4 workbook") << biff4Book()
                                      << sheet(u"Data"_s, kOlderCells) + sheet(u"Данные"_s, olderIn1904());

    QTest::newRow("Excel 2, error cells and a whole number past 32,767")
        << biff2ErrorAndLargeNumber() << sheet(u"Sheet1"_s, {u"A1 NIS"_s, u"B1 Nilai"_s, u"C1 Rata"_s, u"A2 40000"_s});
    // Each sheet of a BIFF4 workbook in its own code page or else the globals', whatever the sheet before gave.
    QTest::newRow("Excel 4 workbook, a sheet's own code page")
        << biff4TwoCodePages()
        << sheet(u"A"_s, {u"A1 Nama"_s, u"A2 Иван"_s}) + sheet(u"B"_s, {u"A1 Nama"_s, u"A2 Šéč"_s});

    // Cut short or locked, as the later versions are refused.
    QByteArray cut = biff34Sheet(4);
    cut.chop(6);
    QTest::newRow("Excel 4 cut short") << cut << QStringList{u"!"_s};
    QTest::newRow("Excel 4 locked") << biff34Sheet(4, record(0x002F, QByteArray(2, '\0'))) << QStringList{u"!"_s};
    // A cell that runs out of its record: its text, its number.
    QByteArray shortLabel = biff2Sheet(false);
    shortLabel.replace(byteText("Masuk"), QByteArray(1, 9) + "Masuk");
    QTest::newRow("Excel 2, a text longer than its record") << shortLabel << QStringList{u"= Sheet1"_s, u"!"_s};
}

void TestXlsLama::lama()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, cells);
    QStringList read = cellsOf(write(u"lama.xls"_s, bytes));
    for (QString& line : read)
        if (line.startsWith(u'!'))
            line = u"!"_s; // a reason is for the file's reader; that it is refused counts
    QCOMPARE(read, cells);
}

void TestXlsLama::kodeHalaman_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<QString>("expectedText");

    QTest::newRow("1251") << 1251 << QByteArray("\xcb\xe8\xf1\xf2") << QByteArray("\xc8\xe2\xe0\xed") << u"Лист"_s
                          << u"Иван"_s;
    // Double-byte: the count is in bytes, the characters fewer.
    QTest::newRow("932") << 932 << QByteArray("\x83\x56\x81\x5b\x83\x67") << QByteArray("\x8e\x52\x93\x63\x5c")
                         << u"シート"_s << u"山田\\"_s;
    QTest::newRow("936") << 936 << QByteArray("\xb1\xed") << QByteArray("\xd5\xc5\xc8\xfd") << u"表"_s << u"张三"_s;
    QTest::newRow("949") << 949 << QByteArray("\xc7\xa5") << QByteArray("\xb1\xe8") << u"표"_s << u"김"_s;
    QTest::newRow("950") << 950 << QByteArray("\xaa\xed") << QByteArray("\xb1\x69") << u"表"_s << u"張"_s;
    QTest::newRow("1250") << 1250 << QByteArray("List") << QByteArray("\x8a\xe9\xe8") << u"List"_s << u"Šéč"_s;
    QTest::newRow("1253") << 1253 << QByteArray("\xd6\xfd\xeb\xeb\xef") << QByteArray("\xc1") << u"Φύλλο"_s << u"Α"_s;
    QTest::newRow("Mac Roman") << 10000 << QByteArray("\x80") << QByteArray("\x8e") << u"Ä"_s << u"é"_s;
    QTest::newRow("Mac Central European") << 10029 << QByteArray("\x81") << QByteArray("\x8b") << u"Ā"_s << u"č"_s;
    QTest::newRow("850") << 850 << QByteArray("\x80") << QByteArray("\x82") << u"Ç"_s << u"é"_s;
    // The OEM pages of Arabic, whose converter tables are not ASCII's below 0x80.
    QTest::newRow("720") << 720 << QByteArray("\xea\xa5\xea\xa7") << QByteArray("\xe3\xe9\xef") << u"محمد"_s
                         << u"علي"_s;
    QTest::newRow("864") << 864 << QByteArray("\xb1\xb2") << QByteArray("\xc7\xe4") << u"\u0661\u0662"_s
                         << u"\ufe8d\ufedf"_s;
    // Without a CODEPAGE record, or with one the system cannot decode, as Windows-1252.
    QTest::newRow("none") << 0 << QByteArray("\x80") << QByteArray("\xe9") << u"€"_s << u"é"_s;
    QTest::newRow("unknown") << 12345 << QByteArray("\x80") << QByteArray("\xe9") << u"€"_s << u"é"_s;
    // Bytes that Windows-1252 reads otherwise than the pages near it.
    QTest::newRow("none, letters of 1252's own") << 0 << QByteArray("\xc3") << QByteArray("\xe8") << u"Ã"_s << u"è"_s;
    QTest::newRow("unknown, letters of 1252's own")
        << 12345 << QByteArray("\xc3") << QByteArray("\xe8") << u"Ã"_s << u"è"_s;
}

void TestXlsLama::kodeHalaman()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, text);
    QFETCH(QString, expectedName);
    QFETCH(QString, expectedText);
    QCOMPARE(cellsOf(write(u"95.xls"_s, biff5(codePage, name, text))),
             sheet(expectedName, {u"A1 Nama"_s, u"A2 "_s + expectedText}));
}

void TestXlsLama::berkas_data()
{
    // Excel 95 files a spreadsheet program wrote in a code page of its own
    // (data/lama/README.md), each read as kept beside it.
    QTest::addColumn<QString>("file");
    const QDir dir(qEnvironmentVariable("REGISTER_SOURCE_DIR") + u"/tests/platform/data/lama"_s);
    for (const QString& name : dir.entryList({u"*.xls"_s}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
    QVERIFY(dir.entryList({u"*.xls"_s}).size() >= 2);
}

void TestXlsLama::berkas()
{
    QFETCH(QString, file);
    QFile kept(file.chopped(4) + u".cells"_s);
    QVERIFY2(kept.open(QIODevice::ReadOnly), qPrintable(kept.fileName()));
    QCOMPARE(cellsOf(file), QString::fromUtf8(kept.readAll()).split(u'\n', Qt::SkipEmptyParts));
}

void TestXlsLama::catatanSehat_data()
{
    // Records as sound files have them, each beside a register of two students:
    // a record passed over whatever its length and kind, one read by its fields
    // however longer, counts and pointers taken as hints.
    QTest::addColumn<QByteArray>("globals");
    QTest::addColumn<QByteArray>("rows");

    const QByteArray students = student(1, "Ani") + student(2, "Budi");
    const QByteArray sst = record(0x00FC, le32(2) + le32(2) + text8("NIS") + text8("Nama"));
    const QByteArray sstCells = record(0x00FD, cellHead(0, 0) + le32(0)) + record(0x00FD, cellHead(0, 1) + le32(1));
    QTest::newRow("INTERFACEEND of 2 bytes") << record(0x00E2, le16(0)) << header() + students;
    QTest::newRow("PROTECT of 4 bytes, EXTSST of 1,020")
        << record(0x0012, le32(0)) + sst + record(0x00FF, QByteArray(1020, '\0')) << sstCells + students;
    QTest::newRow("DELTA of 16 bytes") << QByteArray() << record(0x0010, QByteArray(16, '\0')) + header() + students;
    QTest::newRow("zero-length records of kind 0 after the margins")
        << QByteArray()
        << record(0x0026, QByteArray(8, '\0')) + record(0x0000, {}) + record(0x0027, QByteArray(8, '\0')) +
               record(0x0000, {}) + header() + students;
    QTest::newRow("SELECTION a byte longer than its count")
        << QByteArray()
        << header() + students +
               record(0x001D, QByteArray(1, 3) + le16(0) + le16(0) + le16(0) + le16(1) + QByteArray(6, '\0') +
                                  QByteArray(1, '\0'));
    QByteArray writerOwn;
    for (int i = 0; i < 11; ++i)
        writerOwn += record(0x027D, le16(i) + le16(7));
    QTest::newRow("eleven records of a writer's own kind in a row") << writerOwn << writerOwn + header() + students;
    QTest::newRow("an empty LABEL without its option byte")
        << QByteArray() << header() + students + record(0x0204, cellHead(3, 1) + le16(0));
    QTest::newRow("NUMBER of 18 bytes") << QByteArray()
                                        << header() + record(0x0203, cellHead(1, 0) + le64(10001) + le32(0)) +
                                               record(0x0204, cellHead(1, 1) + text8("Ani")) + student(2, "Budi");
    // The table's string cut where a CONTINUE record begins that holds its option byte alone.
    const QByteArray split = record(0x00FC, le32(2) + le32(2) + text8("NIS") + le16(4) + QByteArray(1, '\0') + "Na") +
                             record(0x003C, QByteArray(1, '\0')) + record(0x003C, QByteArray(1, '\0') + "ma");
    QTest::newRow("a CONTINUE record holding its option byte alone") << split << sstCells + students;
    QTest::newRow("shared strings fewer than counted")
        << record(0x00FC, le32(9) + le32(9) + text8("NIS") + text8("Nama")) << sstCells + students;
    QTest::newRow("a ROW record with no cells, in a sheet of comments")
        << QByteArray() << rowRecord(5, 0, 3) + header() + students;
    // Row blocks whose ROW records run a row ahead of their cells, a DBCELL after each.
    const QByteArray ahead = rowRecord(1, 0, 2) + rowRecord(2, 0, 2) + header() + student(1, "Ani") +
                             record(0x00D7, le32(0) + le16(0) + le16(0)) + rowRecord(3, 0, 2) + student(2, "Budi") +
                             record(0x00D7, le32(0) + le16(0));
    QTest::newRow("ROW records a row ahead of their cells") << QByteArray() << ahead;
    // One writer keeps a long table or drawing in one record, past the 8,224 bytes
    // the format gives a record, rather than continue it.
    QTest::newRow("records longer than 8,224 bytes")
        << record(0x00EB, QByteArray(9000, '\x0F')) << header() + record(0x00EC, QByteArray(20000, '\0')) + students;
}

void TestXlsLama::catatanSehat()
{
    QFETCH(QByteArray, globals);
    QFETCH(QByteArray, rows);
    QCOMPARE(cellsOf(write(u"sehat.xls"_s, compound(biff(globals, rows)))),
             sheet(u"Data"_s, {u"A1 NIS"_s, u"B1 Nama"_s, u"A2 10001"_s, u"B2 Ani"_s, u"A3 10002"_s, u"B3 Budi"_s}));
}

// A file that begins with no BOF of any version, nor as a compound file, is no workbook.
void TestXlsLama::bukanBiff()
{
    WorkbookReader reader;
    QVERIFY(!reader.open(write(u"teks.xls"_s, "NIS;Nama\n10001;Ani\n")));
    QCOMPARE(reader.errorString(), u"The file is not a workbook"_s);
}

// Each sheet of a BIFF4 workbook is read by its own settings, whichever was read before.
void TestXlsLama::lamaSheetAcak()
{
    WorkbookReader reader;
    QVERIFY(reader.open(write(u"buku4.xls"_s, biff4Book())));
    WorkbookReader::Table t;
    QVERIFY2(reader.readSheet(u"Данные"_s, t), qPrintable(reader.errorString()));
    QCOMPARE(t.rows.view(0, 1).toString(), u"1/26/2018"_s);
    QVERIFY(reader.readSheet(u"Data"_s, t));
    QCOMPARE(t.rows.view(0, 1).toString(), u"1/25/2014"_s);
}

void TestXlsLama::rusak_data()
{
    // Records read out of step, or a cell whose kind was damaged, beside sound
    // records the same rules pass: each sheet is refused, its cells not read in part.
    QTest::addColumn<QByteArray>("rows");
    const QByteArray students = student(1, "Ani") + student(2, "Budi");
    // A margin record whose length takes in the student's cells after it.
    const QByteArray cells = student(1, "Ani");
    QByteArray margin = record(0x0026, QByteArray(8, '\0')) + cells;
    margin.replace(2, 2, le16(8 + int(cells.size())));
    QTest::newRow("a record that takes in the cells after it") << header() + margin + student(2, "Budi");
    // The name cell between the student's number and the next cell of the row
    // turned into a ROW record, at its cell's length.
    QTest::newRow("a cell's kind turned into another's")
        << header() + record(0x027E, cellHead(1, 0) + le32(10001u << 2 | 2)) +
               record(0x0208, cellHead(1, 1) + le32(0)) + record(0x0204, cellHead(1, 2) + text8("x")) +
               student(2, "Budi");
    // The same at either end of a row: the row's other cells on one side of it,
    // another row's on the other. A kind no version defines as well as a ROW record.
    const QByteArray ani = text8("Ani");
    for (const auto& [kind, named] : {std::pair{0x0208, "a ROW record"}, std::pair{0x0A7E, "a kind of no version"}}) {
        QTest::addRow("the first cell of a row turned into %s", named)
            << header() + record(kind, cellHead(1, 0) + le32(10001u << 2 | 2)) + record(0x0204, cellHead(1, 1) + ani) +
                   student(2, "Budi");
        QTest::addRow("the last cell of a row turned into %s", named)
            << header() + record(0x027E, cellHead(1, 0) + le32(10001u << 2 | 2)) + record(kind, cellHead(1, 1) + ani) +
                   student(2, "Budi");
    }
}

void TestXlsLama::rusak()
{
    QFETCH(QByteArray, rows);
    const QStringList read = cellsOf(write(u"rusak.xls"_s, compound(biff({}, rows))));
    QCOMPARE(read.size(), 2);
    QVERIFY2(read[1].startsWith(u'!'), qPrintable(read.join(u'\n')));
}

void TestXlsLama::selTerpotong_data()
{
    // A cell whose record ends inside its value, between two students: read as
    // far as it goes it would be a value the file does not hold.
    QTest::addColumn<QByteArray>("cell");
    QTest::newRow("RK of 8 bytes") << record(0x027E, cellHead(1, 2) + le16(10001 << 2 | 2));
    QTest::newRow("NUMBER of 12 bytes") << record(0x0203, cellHead(1, 2) + le64(10001).left(6));
    QTest::newRow("LABELSST of 8 bytes") << record(0x00FD, cellHead(1, 2) + le16(0));
    QTest::newRow("BOOLERR of 7 bytes") << record(0x0205, cellHead(1, 2) + QByteArray(1, 1));
    QTest::newRow("FORMULA of 12 bytes") << record(0x0006, cellHead(1, 2) + le64(2.5).left(6));
}

void TestXlsLama::selTerpotong()
{
    QFETCH(QByteArray, cell);
    const QByteArray rows = header() + student(1, "Ani") + cell + student(2, "Budi");
    // Shared strings beside, so that a LABELSST cut short could read the first of them.
    const QByteArray sst = record(0x00FC, le32(1) + le32(1) + text8("Ani"));
    const QStringList read = cellsOf(write(u"terpotong.xls"_s, compound(biff(sst, rows))));
    QCOMPARE(read, (QStringList{u"= Data"_s, u"! A cell runs out of its record"_s}));
}

void TestXlsLama::globalTanpaAkhir_data()
{
    // Globals cut short may lack the sheets or the strings that come after the
    // cut: the workbook is refused as it is opened. Where their end record alone
    // is lost, they end with the first sheet's, which is then not found.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("cells");

    const QString cutShort = u"! The workbook's globals end before their end record"_s;
    const QByteArray sheetList =
        record(0x0085, le32(0) + QByteArray(2, '\0') + QByteArray(1, 4) + QByteArray(1, '\0') + "Data");
    QTest::newRow("Excel 97, cut in its globals") << compound(bof(0x0005) + sheetList) << QStringList{cutShort};
    QTest::newRow("Excel 95, cut in its globals")
        << compound(bof5(0x0005) + record(0x0085, le32(0) + QByteArray(2, '\0') + byteText("Data")))
        << QStringList{cutShort};
    QByteArray book4 = biff4Book();
    book4.chop(4);
    QTest::newRow("Excel 4 workbook, cut before its globals' end record") << book4 << QStringList{cutShort};

    const QByteArray sheetRecords = bof(0x0010) + header() + student(1, "Ani") + eof();
    const QByteArray globals = bof(0x0005) + sheetList;
    QByteArray lost = globals + sheetRecords;
    lost.replace(globals.size() - 12, 4, le32(quint32(globals.size())));
    QTest::newRow("Excel 97, its globals' end record lost")
        << compound(lost) << QStringList{u"= Data"_s, u"! The sheet cannot be found in the workbook"_s};
}

void TestXlsLama::globalTanpaAkhir()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, cells);
    QCOMPARE(cellsOf(write(u"tanpaakhir.xls"_s, bytes)), cells);
}

QTEST_GUILESS_MAIN(TestXlsLama)
#include "tst_xlslama.moc"
