#include "platform/RegularFile.h"
#include "platform/SpreadsheetWriter.h"
#include "platform/workbook/CellText.h"
#include "platform/workbook/Isolated.h"
#include "platform/workbook/SheetBuilder.h"
#include "platform/workbook/XlsChild.h"
#include "platform/workbook/XlsSample.h"
#include "platform/workbook/XlsWorkbook.h"
#include "platform/workbook/XlsxPackage.h"
#include "platform/WorkbookReader.h"
#include "support/BukuBermusuhan.h"
#include "support/BukuDibaca.h"
#include "support/BukuRumus.h"
#include "support/BukuSel.h"
#include "support/NonRegularFiles.h"
#include "support/PuncakMemori.h"
#include "support/XlsxParts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <minizip/zip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace testing::xls;
using platform::WorkbookReader;
using testing::keepSeed;
using testing::peakKb;
using testing::selBuku;
using testing::startPeak;

namespace {

QString dataFile(const QString& name)
{
    return qEnvironmentVariable("REGISTER_SOURCE_DIR") + u"/tests/platform/data/"_s + name;
}

// Under the address sanitizer, memory given back is held a while before it is
// used again: a peak there tells nothing of what the reader keeps.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeaksTell = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPeaksTell = false;
#else
constexpr bool kPeaksTell = true;
#endif
#else
constexpr bool kPeaksTell = true;
#endif

// A package read with so much time for opening it and reading its first sheet,
// rather than the reader's own, which a test leaves to the benchmark to hold:
// the table, or false with the reason.
bool bacaPaket(const QString& path, std::chrono::milliseconds time, WorkbookReader::Table& table, QString& why)
{
    using namespace platform::workbook;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return false;
    }
    XlsxPackage package(ReadTime{time, std::chrono::milliseconds(0)});
    SheetBuilder builder;
    if (!package.open(file.readAll()) || !package.readSheet(0, builder)) {
        why = package.error();
        return false;
    }
    builder.build(table);
    return true;
}

// ---- .xlsx packages --------------------------------------------------------------

using testing::Parts;
using testing::writeZip;

const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const QByteArray kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A small package; each named part can be replaced, or left out with an empty text.
Parts paket(const QByteArray& sheet, const QByteArray& strings = "<sst><si><t>NIS</t></si><si><t>Nama</t></si></sst>",
            const QByteArray& styles = QByteArray(), const QByteArray& workbook = QByteArray())
{
    QByteArray rels =
        "<Relationships><Relationship Id=\"rId1\" Type=\"" + kRel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    if (!strings.isNull())
        rels += "<Relationship Id=\"rId2\" Type=\"" + kRel + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    if (!styles.isNull())
        rels += "<Relationship Id=\"rId3\" Type=\"" + kRel + "styles\" Target=\"styles.xml\"/>";
    rels += "</Relationships>";
    Parts parts{
        {"_rels/.rels", "<Relationships><Relationship Id=\"r\" Type=\"" + kRel +
                            "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", workbook.isNull() ? "<workbook xmlns=\"" + kMain +
                                                    "\"><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\" "
                                                    "xmlns:r=\"x\"/></sheets></workbook>"
                                              : workbook},
        {"xl/_rels/workbook.xml.rels", rels},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"" + kMain + "\"><sheetData>" + sheet + "</sheetData></worksheet>"},
    };
    if (!strings.isEmpty())
        parts.append({"xl/sharedStrings.xml", strings});
    if (!styles.isEmpty())
        parts.append({"xl/styles.xml", styles});
    return parts;
}

const QByteArray kHeader = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>";

// The small package with one of its parts stuffed, right after its first tag,
// with a unit repeated to so many bytes: written in pieces at the best
// compression, so that the part inflates a thousand times its size. No seed for
// the fuzzer, which would unpack it whole.
QString paketDiisi(const QString& path, const QByteArray& part, const QByteArray& unit, qint64 bytes)
{
    zipFile zip = zipOpen64(path.toUtf8().constData(), 0);
    for (const auto& [name, content] : paket(kHeader)) {
        zipOpenNewFileInZip64(zip, name.constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_BEST_COMPRESSION, 1);
        auto write = [zip](const QByteArray& b) { zipWriteInFileInZip(zip, b.constData(), unsigned(b.size())); };
        if (name == part) {
            const qsizetype tag = content.indexOf('>') + 1;
            write(content.left(tag));
            const QByteArray block = unit.repeated(1024 * 1024 / unit.size());
            for (qint64 done = 0; done < bytes; done += block.size())
                write(block);
            write(content.mid(tag));
        } else {
            write(content);
        }
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return path;
}

// A workbook as one generator writes it, through libxlsxwriter.
QString tulisXlsx(const QString& path, bool constantMemory)
{
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    const QByteArray file = path.toUtf8();
    lxw_workbook* wb = workbook_new_opt(file.constData(), &options);
    lxw_worksheet* data = workbook_add_worksheet(wb, "Data");
    workbook_add_worksheet(wb, "Kedua");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "m/d/yyyy h:mm");
    lxw_format* builtIn = workbook_add_format(wb);
    format_set_num_format_index(builtIn, 14);
    lxw_format* percent = workbook_add_format(wb);
    format_set_num_format(percent, "0.0%");

    worksheet_write_string(data, 0, 0, "NIS", nullptr);
    worksheet_write_string(data, 0, 1, "Nama", nullptr);
    worksheet_write_string(data, 0, 3, "Angka", nullptr); // column C has no name
    worksheet_write_string(data, 1, 0, "007", nullptr);
    worksheet_write_string(data, 1, 1, "Ani \xC3\x96l\xC3\xA7\xC3\xBC", nullptr);
    worksheet_write_number(data, 1, 3, 12345, nullptr);
    lxw_datetime d1{2010, 1, 31, 0, 0, 0};
    worksheet_write_datetime(data, 2, 0, &d1, date);
    lxw_datetime d2{2014, 1, 25, 7, 30, 0};
    worksheet_write_datetime(data, 2, 1, &d2, dateTime);
    worksheet_write_number(data, 2, 2, 40000, builtIn);
    worksheet_write_number(data, 2, 3, 0.25, percent);
    // Row 4 left out; row 5 reaches column F.
    worksheet_write_boolean(data, 4, 0, 1, nullptr);
    worksheet_write_formula_num(data, 4, 1, "=1+1", nullptr, 2);
    worksheet_write_string(data, 4, 5, " jauh ", nullptr);
    workbook_close(wb);
    keepSeed(path);
    return path;
}

// A workbook put together by hand: sheets listed in another order than their
// files, targets relative and absolute, rows and cells without references,
// prefixed elements, rich and phonetic runs, escaped characters.
QString tulisTanganXlsx(const QString& path)
{
    return writeZip(
        path,
        {
            {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
            {"_rels/.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
             "officeDocument\" Target=\"buku/isi.xml\"/></Relationships>"},
            {"buku/isi.xml",
             "<x:workbook xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><x:sheets>"
             "<x:sheet name=\"Kosong\" sheetId=\"1\" r:id=\"rId7\"/><x:sheet name=\"Data\" sheetId=\"2\" "
             "r:id=\"rId3\"/>"
             "</x:sheets></x:workbook>"},
            {"buku/_rels/isi.xml.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
             "worksheet\" Target=\"/buku/lembar/zz.xml\"/>"
             "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
             "worksheet\" Target=\"lembar/a.xml\"/>"
             "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
             "sharedStrings\" Target=\"teks.xml\"/></Relationships>"},
            {"buku/teks.xml",
             "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
             "<si><t>NIS</t></si>"
             "<si><r><rPr><b/></rPr><t>Na</t></r><r><t xml:space=\"preserve\">ma </t></r><rPh><t>X</t></rPh></si>"
             "<si><t>baris_x000D_dua</t></si></sst>"},
            {"buku/lembar/zz.xml", "<worksheet><sheetData/></worksheet>"},
            {"buku/lembar/a.xml",
             "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
             "<x:row><x:c t=\"s\"><x:v>0</x:v></x:c><x:c t=\"s\"><x:v>1</x:v></x:c></x:row>"
             "<x:row><x:c t=\"inlineStr\"><x:is><x:t>A&amp;B</x:t></x:is></x:c><x:c t=\"s\"><x:v>2</x:v></x:c></x:row>"
             "<x:row r=\"5\"><x:c r=\"B5\" t=\"str\"><x:f>A1</x:f><x:v>NIS</x:v></x:c><x:c "
             "t=\"e\"><x:v>#N/A</x:v></x:c>"
             "</x:row></x:sheetData></x:worksheet>"},
        });
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    f.close();
    keepSeed(path);
    return path;
}

} // namespace

class TestWorkbook : public QObject
{
    Q_OBJECT

private slots:
    // The workbooks here are read as the program reads them, by children of its spawner.
    void initTestCase()
    {
        QString error;
        QVERIFY2(platform::workbook::XlsChild::startSpawner(error), qPrintable(error));
    }
    void xlsx_data();
    void xlsx();
    void xlsxBuatanTangan();
    void xls();
    void jenisSel_data();
    void jenisSel();
    void tanggal1904_data();
    void tanggal1904();
    void tanggalAwal1900();
    void tanggalDanJam_data() { testing::addWorkbookKindRows(); }
    void tanggalDanJam();
    void tanggalIso_data();
    void tanggalIso();
    void xlsBuatan();
    void xlsStringTerbelah_data();
    void xlsStringTerbelah();
    void contohAnak();
    void nilaiBerulang();
    void registerBesar_data();
    void registerBesar();
    void bukuBermusuhan_data();
    void bukuBermusuhan();
    void referensiHurufKecil_data();
    void referensiHurufKecil();
    void lembarMengembangJauh();
    void paketDibatasi_data();
    void paketDibatasi();
    void selJauhTetapHemat();
    void galatTerhapusOlehBacaanBaik();
    void prosesAnak_data();
    void prosesAnak();
    void bukanBuku();
    void xlsPenulis_data();
    void xlsPenulis();
    void xlsRusak_data();
    void xlsRusak();
    void xlsPanjangJenis_data();
    void xlsPanjangJenis();
    void xlsNamaKembar_data();
    void xlsNamaKembar();
    void xlsKolomAkhir_data();
    void xlsKolomAkhir();
    void xlsDariLuar_data();
    void xlsDariLuar();
    void bomTeks_data();
    void bomTeks();
    void selDariAnakDiperiksa_data();
    void selDariAnakDiperiksa();
    void escape_data();
    void escape();
    void tanggalLewat9999_data();
    void tanggalLewat9999();
    void bukanFileBiasa_data() { testing::addNonRegularFileRows(); }
    void bukanFileBiasa();
    // Of the damaged registers the reader may read or refuse (refusedOrWhole), at
    // most one in ten is read with cells other than the register's.
    void cleanupTestCase()
    {
        QVERIFY2(m_damageReadOtherwise <= 1 + m_passedDamage / 10,
                 qPrintable(u"%1 of %2"_s.arg(m_damageReadOtherwise).arg(m_passedDamage)));
    }

private:
    QTemporaryDir m_dir;
    int m_passedDamage = 0;
    int m_damageReadOtherwise = 0;
};

void TestWorkbook::xlsx_data()
{
    QTest::addColumn<bool>("constantMemory");
    QTest::newRow("shared strings") << false;
    QTest::newRow("inline strings, written row by row") << true;
}

void TestWorkbook::xlsx()
{
    QFETCH(bool, constantMemory);
    const QString path = tulisXlsx(m_dir.filePath(u"a%1.xlsx"_s.arg(int(constantMemory))), constantMemory);
    WorkbookReader reader;
    QVERIFY2(reader.open(path), qPrintable(reader.errorString()));
    QCOMPARE(reader.sheetNames(), (QStringList{u"Data"_s, u"Kedua"_s}));
    WorkbookReader::Table t;
    QVERIFY(reader.readSheet(u"Data"_s, t));
    QCOMPARE(t.columns, (QStringList{u"NIS"_s, u"Nama"_s, u"F3"_s, u"Angka"_s, u"F5"_s, u"F6"_s}));
    QCOMPARE(int(t.rows.size()), 4);
    QCOMPARE(t.rows[0].toList(), (QStringList{u"007"_s, u"Ani Ölçü"_s, u""_s, u"12345"_s, u""_s, u""_s}));
    QCOMPARE(t.rows[1].toList(),
             (QStringList{u"1/31/2010"_s, u"1/25/2014 7:30:00 AM"_s, u"7/6/2009"_s, u"0.25"_s, u""_s, u""_s}));
    QCOMPARE(t.rows[2].toList(), QStringList(QList<QString>(6))); // the row left out is an empty row
    QCOMPARE(t.rows[3].toList(), (QStringList{u"TRUE"_s, u"2"_s, u""_s, u""_s, u""_s, u" jauh "_s}));
    // Rows also read as lists, one after another.
    QStringList first;
    for (const QStringList& row : t.rows)
        first << row.value(0);
    QCOMPARE(first, (QStringList{u"007"_s, u"1/31/2010"_s, u""_s, u"TRUE"_s}));
    QVERIFY(t.rows[0] == (QStringList{u"007"_s, u"Ani Ölçü"_s, u""_s, u"12345"_s, u""_s, u""_s}));
    QCOMPARE(t.rows.back().last(), u" jauh "_s);

    // The other sheet is empty; a name in other letter case finds its sheet.
    QVERIFY(reader.readSheet(u"kedua"_s, t));
    QVERIFY(t.columns.isEmpty() && t.rows.empty());
    QVERIFY(!reader.readSheet(u"Ketiga"_s, t));
}

void TestWorkbook::xlsxBuatanTangan()
{
    WorkbookReader reader;
    QVERIFY2(reader.open(tulisTanganXlsx(m_dir.filePath(u"tangan.xlsx"_s))), qPrintable(reader.errorString()));
    QCOMPARE(reader.sheetNames(), (QStringList{u"Kosong"_s, u"Data"_s}));
    WorkbookReader::Table t;
    QVERIFY(reader.readSheet(u"Data"_s, t));
    QCOMPARE(t.columns, (QStringList{u"NIS"_s, u"Nama "_s}));
    QCOMPARE(int(t.rows.size()), 4);
    QCOMPARE(t.rows[0].toList(), (QStringList{u"A&B"_s, u"baris\rdua"_s}));
    QCOMPARE(t.rows[1].toList(), (QStringList{u""_s, u""_s}));
    QCOMPARE(t.rows[3].toList(), (QStringList{u""_s, u"NIS"_s})); // an error value reads as nothing
    QVERIFY(reader.readSheet(u"Kosong"_s, t));
    QVERIFY(t.rows.empty());
}

void TestWorkbook::xls()
{
    WorkbookReader reader;
    QVERIFY2(reader.open(dataFile(u"kecil.xls"_s)), qPrintable(reader.errorString()));
    QCOMPARE(reader.sheetNames(), (QStringList{u"Siswa"_s, u"Lain"_s}));
    WorkbookReader::Table t;
    QVERIFY(reader.readSheet(u"Siswa"_s, t));
    QCOMPARE(t.columns, (QStringList{u"NIS"_s, u"Nama"_s, u"F3"_s, u"Lahir"_s, u"F5"_s}));
    QCOMPARE(int(t.rows.size()), 3);
    QCOMPARE(t.rows[0].toList(), (QStringList{u"007"_s, u"Ani Ölçü"_s, u""_s, u"1/31/2010"_s, u""_s}));
    QCOMPARE(t.rows[1].toList(), QStringList(QList<QString>(5)));
    QCOMPARE(t.rows[2].toList(), (QStringList{u"12345"_s, u"0.5"_s, u""_s, u""_s, u"jauh"_s}));
}

void TestWorkbook::jenisSel_data()
{
    QTest::addColumn<QString>("file");
    // Both saved by a spreadsheet program from the same sheet (scripts/make-workbook-fixtures).
    QTest::newRow("xlsx") << u"jenis-sel.xlsx"_s;
    QTest::newRow("xls") << u"jenis-sel.xls"_s;
}

void TestWorkbook::jenisSel()
{
    QFETCH(QString, file);
    WorkbookReader reader;
    QVERIFY2(reader.open(dataFile(file)), qPrintable(reader.errorString()));
    QCOMPARE(reader.sheetNames(), (QStringList{u"Jenis"_s, u"Kedua"_s}));
    WorkbookReader::Table t;
    QVERIFY2(reader.readSheet(u"Jenis"_s, t), qPrintable(reader.errorString()));
    QCOMPARE(t.columns, (QStringList{u"Kasus"_s, u"Nilai"_s}));
    // One column holding every kind: each value kept, as the spreadsheet shows it.
    const QList<QPair<QString, QString>> expected{
        {u"teks angka"_s, u"0012"_s},
        {u"bulat"_s, u"12"_s},
        {u"pecahan"_s, u"12.5"_s},
        {u"besar"_s, u"1234567890123"_s},
        {u"negatif"_s, u"-5.25"_s},
        {u"tanggal"_s, u"1/25/2014"_s},
        {u"tanggal jam"_s, u"1/25/2014 7:30:00 AM"_s},
        {u"benar"_s, u"TRUE"_s},
        {u"salah"_s, u"FALSE"_s},
        {u"rumus angka"_s, u"42"_s},
        {u"rumus teks"_s, u"abc"_s},
        {u"rumus logika"_s, u"FALSE"_s},
        {u"rumus galat"_s, u""_s},
        {u"rumus tanggal"_s, u"1/31/2010"_s},
        {u"rumus kosong"_s, u""_s},
        {u"kosong"_s, u""_s},
        {u"spasi"_s, u" jauh "_s},
        {u"teks benar"_s, u"TRUE"_s},
        {u"desimal"_s, u"0.3"_s},
        {u"panjang"_s, u"1.23456789012346e+17"_s},
        {u"kecil"_s, u"0.000123"_s},
    };
    QCOMPARE(int(t.rows.size()), int(expected.size()));
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(t.rows[std::size_t(i)].at(0), expected[i].first);
        QCOMPARE(t.rows[std::size_t(i)].at(1), expected[i].second);
    }
    // A sheet whose first value stands in C3: that row names the columns.
    QCOMPARE(t.headerRow, 0);
    QVERIFY(reader.readSheet(u"Kedua"_s, t));
    QCOMPARE(t.columns, (QStringList{u"F1"_s, u"F2"_s, u"jauh"_s}));
    QCOMPARE(t.headerRow, 2);
    QVERIFY(t.rows.empty());
}

void TestWorkbook::tanggal1904_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << u"tanggal-1904.xlsx"_s;
    QTest::newRow("xls") << u"tanggal-1904.xls"_s;
}

void TestWorkbook::tanggal1904()
{
    QFETCH(QString, file);
    WorkbookReader reader;
    WorkbookReader::Table t;
    QVERIFY2(reader.open(dataFile(file)) && reader.readSheet(u"Tanggal"_s, t), qPrintable(reader.errorString()));
    QCOMPARE(int(t.rows.size()), 3);
    QCOMPARE(t.rows[0].at(1), u"1/25/2014"_s);
    QCOMPARE(t.rows[1].at(1), u"1/2/1904"_s);
    QCOMPARE(t.rows[2].at(1), u"5"_s);
}

void TestWorkbook::tanggalAwal1900()
{
    // The 1900 base counts a 29 February 1900 that never was: days before it are
    // shown as the spreadsheet shows them, not a day early.
    const QByteArray styles = "<styleSheet><numFmts><numFmt numFmtId=\"170\" formatCode=\"[$-409]d\\ mmm\\ yy;@\"/>"
                              "<numFmt numFmtId=\"171\" formatCode=\"[h]:mm\"/></numFmts>"
                              "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"170\"/>"
                              "<xf numFmtId=\"21\"/><xf numFmtId=\"171\"/><xf numFmtId=\"22\"/></cellXfs></styleSheet>";
    QByteArray rows = kHeader;
    const QList<QPair<QByteArray, QByteArray>> cells{{"1", "1"},          {"59", "1"},  {"60", "1"},      {"61", "1"},
                                                     {"0", "1"},          {"1.5", "2"}, {"0.75", "3"},    {"0.25", "4"},
                                                     {"41664.3125", "5"}, {"-1", "1"},  {"2958466", "1"}, {"1.5", "0"}};
    for (int i = 0; i < cells.size(); ++i) {
        const QByteArray r = QByteArray::number(i + 2);
        rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\" s=\"" + cells[i].second + "\"><v>" + cells[i].first +
                "</v></c></row>";
    }
    WorkbookReader reader;
    WorkbookReader::Table t;
    QVERIFY(reader.open(writeZip(m_dir.filePath(u"awal.xlsx"_s),
                                 paket(rows, "<sst><si><t>NIS</t></si><si><t>Nama</t></si></sst>", styles))));
    QVERIFY2(reader.readSheet(u"Data"_s, t), qPrintable(reader.errorString()));
    const QStringList expected{u"1/1/1900"_s,   u"2/28/1900"_s,  u"2/29/1900"_s,
                               u"3/1/1900"_s,   u"1/0/1900"_s,   u"1/1/1900 12:00:00 PM"_s,
                               u"6:00:00 PM"_s, u"6:00:00 AM"_s, u"1/25/2014 7:30:00 AM"_s,
                               u"-1"_s,         u"2958466"_s,    u"1.5"_s};
    QCOMPARE(int(t.rows.size()), int(expected.size()));
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(t.rows[std::size_t(i)].at(0), expected.at(i));
}

void TestWorkbook::tanggalDanJam()
{
    // A date reads as the date alone at midnight and with its time otherwise,
    // whichever date format its cell carries; a time of day alone as the time.
    struct Kasus
    {
        const char* nama;
        double serial; // 39907 is 4 April 2009
        int bawaan;    // a built-in format, or 0 for the code
        QByteArray kode;
        QString terbaca;
    };
    const QList<Kasus> kasus{
        {"date and time, midnight", 39907.0, 0, "m/d/yyyy h:mm:ss AM/PM", u"4/4/2009"_s},
        {"date and time, morning", 39907.3125, 0, "m/d/yyyy h:mm:ss AM/PM", u"4/4/2009 7:30:00 AM"_s},
        {"built-in date and time, midnight", 39907.0, 22, {}, u"4/4/2009"_s},
        {"day first with hours, midnight", 39907.0, 0, "dd-mm-yyyy hh:mm", u"4/4/2009"_s},
        {"date only, noon", 39907.5, 0, "dd/mm/yyyy", u"4/4/2009 12:00:00 PM"_s},
        {"built-in date, a second past midnight", 39907.0 + 1.0 / 86400.0, 14, {}, u"4/4/2009 12:00:01 AM"_s},
        {"built-in date, midnight", 39907.0, 14, {}, u"4/4/2009"_s},
        {"time of day", 0.75, 0, "h:mm:ss", u"6:00:00 PM"_s},
        {"built-in time, midnight", 0.0, 21, {}, u"12:00:00 AM"_s},
        {"hours past a day", 1.25, 0, "[h]:mm", u"1/1/1900 6:00:00 AM"_s},
    };
    QFETCH(QString, kind);
    std::vector<testing::WorkbookCell> cells{testing::textCell(0, 0, u"Kasus"_s), testing::textCell(0, 1, u"Nilai"_s)};
    for (int i = 0; i < kasus.size(); ++i) {
        const Kasus& k = kasus.at(i);
        cells.push_back(testing::textCell(i + 1, 0, QString::fromLatin1(k.nama)));
        cells.push_back(k.bawaan ? testing::numberCell(i + 1, 1, k.serial, k.bawaan)
                                 : testing::numberCell(i + 1, 1, k.serial, k.kode));
    }
    const QString path = m_dir.filePath(u"tanggal-jam."_s + kind);
    QVERIFY(testing::writeCells(path, kind, cells));
    keepSeed(path);
    WorkbookReader reader;
    WorkbookReader::Table t;
    QVERIFY2(reader.open(path) && reader.readSheet(u"Data"_s, t), qPrintable(reader.errorString()));
    QCOMPARE(int(t.rows.size()), int(kasus.size()));
    for (int i = 0; i < kasus.size(); ++i) {
        const auto row = t.rows[std::size_t(i)];
        QCOMPARE(row.at(0) + u": "_s + row.at(1),
                 QString::fromLatin1(kasus.at(i).nama) + u": "_s + kasus.at(i).terbaca);
    }
}

void TestWorkbook::contohAnak()
{
    // The sample the children are made ready with is read whole, every kind of
    // cell in it, or it would leave the calls of the kinds it lost to each child.
    using namespace platform::workbook;
    XlsWorkbook book;
    QVERIFY2(book.open(sampleWorkbook()), qPrintable(book.error()));
    QCOMPARE(book.sheetNames(), QStringList{u"Data"_s});
    SheetBuilder cells;
    QVERIFY2(book.readSheet(0, cells), qPrintable(book.error()));
    platform::WorkbookReader::Table table;
    cells.build(table);
    QCOMPARE(table.columns.mid(0, 3), (QStringList{u"NIS"_s, u"Nama"_s, u"Tanggal"_s}));
    QCOMPARE(table.rows.size(), std::size_t(1));
    const QStringList values{u"4512.5"_s, u"7/6/2009"_s, u"1234"_s, u"7"_s, u"8"_s, u"TRUE"_s, QString(), u"Lulus"_s};
    QCOMPARE(table.rows[0].toList(), values);
}

void TestWorkbook::xlsBuatan()
{
    // Records a reader may meet in the legacy format: shared strings continued
    // across records, numbers in their compact form, booleans, formulas whose
    // text comes in a record of its own, a chart inside the sheet. Records whose
    // length varies at each length their kinds allow: a boolean with the byte one
    // spreadsheet program adds, MULRK of one cell, a formula with data after its
    // tokens, a formula's text continued, now two bytes per character, text with
    // runs of formatting, a text of two bytes per character.
    QByteArray sst =
        le32(4) + le32(4) + text8("NIS") + text8("Nama") + le16(3) + QByteArray(1, 1) + le16('W') + le16('a');
    QByteArray cont = QByteArray(1, '\0') + "h"; // the third string goes on, now one byte per character
    const QByteArray moreStrings = text8("Lima");
    const QByteArray textResult = QByteArray::fromHex("000000000000FFFF");
    const QByteArray tokens = QByteArray(6, '\0') + le16(3) + QByteArray::fromHex("1E0100"); // the number 1
    QByteArray sheet =
        record(0x00FD, cellHead(0, 0) + le32(0)) + record(0x00FD, cellHead(0, 1) + le32(1)) +
        record(0x027E, cellHead(1, 0) + le32((12345u << 2) | 2)) +
        record(0x00BD,
               le16(2) + le16(0) + le16(15) + le32((7u << 2) | 3) + le16(15) + le32((250u << 2) | 3) + le16(1)) +
        record(0x00FD, cellHead(3, 1) + le32(2)) +
        record(0x0205, cellHead(4, 0) + QByteArray(1, 1) + QByteArray(1, '\0')) +
        record(0x0006, cellHead(4, 1) + textResult + tokens) + bof(0x0020) + record(0x00FD, cellHead(9, 9) + le32(0)) +
        record(0x000A, {}) + record(0x0207, text8("hasil")) + record(0x0204, cellHead(5, 0) + text8("label")) +
        record(0x00FD, cellHead(5, 1) + le32(3)) + record(0x0205, cellHead(6, 0) + QByteArray(3, '\0')) +
        record(0x00BD, le16(6) + le16(1) + le16(15) + le32((3u << 2) | 2) + le16(1)) +
        record(0x0006, cellHead(7, 0) + textResult + tokens + QByteArray(2, '\0')) +
        record(0x0207, le16(6) + QByteArray(1, '\0') + "ab") +
        record(0x003C, QByteArray(1, 1) + le16('c') + le16('d') + le16('e') + le16('f')) +
        record(0x00D6, cellHead(7, 1) + text8("tebal") + le16(1) + le16(0) + le16(1)) +
        record(0x0204, cellHead(8, 0) + le16(4) + QByteArray(1, 1) + le16(0xD6) + le16('l') + le16(0xE7) + le16(0xFC));
    const QByteArray book = biff(record(0x00FC, sst) + record(0x003C, cont + moreStrings), sheet);
    WorkbookReader reader;
    WorkbookReader::Table t;
    QVERIFY2(reader.open(writeFile(m_dir.filePath(u"buatan.xls"_s), compound(book))), qPrintable(reader.errorString()));
    QCOMPARE(reader.sheetNames(), QStringList{u"Data"_s});
    QVERIFY2(reader.readSheet(u"Data"_s, t), qPrintable(reader.errorString()));
    QCOMPARE(t.columns, (QStringList{u"NIS"_s, u"Nama"_s}));
    QCOMPARE(int(t.rows.size()), 8);
    QCOMPARE(t.rows[0].toList(), (QStringList{u"12345"_s, u""_s}));
    QCOMPARE(t.rows[1].toList(), (QStringList{u"0.07"_s, u"2.5"_s}));
    QCOMPARE(t.rows[2].toList(), (QStringList{u""_s, u"Wah"_s}));
    QCOMPARE(t.rows[3].toList(), (QStringList{u"TRUE"_s, u"hasil"_s}));
    QCOMPARE(t.rows[4].toList(), (QStringList{u"label"_s, u"Lima"_s}));
    QCOMPARE(t.rows[5].toList(), (QStringList{u"FALSE"_s, u"3"_s}));
    QCOMPARE(t.rows[6].toList(), (QStringList{u"abcdef"_s, u"tebal"_s}));
    QCOMPARE(t.rows[7].toList(), (QStringList{u"Ölçü"_s, u""_s}));
}

namespace {

// Shared strings of every layout a writer gives them: 8-bit and 16-bit
// characters, runs of formatting and phonetic text after them, an empty one.
struct StringLayout
{
    const char16_t* text;
    int flags;    // the option byte's: 16-bit characters, phonetic text, runs
    int runs;     // formatting runs after the characters, 4 bytes each
    int phonetic; // bytes of phonetic text after them
};
constexpr StringLayout kStringLayouts[] = {
    {u"Ani Budi", 0x00, 0, 0}, {u"\u03A9mega \u00D6", 0x01, 0, 0},  {u"", 0x00, 0, 0},
    {u"Kelas 7", 0x08, 2, 0},  {u"\u0414\u043E\u043C", 0x05, 0, 6}, {u"Nilai", 0x0C, 1, 3}};

} // namespace

void TestWorkbook::xlsStringTerbelah_data()
{
    // The strings one after another, and where each one's characters lie among them.
    QByteArray strings;
    std::vector<std::pair<qsizetype, qsizetype>> characters;
    std::vector<bool> wide;
    for (const StringLayout& s : kStringLayouts) {
        const QString text = QString::fromUtf16(s.text);
        strings += le16(int(text.size())) + QByteArray(1, char(s.flags));
        if (s.flags & 0x08)
            strings += le16(s.runs);
        if (s.flags & 0x04)
            strings += le32(quint32(s.phonetic));
        const qsizetype from = strings.size();
        for (QChar c : text)
            strings += (s.flags & 0x01) ? le16(c.unicode()) : QByteArray(1, char(c.unicode()));
        characters.emplace_back(from, strings.size());
        wide.push_back(s.flags & 0x01);
        strings += QByteArray(4 * s.runs + s.phonetic, '\x11');
    }
    QByteArray header;
    for (int c = 0; c < int(std::size(kStringLayouts)); ++c)
        header += record(0x00FD, cellHead(0, c) + le32(quint32(c)));
    header += record(0x00FD, cellHead(1, 0) + le32(1));

    QTest::addColumn<QByteArray>("bytes");
    // The table and a CONTINUE record parted at every byte between the strings
    // and inside them. Characters that go on in the next record start it with
    // an option byte telling their width again.
    for (qsizetype at = 0; at <= strings.size(); ++at) {
        QByteArray option;
        bool halfCharacter = false;
        for (std::size_t i = 0; i < characters.size(); ++i) {
            if (at >= characters[i].first && at < characters[i].second) {
                option = QByteArray(1, char(wide[i] ? 0x01 : 0x00));
                halfCharacter = wide[i] && (at - characters[i].first) % 2 != 0;
            }
        }
        if (halfCharacter)
            continue; // no writer parts a 16-bit character
        const QByteArray sst = record(0x00FC, le32(7) + le32(quint32(std::size(kStringLayouts))) + strings.left(at)) +
                               record(0x003C, option + strings.mid(at));
        QTest::addRow("parted at byte %d", int(at)) << compound(biff(sst, header));
    }
}

// However a writer parts the shared strings between records, each reads as written.
void TestWorkbook::xlsStringTerbelah()
{
    QFETCH(QByteArray, bytes);
    WorkbookReader reader;
    WorkbookReader::Table t;
    QVERIFY2(reader.open(writeFile(m_dir.filePath(u"terbelah.xls"_s), bytes)), qPrintable(reader.errorString()));
    QVERIFY2(reader.readSheet(u"Data"_s, t), qPrintable(reader.errorString()));
    QStringList names;
    for (const StringLayout& s : kStringLayouts)
        names << QString::fromUtf16(s.text);
    names[2] = u"F3"_s; // the empty string is no value
    QCOMPARE(t.columns, names);
    QCOMPARE(int(t.rows.size()), 1);
    QCOMPARE(t.rows[0].at(0), names[1]);
}

void TestWorkbook::tanggalIso_data()
{
    QTest::addColumn<QByteArray>("nilai");
    QTest::addColumn<QString>("terbaca");
    QTest::newRow("date") << QByteArray("2009-04-04") << u"4/4/2009"_s;
    QTest::newRow("date and midnight") << QByteArray("2009-04-04T00:00:00") << u"4/4/2009"_s;
    QTest::newRow("date and midnight, with a blank") << QByteArray("2009-04-04 00:00") << u"4/4/2009"_s;
    QTest::newRow("date and a second past midnight") << QByteArray("2009-04-04T00:00:01") << u"4/4/2009 12:00:01 AM"_s;
    QTest::newRow("date and time, fraction and zone")
        << QByteArray("2009-04-04T19:30:00.250Z") << u"4/4/2009 7:30:00 PM"_s;
    QTest::newRow("time alone") << QByteArray("07:30:00") << u"7:30:00 AM"_s;
    QTest::newRow("no date: as written") << QByteArray("kemarin") << u"kemarin"_s;
}

// A cell of ISO date type, as some writers keep dates, reads as a date cell with a
// number does: the date alone at midnight, with its time otherwise.
void TestWorkbook::tanggalIso()
{
    QFETCH(QByteArray, nilai);
    QFETCH(QString, terbaca);
    const QByteArray rows = "<row><c t=\"s\"><v>0</v></c></row><row><c t=\"d\"><v>" + nilai + "</v></c></row>";
    WorkbookReader reader;
    WorkbookReader::Table t;
    QVERIFY(reader.open(writeZip(m_dir.filePath(u"iso.xlsx"_s), paket(rows))));
    QVERIFY2(reader.readSheet(u"Data"_s, t), qPrintable(reader.errorString()));
    QCOMPARE(int(t.rows.size()), 1);
    QCOMPARE(t.rows[0].value(0), terbaca);
}

void TestWorkbook::nilaiBerulang()
{
    // The same value in cells of every type and format, row after row: each cell
    // reads as its type and format show it, however often the value comes.
    const QByteArray styles = "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
                              "<xf numFmtId=\"22\"/></cellXfs></styleSheet>";
    const QByteArray cells = "<c t=\"b\"><v>1</v></c><c><v>1</v></c><c s=\"1\"><v>1</v></c><c s=\"2\"><v>1</v></c>"
                             "<c t=\"str\"><v>1</v></c><c t=\"inlineStr\"><is><t>1</t></is></c><c t=\"s\"><v>1</v></c>"
                             "<c t=\"e\"><v>1</v></c><c t=\"d\"><v>1</v></c><c s=\"1\"><v>1</v></c>";
    const QByteArray header = "<row><c t=\"s\"><v>0</v></c></row>";
    WorkbookReader reader;
    WorkbookReader::Table t;
    QVERIFY(reader.open(writeZip(m_dir.filePath(u"berulang.xlsx"_s),
                                 paket(header + ("<row>" + cells + "</row>").repeated(3),
                                       "<sst><si><t>NIS</t></si><si><t>Nama</t></si></sst>", styles))));
    QVERIFY2(reader.readSheet(u"Data"_s, t), qPrintable(reader.errorString()));
    const QStringList expected{u"TRUE"_s, u"1"_s,    u"1/1/1900"_s, u"1/1/1900"_s, u"1"_s,
                               u"1"_s,    u"Nama"_s, u""_s,         u"1"_s,        u"1/1/1900"_s};
    QCOMPARE(int(t.rows.size()), 3);
    for (const QStringList& row : t.rows)
        QCOMPARE(row, expected);
}

// A student's value in a column of the register: numbers, dates, names and
// addresses of a usual length, some columns left empty.
QString nilaiRegister(int student, int column)
{
    static const char* const names[] = {"Ani", "Budi", "Cici", "Dedi", "Eka", "Fajar", "Gita", "Hadi"};
    const QString name = QString::fromLatin1(names[(student + column) % 8]);
    if (column == 0)
        return QString::number(2000000 + student);
    if (column == 5)
        return u"%1/%2/20%3"_s.arg(1 + student % 12)
            .arg(1 + student % 28)
            .arg(5 + student % 5, 2, 10, QLatin1Char('0'));
    if (column % 9 == 8)
        return QString();
    if (column % 3 == 1)
        return u"Jl. %1 Raya No. %2 RT %3 RW %4"_s.arg(name)
            .arg(1 + student % 150)
            .arg(1 + student % 9)
            .arg(1 + student % 13);
    return name + u' ' + QString::fromLatin1(names[student * 7 % 8]) + u" %1"_s.arg(student % 97);
}

void TestWorkbook::registerBesar_data()
{
    QTest::addColumn<int>("students");
    QTest::addColumn<QString>("sameValue"); // empty: each student's own values
    // The register as the student sheet export writes it, rows straight to disk,
    // for more students than a school has: 40 million characters of text.
    QTest::newRow("30,000 students as exported") << 30000 << QString();
    // One value in all 81 columns of every row: as far as a sheet whose cells
    // name their places shrinks, inflating well past what any file may.
    QTest::newRow("one value in every cell") << 20000 << u"-"_s;
}

void TestWorkbook::registerBesar()
{
    QFETCH(int, students);
    QFETCH(QString, sameValue);
    using platform::SpreadsheetWriter;
    SpreadsheetWriter::setOutputFolder(m_dir.filePath(u"ekspor"_s));
    auto value = [&](int student, int column) {
        return sameValue.isEmpty() ? nilaiRegister(student, column) : sameValue;
    };
    SpreadsheetWriter writer(u"register"_s, SpreadsheetWriter::Options{true});
    for (int c = 0; c < 81; ++c)
        writer.write(0, c, u"K%1"_s.arg(c + 1), SpreadsheetWriter::Style::Header);
    for (int s = 0; s < students; ++s)
        for (int c = 0; c < 81; ++c)
            writer.write(s + 1, c, value(s, c));
    QVERIFY(writer.finish());
    SpreadsheetWriter::setOutputFolder(QString());

    WorkbookReader reader;
    WorkbookReader::Table t;
    QVERIFY2(reader.open(writer.path()) && reader.readSheet(u"Sheet1"_s, t), qPrintable(reader.errorString()));
    QCOMPARE(int(t.columns.size()), 81);
    QCOMPARE(t.columns.last(), u"K81"_s);
    QCOMPARE(int(t.rows.size()), students);
    for (int s = 0; s < students; ++s) {
        for (int c = 0; c < 81; ++c) {
            if (t.rows.view(std::size_t(s), c) != value(s, c))
                QFAIL(qPrintable(u"Student %1, column %2: %3"_s.arg(s).arg(c).arg(t.rows[std::size_t(s)].at(c))));
        }
    }
}

void TestWorkbook::bukuBermusuhan_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens"); // false: refused when opened; true: opens, its sheet is refused

    auto zipped = [this](const QString& name, const Parts& parts) {
        const QString path = writeZip(m_dir.filePath(name), parts);
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    auto cell = [](const QByteArray& ref) { return "<row r=\"2\"><c r=\"" + ref + "\"><v>1</v></c></row>"; };
    const QByteArray strings = "<sst><si><t>NIS</t></si><si><t>Nama</t></si></sst>";

    QTest::newRow("column past XFD") << u"a.xlsx"_s << zipped(u"h1.xlsx"_s, paket(kHeader + cell("XFE2"))) << true;
    QTest::newRow("four column letters") << u"a.xlsx"_s << zipped(u"h2.xlsx"_s, paket(kHeader + cell("AAAA2"))) << true;
    QTest::newRow("small letters past XFD")
        << u"a.xlsx"_s << zipped(u"h2b.xlsx"_s, paket(kHeader + cell("xfe2"))) << true;
    QTest::newRow("row zero") << u"a.xlsx"_s << zipped(u"h3.xlsx"_s, paket(kHeader + "<row r=\"0\"/>")) << true;
    QTest::newRow("negative row") << u"a.xlsx"_s << zipped(u"h4.xlsx"_s, paket(kHeader + "<row r=\"-5\"/>")) << true;
    QTest::newRow("huge row") << u"a.xlsx"_s
                              << zipped(u"h5.xlsx"_s, paket(kHeader + "<row r=\"99999999999999999999999\"/>")) << true;
    QTest::newRow("row past 1,048,576") << u"a.xlsx"_s << zipped(u"h6.xlsx"_s, paket(kHeader + "<row r=\"1048577\"/>"))
                                        << true;
    QTest::newRow("cell row overflowing")
        << u"a.xlsx"_s << zipped(u"h7.xlsx"_s, paket(kHeader + cell("A4294967297"))) << true;
    QByteArray run = kHeader + "<row r=\"2\">";
    for (int i = 0; i <= 16384; ++i)
        run += "<c><v>1</v></c>";
    QTest::newRow("cells without references past XFD")
        << u"a.xlsx"_s << zipped(u"h8.xlsx"_s, paket(run + "</row>")) << true;
    QTest::newRow("shared strings damaged")
        << u"a.xlsx"_s << zipped(u"h9.xlsx"_s, paket(kHeader, "<sst><si><t>NIS</t></si")) << true;
    QTest::newRow("shared strings named, missing")
        << u"a.xlsx"_s << zipped(u"h10.xlsx"_s, paket(kHeader, QByteArray(""))) << true;
    QTest::newRow("shared string past the table")
        << u"a.xlsx"_s << zipped(u"h11.xlsx"_s, paket(kHeader + "<row><c t=\"s\"><v>7</v></c></row>")) << true;
    QTest::newRow("styles damaged") << u"a.xlsx"_s << zipped(u"h12.xlsx"_s, paket(kHeader, strings, "<styleSheet><"))
                                    << true;
    QTest::newRow("entities declared")
        << u"a.xlsx"_s
        << zipped(u"h13.xlsx"_s,
                  paket(kHeader, "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                                 "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                                 "<sst><si><t>&c;</t></si><si><t>Nama</t></si></sst>"))
        << true;
    QTest::newRow("external entity") << u"a.xlsx"_s
                                     << zipped(u"h14.xlsx"_s,
                                               paket(kHeader,
                                                     "<!DOCTYPE sst [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                                     "<sst><si><t>&x;</t></si><si><t>Nama</t></si></sst>"))
                                     << true;
    QTest::newRow("nested too deep") << u"a.xlsx"_s
                                     << zipped(u"h15.xlsx"_s, paket(kHeader + QByteArray("<a>").repeated(100000) + "x" +
                                                                    QByteArray("</a>").repeated(100000)))
                                     << true;
    QTest::newRow("giant attribute") << u"a.xlsx"_s
                                     << zipped(u"h16.xlsx"_s, paket(kHeader + "<row r=\"2\" x=\"" +
                                                                    QByteArray(40 * 1024 * 1024, 'a') + "\"/>"))
                                     << true;
    QTest::newRow("giant cell text") << u"a.xlsx"_s
                                     << zipped(u"h17.xlsx"_s,
                                               paket(kHeader + "<row r=\"2\"><c t=\"inlineStr\"><is><t>" +
                                                     QByteArray(40000, 'a') + "</t></is></c></row>"))
                                     << true;
    QByteArray sheets;
    for (int i = 0; i < 5000; ++i)
        sheets += "<sheet name=\"S" + QByteArray::number(i) + "\" r:id=\"rId1\"/>";
    QTest::newRow("too many sheets") << u"a.xlsx"_s
                                     << zipped(u"h18.xlsx"_s,
                                               paket(kHeader, strings, QByteArray(),
                                                     "<workbook><sheets>" + sheets + "</sheets></workbook>"))
                                     << false;
    QByteArray manyParts = zipped(u"h19.xlsx"_s, paket(kHeader));
    const qsizetype end = manyParts.lastIndexOf(QByteArray("PK\x05\x06", 4));
    manyParts.replace(end + 8, 4, le16(20000) + le16(20000)); // the archive claims 20,000 parts
    QTest::newRow("too many parts") << u"a.xlsx"_s << manyParts << false;
    QTest::newRow("no sheet list") << u"a.xlsx"_s << zipped(u"h20.xlsx"_s, {{"x.xml", "<x/>"}}) << false;
    QByteArray truncated = zipped(u"h21.xlsx"_s, paket(kHeader));
    truncated.chop(truncated.size() / 3);
    QTest::newRow("truncated package") << u"a.xlsx"_s << truncated << false;

    // The legacy format.
    const QByteArray good = biff({}, record(0x0204, cellHead(0, 0) + text8("NIS")));
    QTest::newRow("xls: allocation chain loops")
        << u"a.xls"_s << compound(good, [](std::vector<quint32>& fat) { fat[1] = 1; }) << false;
    QTest::newRow("xls: chain beyond the file")
        << u"a.xls"_s << compound(good, [](std::vector<quint32>& fat) { fat[3] = 100000; }) << false;
    // The table's count is a hint; a string cut short is not.
    QTest::newRow("xls: shared strings cut short")
        << u"a.xls"_s
        << compound(biff(record(0x00FC, le32(5) + le32(5) + text8("NIS") + le16(9) + QByteArray(1, '\0') + "Na"), {}))
        << false;
    QTest::newRow("xls: shared string past the table")
        << u"a.xls"_s
        << compound(biff(record(0x00FC, le32(1) + le32(1) + text8("NIS")), record(0x00FD, cellHead(0, 0) + le32(9))))
        << true;
    QTest::newRow("xls: column past XFD")
        << u"a.xls"_s << compound(biff({}, record(0x0204, cellHead(0, 20000) + text8("x")))) << true;
    QTest::newRow("xls: protected by a password")
        << u"a.xls"_s << compound(biff(record(0x002F, le16(1) + QByteArray(52, '\0')), {})) << false;
    QTest::newRow("xls: version too old")
        << u"a.xls"_s << compound(record(0x0809, le16(0x0200) + le16(5) + QByteArray(12, '\0'))) << false;
    QByteArray hugeSize = compound(good);
    hugeSize.replace(512 + 512 + 128 + 0x78, 4, le32(0xFFFFFFF0)); // the stream claims 4 GB
    QTest::newRow("xls: stream larger than the file") << u"a.xls"_s << hugeSize << false;
    QTest::newRow("xls: header only") << u"a.xls"_s << compound(good).left(512) << false;
}

void TestWorkbook::bukuBermusuhan()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);
    const QString path = writeFile(m_dir.filePath(name), bytes);
    const long before = startPeak();
    WorkbookReader reader;
    WorkbookReader::Table t;
    const bool opened = reader.open(path);
    QCOMPARE(opened, opens);
    if (opened)
        QVERIFY(!reader.readSheet(reader.sheetNames().value(0), t));
    QVERIFY(!reader.errorString().isEmpty());
    QVERIFY(t.columns.isEmpty() && t.rows.empty());
    // Refused cheaply, whatever the file claims (how fast is bench_workbook's to say).
    if (kPeaksTell)
        QVERIFY2(peakKb() - before < 16 * 1024, qPrintable(QString::number(peakKb() - before)));
}

void TestWorkbook::referensiHurufKecil_data()
{
    QTest::addColumn<QByteArray>("reference");
    QTest::addColumn<int>("column");
    QTest::newRow("a2") << QByteArray("a2") << 0;
    QTest::newRow("b2, the only cell of its row") << QByteArray("b2") << 1;
    QTest::newRow("aB2") << QByteArray("aB2") << 27;
    QTest::newRow("Ab2") << QByteArray("Ab2") << 27;
    QTest::newRow("xfd2, the last column") << QByteArray("xfd2") << 16383;
}

// Some writers write their cell references in small letters ("a1"): they name
// the same places as capitals do.
void TestWorkbook::referensiHurufKecil()
{
    QFETCH(QByteArray, reference);
    QFETCH(int, column);
    const QByteArray header = "<row r=\"1\"><c r=\"a1\" t=\"s\"><v>0</v></c><c r=\"b1\" t=\"s\"><v>1</v></c></row>";
    WorkbookReader reader;
    WorkbookReader::Table t;
    QVERIFY(reader.open(writeZip(m_dir.filePath(u"kecil.xlsx"_s),
                                 paket(header + "<row r=\"2\"><c r=\"" + reference + "\"><v>7</v></c></row>"))));
    QVERIFY2(reader.readSheet(u"Data"_s, t), qPrintable(reader.errorString()));
    QCOMPARE(t.columns.mid(0, 2), (QStringList{u"NIS"_s, u"Nama"_s}));
    QCOMPARE(int(t.columns.size()), std::max(2, column + 1));
    QCOMPARE(int(t.rows.size()), 1);
    for (int c = 0; c < t.rows.width(); ++c)
        QCOMPARE(t.rows[0].at(c), c == column ? u"7"_s : QString());
}

// A sheet of long cached formula strings, as a spreadsheet program writes one:
// it inflates some 70 times its file, past any bound on how far a file may
// inflate, and reads whole.
void TestWorkbook::lembarMengembangJauh()
{
    const int rows = 18000;
    const QString path = m_dir.filePath(u"rumus.xlsx"_s);
    QVERIFY(testing::writeFormulaTextsXlsx(path, rows));
    const double ratio =
        double(testing::xlsxEntry(path, "xl/worksheets/sheet1.xml").size()) / double(QFileInfo(path).size());
    QVERIFY2(ratio > 60 && ratio < 80, qPrintable(QString::number(ratio)));
    WorkbookReader::Table t;
    QString why;
    QVERIFY2(bacaPaket(path, std::chrono::minutes(10), t, why), qPrintable(why));
    QCOMPARE(t.columns, (QStringList{u"NIS"_s, u"Keterangan"_s}));
    QCOMPARE(int(t.rows.size()), rows);
    for (int r = 0; r < rows; ++r) {
        if (t.rows.view(std::size_t(r), 0) != QString::number(r + 2) ||
            t.rows.view(std::size_t(r), 1) != testing::formulaText(r + 2))
            QFAIL(qPrintable(u"Row %1 reads %2"_s.arg(r + 2).arg(t.rows[std::size_t(r)].toList().join(u'|').left(80))));
    }
}

void TestWorkbook::paketDibatasi_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("ms"); // what opening and reading a sheet may take
    QTest::addColumn<QString>("reason");
    const QString late = u"Reading the package takes longer than a file of its size may"_s;
    // XML that yields nothing, a thousand times its file, given 10 ms, far more than
    // the small parts around it take: refused on the clock as it inflates, the
    // sheet long before it reaches the size a part may have.
    QTest::newRow("elements that say nothing, past a part's size, in the sheet")
        << paketDiisi(m_dir.filePath(u"waktu-lembar.xlsx"_s), "xl/worksheets/sheet1.xml", "<x/>", 513LL << 20) << 10
        << late;
    QTest::newRow("blanks in the shared strings")
        << paketDiisi(m_dir.filePath(u"waktu-teks.xlsx"_s), "xl/sharedStrings.xml", " ", 128LL << 20) << 10 << late;
    QTest::newRow("elements that say nothing in the sheet list, when opening")
        << paketDiisi(m_dir.filePath(u"waktu-buku.xlsx"_s), "xl/workbook.xml", "<x/>", 128LL << 20) << 10 << late;
    // Texts a small file inflates to, held by what a sheet may keep, whatever
    // time it is given: 7,000 texts of their own of 32,767 characters, and 3,900
    // shared strings as long, which the bound on a sheet's text leaves whole.
    const QString inlined = m_dir.filePath(u"simpan-sel.xlsx"_s);
    QVERIFY(testing::writeInlineTextBombXlsx(inlined, 7000));
    QTest::newRow("long texts of their own") << inlined << 600000 << u"The sheet holds more cells than can be read"_s;
    const QString strings = m_dir.filePath(u"simpan-string.xlsx"_s);
    QVERIFY(testing::writeStringsBombXlsx(strings, 3900));
    QTest::newRow("long shared strings") << strings << 600000
                                         << u"The workbook has more shared strings than can be read"_s;
}

void TestWorkbook::paketDibatasi()
{
    QFETCH(QString, file);
    QFETCH(int, ms);
    QFETCH(QString, reason);
    QVERIFY(QFileInfo(file).size() < 1024 * 1024);
    const long before = startPeak();
    WorkbookReader::Table t;
    QString why;
    QVERIFY(!bacaPaket(file, std::chrono::milliseconds(ms), t, why));
    QCOMPARE(why, reason);
    // What it kept stays well inside what a reading process may take.
    if (kPeaksTell)
        QVERIFY2(peakKb() - before < 224 * 1024, qPrintable(QString::number(peakKb() - before)));
}

void TestWorkbook::selJauhTetapHemat()
{
    // One real cell at the far corner of a sheet: the table grows with the cells
    // there are, not with the positions they claim.
    const long before = startPeak();
    WorkbookReader reader;
    WorkbookReader::Table t;
    QVERIFY(reader.open(writeZip(m_dir.filePath(u"jauh.xlsx"_s),
                                 paket(kHeader + "<row r=\"1048576\"><c r=\"XFD1048576\"><v>7</v></c></row>"))));
    QVERIFY2(reader.readSheet(u"Data"_s, t), qPrintable(reader.errorString()));
    QCOMPARE(int(t.columns.size()), 16384);
    QCOMPARE(t.columns.last(), u"F16384"_s);
    QCOMPARE(int(t.rows.size()), 1048575);
    QCOMPARE(t.rows.back().at(16383), u"7"_s);
    QCOMPARE(t.rows[5].at(0), QString());
    // Beyond the table nothing is read.
    QCOMPARE(t.rows[t.rows.size()].at(0), QString());
    QCOMPARE(t.rows.view(std::size_t(-1), 0), QStringView());
    QCOMPARE(t.rows.back().at(16384), QString());
    QVERIFY2(peakKb() - before < 32 * 1024, qPrintable(QString::number(peakKb() - before)));
}

void TestWorkbook::galatTerhapusOlehBacaanBaik()
{
    WorkbookReader reader;
    WorkbookReader::Table t;
    QVERIFY(!reader.open(m_dir.filePath(u"tidak-ada.xlsx"_s)));
    QVERIFY(!reader.errorString().isEmpty());
    QVERIFY(reader.open(dataFile(u"jenis-sel.xlsx"_s)));
    QCOMPARE(reader.errorString(), QString());
    QVERIFY(!reader.readSheet(u"Ketiga"_s, t));
    QVERIFY(!reader.errorString().isEmpty());
    QVERIFY(reader.readSheet(u"Jenis"_s, t));
    QCOMPARE(reader.errorString(), QString());
}

void TestWorkbook::prosesAnak_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("ok");
    QTest::newRow("hands back its bytes") << 0 << true;
    QTest::newRow("crashes") << 1 << false;
    QTest::newRow("runs too long") << 2 << false;
    QTest::newRow("takes too much memory") << 3 << false;
    QTest::newRow("hands back too much") << 4 << false;
}

void TestWorkbook::prosesAnak()
{
    QFETCH(int, kind);
    QFETCH(bool, ok);
    platform::workbook::IsolationLimits limits;
    limits.wallMilliseconds = 1500;
    limits.memoryBytes = 256LL * 1024 * 1024;
    limits.outputBytes = 1024 * 1024;
    QByteArray out;
    QString error;
    QElapsedTimer clock;
    clock.start();
    const bool ran = platform::workbook::runIsolated(
        [kind]() -> QByteArray {
            switch (kind) {
            case 1:
                std::raise(SIGSEGV);
                break;
            case 2:
                for (volatile bool spin = true; spin;) {
                }
                break;
            case 3: {
                std::vector<std::vector<char>> hog;
                for (int i = 0; i < 64; ++i)
                    hog.emplace_back(64 * 1024 * 1024, 'x');
                return QByteArray::number(qulonglong(hog.size()));
            }
            case 4:
                return QByteArray(4 * 1024 * 1024, 'x');
            default:
                break;
            }
            return QByteArray("hasil");
        },
        limits, out, error);
    QCOMPARE(ran, ok);
    QCOMPARE(out, ok ? QByteArray("hasil") : QByteArray());
    QCOMPARE(error.isEmpty(), ok);
    QVERIFY(clock.elapsed() < 5000);
}

void TestWorkbook::bukanBuku()
{
    QFile file(m_dir.filePath(u"teks.xlsx"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("NIS;Nama\n");
    file.close();
    WorkbookReader reader;
    QVERIFY(!reader.open(file.fileName()));
    QVERIFY(!reader.isOpen());
    QVERIFY(!reader.open(m_dir.filePath(u"tidak-ada.xls"_s)));
    WorkbookReader::Table t;
    QVERIFY(!reader.readSheet(u"Sheet1"_s, t));
}

// The register of 200 students as each writer of the legacy format saved it
// (scripts/make-workbook-fixtures), and the file each is in. The writers from
// Apache POI on write the school's whole workbook: dates, a date formula and
// merged cells in a second sheet, an empty third one, a comment in the register.
const char* const kPenulis[] = {"register-lo.xls",        "register-xlwt.xls",    "register-gnumeric.xls",
                                "register-gnumeric5.xls", "register-poi.xls",     "register-jxl.xls",
                                "register-perl.xls",      "register-sheetjs.xls", "register-sheetjs5.xls"};

QByteArray bacaData(const QString& name)
{
    QFile file(dataFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A student's row of the register as written: students 25, 75, ... have no NIS,
// every tenth has a formula, twice the mark, whose cell holds the given text.
QStringList barisRegister(int student, const QString& rumus)
{
    if (student == 100)
        return QStringList(QList<QString>(5)); // the empty row
    return {student % 50 == 25 ? QString() : QString::number(10000 + student), u"Siswa Nomor %1"_s.arg(student),
            u"Jl. Melati No. %1 RT %2 RW %3"_s.arg(student).arg(student % 7).arg(student % 5),
            QString::number(student * 0.5), student % 10 == 1 ? rumus : QString()};
}

void TestWorkbook::xlsPenulis_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("rumus");        // what a formula cell reads as; "=" for the value it gives
    QTest::addColumn<QString>("tanggalRumus"); // the date formula's cell in the second sheet
    // xlwt keeps no formula's value, and Gnumeric saved its file as it read it:
    // their formula cells read empty. JExcelApi keeps 4 for every formula and has
    // the spreadsheet program work them out anew, and writes the date formula as a
    // record of BIFF4, whose value (its 4, a date) is read as the later versions' is.
    const QList<QList<QString>> writers{
        {u"register-lo.xls"_s, u"="_s, {}},
        {u"register-xlwt.xls"_s, {}, {}},
        {u"register-gnumeric.xls"_s, {}, {}},
        {u"register-gnumeric5.xls"_s, {}, {}},
        {u"register-poi.xls"_s, u"="_s, u"1/31/2010"_s},
        {u"register-jxl.xls"_s, u"4"_s, u"1/4/1900"_s},
        {u"register-perl.xls"_s, u"="_s, u"1/31/2010"_s},
        {u"register-sheetjs.xls"_s, u"="_s, u"1/31/2010"_s},
        {u"register-sheetjs5.xls"_s, u"="_s, u"1/31/2010"_s},
    };
    for (const QList<QString>& w : writers)
        QTest::newRow(qPrintable(w[0])) << w[0] << w[1] << w[2];
}

void TestWorkbook::xlsPenulis()
{
    // However each writer lays its records out (row blocks indexed or not, their
    // index and DBCELL records right or wrong, each row's cells after its ROW
    // record, the older format, records of its own), the register reads whole,
    // every sheet, cell for cell.
    QFETCH(QString, file);
    QFETCH(QString, rumus);
    QFETCH(QString, tanggalRumus);
    WorkbookReader reader;
    WorkbookReader::Table t;
    QVERIFY2(reader.open(dataFile(file)), qPrintable(reader.errorString()));
    const bool school = reader.sheetNames().size() > 1;
    QCOMPARE(reader.sheetNames(),
             school ? (QStringList{u"Data"_s, u"Tanggal"_s, u"Kosong"_s}) : QStringList{u"Data"_s});
    QVERIFY2(reader.readSheet(u"Data"_s, t), qPrintable(reader.errorString()));
    QCOMPARE(t.columns, (QStringList{u"NIS"_s, u"Nama"_s, u"Alamat"_s, u"Nilai"_s, u"Rumus"_s}));
    QCOMPARE(int(t.rows.size()), 200);
    for (int s = 1; s <= 200; ++s)
        QCOMPARE(t.rows[std::size_t(s - 1)].toList(), barisRegister(s, rumus == u"="_s ? QString::number(s) : rumus));
    if (!school)
        return;
    QVERIFY2(reader.readSheet(u"Tanggal"_s, t), qPrintable(reader.errorString()));
    QCOMPARE(t.columns, (QStringList{u"Kasus"_s, u"Nilai"_s, u"Gabung"_s}));
    QCOMPARE(int(t.rows.size()), 4);
    QCOMPARE(t.rows[0].toList(), (QStringList{u"lahir"_s, u"4/4/2009"_s, {}}));
    QCOMPARE(t.rows[1].toList(), (QStringList{u"masuk"_s, u"1/25/2014 7:30:00 AM"_s, {}}));
    QCOMPARE(t.rows[2].toList(), (QStringList{u"rumus tanggal"_s, tanggalRumus, {}}));
    QCOMPARE(t.rows[3].toList(), (QStringList{u"angka"_s, u"5"_s, {}}));
    QVERIFY2(reader.readSheet(u"Kosong"_s, t), qPrintable(reader.errorString()));
    QVERIFY(t.columns.isEmpty() && t.rows.empty());
}

// Damage the reader may pass or not, as it falls: a record's length that only
// the records read out of step after it can tell, in records the reader passes
// over whatever their length (writers give them lengths of their own). Such a
// workbook is refused, as it opens or as its sheet is read, or read as the
// records then fall: whole as written where they fall back in step before a
// cell, with cells lost where they do not (scripts/damage-workbooks counts how
// often across many files).
constexpr const char* kMovedCell = "a cell of a row in another block";

constexpr int refusedOrWhole(int students)
{
    return -2 - students;
}

void TestWorkbook::xlsRusak_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens"); // false: refused when opened; true: opens, its sheet is refused
    QTest::addColumn<int>("rows");   // of the whole register, the last student's NIS 10000 + rows; -1: refused;
                                     // refusedOrWhole(rows)

    // A register of 1,499 students, as a cut copy of it must not be read in part.
    QByteArray sheet = record(0x0204, cellHead(0, 0) + text8("NIS"));
    for (int r = 1; r <= 1499; ++r)
        sheet += record(0x0204, cellHead(r, 0) + text8(QByteArray::number(10000 + r)));
    const QByteArray book = biff({}, sheet);
    const QByteArray whole = compound(book);
    QTest::newRow("whole") << whole << true << 1499;

    const int sectors = int((book.size() + 511) / 512);
    QTest::newRow("chain ends before the stream's size")
        << compound(book, [sectors](std::vector<quint32>& fat) { fat[std::size_t(2 + sectors / 2)] = 0xFFFFFFFE; })
        << false << -1;
    // The file ends inside the stream's last sector, its last records lost.
    const int used = int(book.size() % 512);
    QVERIFY(used > 64);
    QTest::newRow("last sector cut short") << whole.chopped(512 - used + used / 2) << false << -1;
    QTest::newRow("sheet without its end record") << compound(biff({}, sheet, false)) << true << -1;
    QByteArray cutRecord = biff({}, sheet, false);
    cutRecord.chop(3);
    QTest::newRow("sheet ending in a record cut short") << compound(cutRecord) << true << -1;

    // A small workbook lives in the mini stream: its chain there ends early.
    QFile small(dataFile(u"jenis-sel.xls"_s));
    QVERIFY(small.open(QIODevice::ReadOnly));
    const QByteArray jenisSel = small.readAll();
    QByteArray mini = jenisSel;
    mini.replace(3 * 512 + 30 * 4, 4, le32(0xFFFFFFFE)); // the mini table's sector 2, mini sector 30 of 60
    QTest::newRow("mini stream chain ends before the stream's size") << mini << false << -1;
    // The sectors holding the mini stream end early, after the workbook's own mini
    // sectors (0 to 59, 8 sectors of 512) and before the streams that follow them.
    QByteArray container = jenisSel;
    container.replace(512 + 10 * 4, 4, le32(0xFFFFFFFE)); // sector 10 of the root's 3 to 11
    QTest::newRow("mini stream ends before the root's size") << container << false << -1;

    // Damage inside one record, read before as a whole sheet with rows missing.
    QTest::newRow("whole register") << registerXls(80) << true << 80;
    QTest::newRow("a MULRK record a byte longer") << registerXls(3000, Damage::MulRkLonger, 2559) << true << -1;
    QTest::newRow("a ROW record that swallows the next row's cells")
        << registerXls(1500, Damage::RowSwallowsCells, 700) << true << -1;
    QTest::newRow("a text cell turned into an end record with its body")
        << registerXls(80, Damage::TextCellEnds, 61) << true << -1;
    // The globals no longer list the sheet that follows them: refused as the workbook opens.
    QTest::newRow("the sheet's offset at the globals") << registerXls(1500, Damage::SheetAtGlobals) << false << -1;
    QTest::newRow("the sheet's offset at a chart in the sheet")
        << registerXls(1500, Damage::SheetAtChart, 700) << false << -1;

    // Each record the reader interprets claiming a byte more than it holds.
    auto longer = [](QByteArray r) { return r.replace(2, 2, le16(int(r.size()) - 4 + 1)); };
    auto inSheet = [](const QByteArray& records) {
        QByteArray rows = record(0x0204, cellHead(0, 0) + text8("NIS")) + records;
        for (int r = 2; r <= 40; ++r)
            rows += record(0x0204, cellHead(r, 0) + text8(QByteArray::number(10000 + r)));
        return compound(biff(record(0x00FC, le32(1) + le32(1) + text8("x")), rows));
    };
    const QByteArray value = QByteArray::fromHex("0000000000C05E40");
    const QByteArray text = QByteArray::fromHex("000000000000FFFF");
    const QByteArray noTokens = QByteArray(6, '\0') + le16(0);
    const QList<QPair<const char*, QByteArray>> cells{
        {"NUMBER", longer(record(0x0203, cellHead(1, 0) + value))},
        {"RK", longer(record(0x027E, cellHead(1, 0) + le32(7 << 2 | 2)))},
        {"LABELSST", longer(record(0x00FD, cellHead(1, 0) + le32(0)))},
        {"LABEL", longer(record(0x0204, cellHead(1, 0) + text8("10001")))},
        {"BOOLERR", longer(record(0x0205, cellHead(1, 0) + QByteArray(1, 1) + QByteArray(2, '\0')))},
        {"FORMULA", longer(record(0x0006, cellHead(1, 0) + value + noTokens))},
        {"STRING", record(0x0006, cellHead(1, 0) + text + noTokens) + longer(record(0x0207, text8("10001")))},
    };
    QTest::newRow("40 students") << inSheet({}) << true << 40;
    for (const auto& [kind, damaged] : cells)
        QTest::addRow("%s a byte longer", kind) << inSheet(damaged) << true << -1;
    // The sheet's index placing a DBCELL record inside a NUMBER record as long
    // as its fields: where the number's bytes spell one, the record took it in;
    // where they spell none, the pointer misses, as writers' pointers do.
    for (const bool spelled : {true, false}) {
        const QByteArray number = record(0x0203, cellHead(1, 0) + (spelled ? le16(0x00D7) + le16(4) + le32(0) : value));
        QByteArray rows = record(0x0204, cellHead(0, 0) + text8("NIS")) + number;
        for (int r = 2; r <= 40; ++r)
            rows += record(0x0204, cellHead(r, 0) + text8(QByteArray::number(10000 + r)));
        const QByteArray index = record(0x020B, le32(0) + le32(0) + le32(41) + le32(0) + le32(0));
        QByteArray stream = biff({}, index + rows);
        stream.replace(stream.indexOf(index) + 4 + 16, 4, le32(quint32(stream.indexOf(number) + 4 + 6)));
        QTest::addRow("an index entry inside a NUMBER record, %s", spelled ? "at a DBCELL there" : "at none")
            << compound(stream) << true << (spelled ? -1 : 40);
    }
    const QList<QPair<const char*, QByteArray>> globals{
        {"XF", record(0x00E0, QByteArray(20, '\0'))},
        {"FORMAT", record(0x041E, le16(164) + text8("0.00"))},
        {"DATEMODE", record(0x0022, le16(1))},
    };
    for (const auto& [kind, g] : globals)
        QTest::addRow("%s a byte longer", kind)
            << compound(biff(longer(g), record(0x0204, cellHead(0, 0) + text8("NIS")))) << false << -1;

    // One record's length changed in each writer's register, its bytes left as
    // they are, so that the records after it are read out of step: records of
    // kinds the reader passes over, a ROW record that takes the cells after it,
    // a formula a few bytes longer; and a string table whose CONTINUE record
    // comes twice, everything else laid out around it as a writer would.
    for (const char* name : kPenulis) {
        const QByteArray stream = workbookStream(bacaData(QString::fromLatin1(name)));
        QVERIFY(!stream.isEmpty());
        const QList<Rec> list = records(stream);
        QTest::addRow("%s: whole", name) << compound(stream) << true << 200;
        const QList<QPair<const char*, int>> passedOver{
            {"ROW", 0x0208},     {"DIMENSIONS", 0x0200}, {"COLINFO", 0x007D},   {"SETUP", 0x00A1},
            {"HCENTER", 0x0083}, {"LEFTMARGIN", 0x0026}, {"CALCCOUNT", 0x000C}, {"DELTA", 0x0010},
        };
        for (const auto& [kind, type] : passedOver) {
            const int i = firstInSheet(list, type);
            if (i < 0)
                continue;
            for (int delta : {1, -1, 4})
                QTest::addRow("%s: %s %+d", name, kind, delta)
                    << compound(lengthChanged(stream, i, int(list[i].body.size()) + delta)) << true
                    << refusedOrWhole(200);
        }
        // A writer that writes no ROW records (SheetJS) or no formulas (SheetJS,
        // which keeps their values alone) has no such record to damage.
        int row = firstInSheet(list, 0x0208);
        while (row >= 0 && !isCell(list[row + 1].type))
            row = firstInSheet(list, 0x0208, row + 1);
        if (row >= 0)
            QTest::addRow("%s: a ROW record that swallows the next row's cells", name)
                << compound(rowSwallowsCells(stream, row)) << true << -1;
        const int formula = firstInSheet(list, 0x0006);
        for (int delta : {1, 3, 6})
            if (formula >= 0)
                QTest::addRow("%s: a FORMULA record %d bytes longer", name, delta)
                    << compound(lengthChanged(stream, formula, int(list[formula].body.size()) + delta)) << true
                    << refusedOrWhole(200);
        // A formula that takes the whole next row's cells, the records after it read in
        // step: the ROW record that says the row holds cells tells it, or the records in it.
        for (int i = formula; i >= 0 && i + 1 < list.size(); i = firstInSheet(list, 0x0006, i + 1)) {
            const int next = wordAt(list[i + 1].body, 0);
            if (!isCell(list[i + 1].type) || next == wordAt(list[i].body, 0))
                continue;
            int length = int(list[i].body.size());
            for (int j = i + 1; j < list.size() && isCell(list[j].type) && wordAt(list[j].body, 0) == next; ++j)
                length += 4 + int(list[j].body.size());
            QTest::addRow("%s: a FORMULA record that swallows the next row's cells", name)
                << compound(lengthChanged(stream, i, length)) << true << -1;
            break;
        }

        // A cell amid its row's cells whose kind became one no version defines:
        // passed over as a writer's own record, its cell would be lost.
        for (int i = firstInSheet(list, 0x0809) + 1; i > 0 && i < list.size(); ++i) {
            if (!isCell(list[i].type) || !isCell(list[i - 1].type) ||
                wordAt(list[i].body, 0) != wordAt(list[i - 1].body, 0))
                continue;
            QByteArray changed = stream;
            changed.replace(recordOffset(stream, i), 2, le16(0x0123));
            QTest::addRow("%s: a cell's kind changed to one no version defines", name)
                << compound(changed) << true << -1;
            break;
        }

        // Records in step whose kinds a sheet does not hold, in place of its
        // window's: one the format defines elsewhere, one it does not define, a
        // later version's record without its own kind first. Writers put records
        // of their own and of other versions in their sheets: each is passed
        // over, and the sheet reads as written.
        const int window = firstInSheet(list, 0x023E); // SheetJS writes none in the older format
        for (int type : {0x00FC, 0x0123, 0x0877}) {
            if (window < 0)
                break;
            QByteArray changed = stream;
            changed.replace(recordOffset(stream, window), 2, le16(type));
            QTest::addRow("%s: a record of kind %04X in the sheet", name, type) << compound(changed) << true << 200;
        }

        // What only the row blocks' own index and DBCELL records show, where the
        // writer pointed them right; where it did not, the damage changes no cell
        // and the sheet reads as written.
        const int dbCell = firstInSheet(list, 0x00D7);
        if (dbCell >= 0) {
            const bool biff8 = wordAt(list.front().body, 0) == 0x0600;
            const int at = firstInSheet(list, 0x020B);
            const auto indexed = [&](qsizetype offset) {
                for (qsizetype f = biff8 ? 16 : 12; at >= 0 && f + 4 <= list[at].body.size(); f += 4)
                    if (dwordAt(list[at].body, f) == quint32(offset))
                        return true;
                return false;
            };
            // Where a DBCELL record points back, as the stream lies.
            const auto pointsAt = [&](int d) { return recordOffset(stream, d) - qsizetype(dwordAt(list[d].body, 0)); };
            // A formula that takes the whole DBCELL record after it, the records after it read in step.
            int swallower = firstInSheet(list, 0x0006);
            while (swallower >= 0 && list[swallower + 1].type != 0x00D7)
                swallower = firstInSheet(list, 0x0006, swallower + 1);
            if (swallower >= 0)
                QTest::addRow("%s: a FORMULA record that swallows the DBCELL after it", name)
                    << compound(lengthChanged(stream, swallower,
                                              int(list[swallower].body.size() + 4 + list[swallower + 1].body.size())))
                    << true << (indexed(recordOffset(stream, swallower + 1)) ? -1 : 200);
            // A DBCELL record that takes the next block's first ROW record, in step.
            const int nextDbCell = firstInSheet(list, 0x00D7, dbCell + 1);
            if (list.value(dbCell + 1).type == 0x0208 && nextDbCell >= 0)
                QTest::addRow("%s: a DBCELL record that swallows the ROW record after it", name)
                    << compound(lengthChanged(stream, dbCell, int(list[dbCell].body.size()) + 20)) << true
                    << (pointsAt(nextDbCell) == recordOffset(stream, dbCell + 1) ? -1 : 200);
            // A DBCELL record that says its block begins a ROW record later.
            QByteArray lateBlock = stream;
            lateBlock.replace(recordOffset(stream, dbCell) + 4, 4, le32(dwordAt(list[dbCell].body, 0) - 20));
            QTest::addRow("%s: a DBCELL record that says its block begins elsewhere", name)
                << compound(lateBlock) << true << 200;
            // A cell whose row is in the next block: read in step, it would land in another row.
            const int firstRow = firstInSheet(list, 0x0208);
            int cell = firstRow;
            while (cell >= 0 && cell < dbCell && !isCell(list[cell].type))
                ++cell;
            if (firstRow >= 0 && cell < dbCell && pointsAt(dbCell) == recordOffset(stream, firstRow)) {
                QByteArray moved = stream;
                moved.replace(recordOffset(stream, cell) + 4, 2, le16(wordAt(list[cell].body, 0) + 32));
                // Read in step, the cell lands in the other row: only the blocks' pointers
                // tell it, and writers fill them wrongly (kMovedCell).
                QTest::addRow("%s: %s", name, kMovedCell) << compound(moved) << true << 200;
            }
            // Its INDEX pointing one block off.
            if (at >= 0 && list[at].body.size() >= (biff8 ? 20 : 16)) {
                const qsizetype field = biff8 ? 16 : 12;
                QByteArray offIndex = stream;
                offIndex.replace(recordOffset(stream, at) + 4 + field, 4, le32(dwordAt(list[at].body, field) + 4));
                QTest::addRow("%s: an INDEX entry off its DBCELL", name) << compound(offIndex) << true << 200;
            }
        }

        const int sst =
            int(std::find_if(list.begin(), list.end(), [](const Rec& r) { return r.type == 0x00FC; }) - list.begin());
        if (sst == list.size() || list.value(sst + 1).type != 0x003C)
            continue; // the older format keeps its texts in its cells, and SheetJS too
        QList<Rec> twice = list;
        twice.insert(sst + 1, Rec{0x003C, list[sst + 1].body}); // laid out anew around it, every pointer moved
        QTest::addRow("%s: the shared strings' CONTINUE record twice", name)
            << compound(joined(twice)) << false << refusedOrWhole(200);
    }
}

void TestWorkbook::xlsRusak()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);
    QFETCH(int, rows);
    WorkbookReader reader;
    WorkbookReader::Table t;
    const bool either = rows <= refusedOrWhole(0);
    m_passedDamage += either ? 1 : 0;
    const bool opened = reader.open(writeFile(m_dir.filePath(u"potong.xls"_s), bytes));
    if (!either)
        QCOMPARE(opened, opens);
    if (!opened) {
        QVERIFY(!reader.errorString().isEmpty());
        return;
    }
    const bool read = reader.readSheet(u"Data"_s, t);
    if (either && !read) {
        QVERIFY(!reader.errorString().isEmpty());
        return;
    }
    if (either) {
        // Read: whole as written, or, now and then, otherwise (counted, see cleanupTestCase).
        WorkbookReader written;
        WorkbookReader::Table w;
        const QString name = QString::fromLatin1(QTest::currentDataTag()).section(u':', 0, 0);
        QVERIFY(written.open(name.endsWith(u".xls"_s) ? dataFile(name) : QString()) || !name.endsWith(u".xls"_s));
        const bool whole = name.endsWith(u".xls"_s) ? written.readSheet(u"Data"_s, w) && t.columns == w.columns &&
                                                          t.rows.size() == w.rows.size() &&
                                                          [&] {
                                                              for (std::size_t r = 0; r < w.rows.size(); ++r)
                                                                  if (t.rows[r].toList() != w.rows[r].toList())
                                                                      return false;
                                                              return true;
                                                          }()
                                                    : int(t.rows.size()) == -2 - rows;
        if (!whole) {
            ++m_damageReadOtherwise;
            qInfo("read with other cells");
        }
        return;
    }
    QCOMPARE(read, rows >= 0);
    if (rows < 0) {
        QVERIFY(!reader.errorString().isEmpty());
        QVERIFY(t.columns.isEmpty() && t.rows.empty());
        return;
    }
    QCOMPARE(int(t.rows.size()), rows);
    QCOMPARE(t.rows.back().at(0), QString::number(10000 + rows));
    // Damage to a writer's register that reads leaves every cell as written.
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QString file = tag.section(u':', 0, 0);
    if (tag.contains(u':') && !tag.endsWith(QLatin1StringView(kMovedCell)) &&
        std::find(std::begin(kPenulis), std::end(kPenulis), file.toLatin1()) != std::end(kPenulis)) {
        WorkbookReader written;
        WorkbookReader::Table w;
        QVERIFY(written.open(dataFile(file)) && written.readSheet(u"Data"_s, w));
        QCOMPARE(t.columns, w.columns);
        for (std::size_t r = 0; r < w.rows.size(); ++r)
            QCOMPARE(t.rows[r].toList(), w.rows[r].toList());
    }
}

void TestWorkbook::xlsPanjangJenis_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Each kind of a fixed length, or of a length its own counts give, in a
    // record made a byte longer (two for BOOLERR), everything after it laid out
    // anew around it: the records stay in step. Writers append fields to records
    // (NUMBER of 18 bytes, a PROTECT of 4, a SELECTION a byte longer than its
    // count): a record is read by its fields, the sheet as written.
    const QList<QPair<const char*, int>> kinds{
        {"ROW", 0x0208},
        {"DIMENSIONS", 0x0200},
        {"COLINFO", 0x007D},
        {"SETUP", 0x00A1},
        {"LEFTMARGIN", 0x0026},
        {"RIGHTMARGIN", 0x0027},
        {"TOPMARGIN", 0x0028},
        {"BOTTOMMARGIN", 0x0029},
        {"HCENTER", 0x0083},
        {"VCENTER", 0x0084},
        {"PRINTHEADERS", 0x002A},
        {"PRINTGRIDLINES", 0x002B},
        {"GRIDSET", 0x0082},
        {"HPAGEBREAKS", 0x001B},
        {"VPAGEBREAKS", 0x001A},
        {"CALCMODE", 0x000D},
        {"CALCCOUNT", 0x000C},
        {"REFMODE", 0x000F},
        {"ITERATION", 0x0011},
        {"DELTA", 0x0010},
        {"SAVERECALC", 0x005F},
        {"GUTS", 0x0080},
        {"DEFAULTROWHEIGHT", 0x0225},
        {"WSBOOL", 0x0081},
        {"DEFCOLWIDTH", 0x0055},
        {"WINDOW2", 0x023E},
        {"SELECTION", 0x001D},
        {"PROTECT", 0x0012},
        {"PASSWORD", 0x0013},
        {"WINPROTECT", 0x0019},
        {"OBJPROTECT", 0x0063},
        {"SCENPROTECT", 0x00DD},
        {"INDEX", 0x020B},
        {"DBCELL", 0x00D7},
        {"LABELSST", 0x00FD},
        {"RK", 0x027E},
        {"NUMBER", 0x0203},
        {"BOOLERR", 0x0205},
        {"BLANK", 0x0201},
        {"MULRK", 0x00BD},
        {"MULBLANK", 0x00BE},
        {"WINDOW1", 0x003D},
        {"CODEPAGE", 0x0042},
        {"DATEMODE", 0x0022},
        {"XF", 0x00E0},
        {"BACKUP", 0x0040},
        {"HIDEOBJ", 0x008D},
        {"PRECISION", 0x000E},
        {"REFRESHALL", 0x01B7},
        {"BOOKBOOL", 0x00DA},
        {"COUNTRY", 0x008C},
        {"RECALCID", 0x01C1},
        {"USESELFS", 0x0160},
        {"DSF", 0x0161},
        {"MMS", 0x00C1},
        {"INTERFACEEND", 0x00E2},
        {"PROT4REV", 0x01AF},
        {"PROT4REVPASS", 0x01BC},
        {"FNGROUPCOUNT", 0x009C},
        {"EXCEL9FILE", 0x01C0},
        {"TABID", 0x013D},
        {"PALETTE", 0x0092},
        {"EXTSST", 0x00FF},
    };
    QList<QByteArray> files;
    for (const char* name : kPenulis)
        files << name;
    files << "jenis-sel.xls"
          << "kecil.xls";
    for (const QByteArray& name : files) {
        const QByteArray stream = workbookStream(bacaData(QString::fromLatin1(name)));
        const QList<Rec> list = records(stream);
        // Laid out anew as it is, the stream is the writer's own, byte for byte.
        const QByteArray same = joined(list);
        QCOMPARE(same, stream.left(same.size()));
        QTest::addRow("%s: as written", name.constData()) << compound(same);
        for (const auto& [kind, type] : kinds) {
            int i = 0;
            while (i < list.size() && list[i].type != type)
                ++i;
            if (i == list.size())
                continue;
            QList<Rec> longer = list;
            longer[i].body += QByteArray(type == 0x0205 && list[i].body.size() == 8 ? 2 : 1, '\0');
            QTest::addRow("%s: %s", name.constData(), kind) << compound(joined(longer));
        }
    }
}

void TestWorkbook::xlsPanjangJenis()
{
    QFETCH(QByteArray, bytes);
    const QString file = QString::fromLatin1(QTest::currentDataTag()).section(u':', 0, 0);
    WorkbookReader reader;
    WorkbookReader written;
    QVERIFY2(reader.open(writeFile(m_dir.filePath(u"panjang.xls"_s), bytes)), qPrintable(reader.errorString()));
    QVERIFY(written.open(dataFile(file)));
    QCOMPARE(reader.sheetNames(), written.sheetNames());
    for (const QString& sheet : reader.sheetNames()) {
        WorkbookReader::Table t;
        WorkbookReader::Table w;
        QVERIFY2(reader.readSheet(sheet, t), qPrintable(reader.errorString()));
        QVERIFY(written.readSheet(sheet, w));
        QCOMPARE(t.columns, w.columns);
        QCOMPARE(t.rows.size(), w.rows.size());
        for (std::size_t r = 0; r < w.rows.size(); ++r)
            QCOMPARE(t.rows[r].toList(), w.rows[r].toList());
    }
}

void TestWorkbook::xlsNamaKembar_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("kosong"); // the name the empty sheet is listed under, where it is laid out
    // The school's workbook as Apache POI wrote it (Data, Tanggal, Kosong), its
    // sheet records changed, everything else laid out anew around them.
    const QList<Rec> list = records(workbookStream(bacaData(u"register-poi.xls"_s)));
    QList<int> sheets;
    for (int i = 0; i < list.size() && list[i].type != 0x000A; ++i)
        if (list[i].type == 0x0085)
            sheets << i;
    QCOMPARE(sheets.size(), 3);
    auto named = [](Rec r, const QByteArray& name) {
        r.body = r.body.left(6) + QByteArray(1, char(name.size())) + QByteArray(1, '\0') + name;
        return r;
    };
    QList<Rec> twice = list;
    twice.insert(sheets[0] + 1, Rec{0x0085, list[sheets[0]].body});
    QTest::newRow("a sheet record twice")
        << compound(joined(twice)) << QStringList{u"Data"_s, u"Data_2"_s, u"Tanggal"_s, u"Kosong"_s} << QString();
    QList<Rec> renamed = list;
    renamed[sheets[2]] = named(list[sheets[2]], "DATA");
    QTest::newRow("a second sheet of the name in capitals")
        << compound(joined(renamed)) << QStringList{u"Data"_s, u"Tanggal"_s, u"DATA_2"_s} << u"DATA_2"_s;
    renamed[sheets[2]] = named(list[sheets[2]], "tanggal");
    QTest::newRow("a third sheet of the second's name in small letters")
        << compound(joined(renamed)) << QStringList{u"Data"_s, u"Tanggal"_s, u"tanggal_2"_s} << u"tanggal_2"_s;
    renamed[sheets[1]] = named(list[sheets[1]], "Data_2");
    renamed[sheets[2]] = named(list[sheets[2]], "data");
    QTest::newRow("a sheet named as the second of a name would be")
        << compound(joined(renamed)) << QStringList{u"Data"_s, u"Data_2"_s, u"data_3"_s} << u"data_3"_s;
}

// Writers that lose the letters a code page lacks (one writes "_" for each) give
// two sheets one name, as letter case aside spreadsheet programs compare them.
// Each is listed, the later ones numbered as spreadsheet programs show them, so
// that the import can ask for every sheet.
void TestWorkbook::xlsNamaKembar()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, names);
    QFETCH(QString, kosong);
    WorkbookReader reader;
    QVERIFY2(reader.open(writeFile(m_dir.filePath(u"kembar.xls"_s), bytes)), qPrintable(reader.errorString()));
    QCOMPARE(reader.sheetNames(), names);
    WorkbookReader::Table t;
    QVERIFY2(reader.readSheet(u"Data"_s, t), qPrintable(reader.errorString()));
    QCOMPARE(int(t.rows.size()), 200);
    if (kosong.isEmpty())
        return;
    QVERIFY2(reader.readSheet(kosong, t), qPrintable(reader.errorString()));
    QVERIFY(t.columns.isEmpty() && t.rows.empty());
}

void TestWorkbook::xlsKolomAkhir_data()
{
    // A run of cells ends with its last column, which a writer may misplace: the
    // length the cells fill is what counts, and they are read by it.
    QTest::addColumn<int>("lastColumn");
    QTest::newRow("as the cells end") << 2;
    QTest::newRow("one past them") << 3;
    QTest::newRow("before them") << 0;
}

void TestWorkbook::xlsKolomAkhir()
{
    QFETCH(int, lastColumn);
    const QByteArray sheet =
        record(0x0204, cellHead(0, 0) + text8("NIS")) + record(0x0204, cellHead(0, 1) + text8("Nilai")) +
        record(0x00BD,
               le16(1) + le16(1) + le16(15) + le32((7u << 2) | 2) + le16(15) + le32((9u << 2) | 2) + le16(lastColumn)) +
        record(0x00BE, le16(2) + le16(0) + le16(15) + le16(15) + le16(lastColumn - 1)) +
        record(0x027E, cellHead(2, 2) + le32((5u << 2) | 2));
    WorkbookReader reader;
    WorkbookReader::Table t;
    QVERIFY2(reader.open(writeFile(m_dir.filePath(u"kolom.xls"_s), compound(biff({}, sheet)))) &&
                 reader.readSheet(u"Data"_s, t),
             qPrintable(reader.errorString()));
    QCOMPARE(int(t.rows.size()), 2);
    QCOMPARE(t.rows[0].toList(), (QStringList{{}, u"7"_s, u"9"_s}));
    QCOMPARE(t.rows[1].toList(), (QStringList{{}, {}, u"5"_s}));
}

void TestWorkbook::xlsDariLuar_data()
{
    // Workbooks from other projects' tests (tests/platform/data/real/README.md),
    // many written by Excel, each showing what a writer does that the reader must
    // follow: records of kinds no sheet was thought to hold, row blocks away from
    // where their index and DBCELL records say, rows that claim cells they do not
    // hold, records of lengths of a writer's own. Every sheet is read as kept
    // beside it.
    QTest::addColumn<QString>("file");
    const QDir dir(dataFile(u"real"_s));
    for (const QString& name : dir.entryList({u"*.xls"_s}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
    QVERIFY(dir.entryList({u"*.xls"_s}).size() >= 20);
}

void TestWorkbook::xlsDariLuar()
{
    QFETCH(QString, file);
    QFile kept(file.chopped(4) + u".cells"_s);
    QVERIFY2(kept.open(QIODevice::ReadOnly), qPrintable(kept.fileName()));
    const QStringList expected = QString::fromUtf8(kept.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QStringList read = selBuku(file).split(u'\n', Qt::SkipEmptyParts);
    // A refusal's reason is for the reader of the file; that it is refused is what counts.
    auto refused = [](const QString& line) { return line.startsWith(u'!') ? u"!"_s : line; };
    for (qsizetype i = 0; i < qMax(expected.size(), read.size()); ++i)
        QCOMPARE(refused(read.value(i)), refused(expected.value(i)));
}

void TestWorkbook::bomTeks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rows");     // -1: refused
    QTest::addColumn<bool>("oneText"); // every cell holds one string, kept once; else each a text of its own
    QTest::addColumn<int>("ms");       // 0: read as the import reads it; else the package, given so much time
    // Every cell holds one shared string of 32,767 characters: 40,000 cells come
    // to 1.3 billion characters from a file of some 600 KB. Read, the string kept once.
    QTest::newRow("xls: one string in every cell")
        << writeFile(m_dir.filePath(u"bom.xls"_s), textBombXls(20000)) << 20000 << true << 0;
    const QString shared = m_dir.filePath(u"bom.xlsx"_s);
    QVERIFY(testing::writeTextBombXlsx(shared, 20000));
    keepSeed(shared);
    QTest::newRow("xlsx: one string in every cell") << shared << 20000 << true << 0;
    // Texts of their own, 1,000 of 32,767 characters: 33 MB of XML from a file of
    // 50 to 60 KB, which inflates some 600 times, while the texts stay far under
    // what a sheet may keep. Read whole, given the time it takes.
    const QString inlined = m_dir.filePath(u"bom-sel.xlsx"_s);
    QVERIFY(testing::writeInlineTextBombXlsx(inlined, 1000));
    keepSeed(inlined);
    QTest::newRow("xlsx: a long text in every cell") << inlined << 1000 << false << 600000;
    const QString strings = m_dir.filePath(u"bom-string.xlsx"_s);
    QVERIFY(testing::writeStringsBombXlsx(strings, 1000));
    keepSeed(strings);
    QTest::newRow("xlsx: a long shared string of its own for every cell") << strings << 1000 << false << 600000;
    // Made to inflate hundreds of times: a date in 14 million cells, past the cells
    // a sheet may hold, and 100 million elements that say nothing, which take far
    // longer than a moment. Refused.
    const QString dates = m_dir.filePath(u"bom-tanggal.xlsx"_s);
    QVERIFY(testing::writeDateBombXlsx(dates, 14000000));
    keepSeed(dates);
    QTest::newRow("xlsx: a date in every cell") << dates << -1 << false << 0;
    const QString elements = m_dir.filePath(u"bom-elemen.xlsx"_s);
    QVERIFY(testing::writeEmptyElementsBombXlsx(elements, 100));
    keepSeed(elements);
    QTest::newRow("xlsx: elements that say nothing") << elements << -1 << false << 10;
}

void TestWorkbook::bomTeks()
{
    QFETCH(QString, file);
    QFETCH(int, rows);
    QFETCH(bool, oneText);
    QFETCH(int, ms);
    QVERIFY(QFileInfo(file).size() < 1024 * 1024);
    WorkbookReader reader;
    WorkbookReader::Table t;
    QString why;
    const bool read = ms ? bacaPaket(file, std::chrono::milliseconds(ms), t, why)
                         : reader.open(file) && reader.readSheet(u"Data"_s, t);
    if (!ms)
        why = reader.errorString();
    if (rows < 0) {
        QVERIFY(!read);
        QVERIFY(!why.isEmpty());
        QVERIFY(t.rows.empty());
        return;
    }
    QVERIFY2(read, qPrintable(why));
    QCOMPARE(int(t.rows.size()), rows);
    if (!oneText) {
        QCOMPARE(t.columns, QStringList{u"NIS"_s});
        for (std::size_t r = 0; r < t.rows.size(); ++r) {
            const QStringView v = t.rows.view(r, 0);
            if (v.size() != 32767 || !v.startsWith(QString(32760, u'a')))
                QFAIL(qPrintable(u"Row %1 holds a text of %2 characters"_s.arg(r).arg(v.size())));
        }
        return;
    }
    QCOMPARE(t.columns, (QStringList{u"NIS"_s, u"Alamat"_s}));
    const QStringView first = t.rows.view(0, 0);
    QCOMPARE(first.size(), 32767);
    QVERIFY(first == QString(32767, u'a'));
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        for (int c = 0; c < 2; ++c) {
            const QStringView v = t.rows.view(r, c);
            if (v.data() != first.data() || v.size() != first.size())
                QFAIL(qPrintable(u"Row %1 column %2 holds a text of its own"_s.arg(r).arg(c)));
        }
    }
}

void TestWorkbook::selDariAnakDiperiksa_data()
{
    // What a child hands back is read as a claim: cells outside their text, past
    // the sheet, or more of them than can be, are refused before anything is kept,
    // as are fewer bytes than claimed and more. A count within the bounds sizes
    // nothing until its items come.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    // The pieces a child hands its cells over in: a head of a kind and a count.
    auto piece = [](quint32 kind, quint32 count) {
        QByteArray out;
        out.append(reinterpret_cast<const char*>(&kind), sizeof kind);
        out.append(reinterpret_cast<const char*>(&count), sizeof count);
        return out;
    };
    auto cellBytes = [](const QList<QList<quint32>>& list) {
        QByteArray out;
        for (const auto& c : list)
            for (quint32 v : c)
                out.append(reinterpret_cast<const char*>(&v), sizeof v);
        return out;
    };
    // The text, the cells, the end.
    auto cells = [&](quint32 count, quint32 chars, const QList<QList<quint32>>& list, const QByteArray& text) {
        return piece(3, chars) + text + piece(2, count) + cellBytes(list) + piece(4, 0);
    };
    const QByteArray ab = QByteArray("a\0b\0", 4);
    QTest::newRow("two cells, one text shared") << cells(2, 2, {{0, 0, 0, 2}, {1, 0, 0, 2}}, ab) << true;
    QTest::newRow("cells before their text, in pieces")
        << piece(2, 1) + cellBytes({{0, 0, 0, 2}}) + piece(3, 1) + QByteArray("a\0", 2) + piece(2, 1) +
               cellBytes({{1, 0, 0, 2}}) + piece(3, 1) + QByteArray("b\0", 2) + piece(4, 0)
        << true;
    QTest::newRow("cells claimed up to the bound, two sent")
        << cells(5000000, 2, {{0, 0, 0, 2}, {1, 0, 0, 2}}, ab) << false;
    QTest::newRow("text claimed up to the bound, two characters sent")
        << cells(2, 128000000, {{0, 0, 0, 2}, {1, 0, 0, 2}}, ab) << false;
    QTest::newRow("text past its end") << cells(1, 2, {{0, 0, 1, 2}}, ab) << false;
    QTest::newRow("offset past the text") << cells(1, 2, {{0, 0, 0xFFFFFFFF, 2}}, ab) << false;
    QTest::newRow("empty cell") << cells(1, 2, {{0, 0, 0, 0}}, ab) << false;
    QTest::newRow("row past the sheet") << cells(1, 2, {{1048576, 0, 0, 2}}, ab) << false;
    QTest::newRow("column past XFD") << cells(1, 2, {{0, 16384, 0, 2}}, ab) << false;
    QTest::newRow("more cells than can be") << cells(5000001, 2, {{0, 0, 0, 2}}, ab) << false;
    QTest::newRow("more text than can be") << cells(1, 128000001, {{0, 0, 0, 2}}, ab) << false;
    QTest::newRow("fewer bytes than claimed") << cells(2, 2, {{0, 0, 0, 2}}, ab) << false;
    QTest::newRow("more bytes than claimed") << cells(1, 2, {{0, 0, 0, 2}}, ab) + "x" << false;
    QTest::newRow("no end") << cells(1, 2, {{0, 0, 0, 2}}, ab).chopped(8) << false;
    QTest::newRow("a piece of no kind") << piece(9, 0) + cells(1, 2, {{0, 0, 0, 2}}, ab) << false;
    QTest::newRow("a refusal") << piece(5, 3) + "why" << false;
}

void TestWorkbook::selDariAnakDiperiksa()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    using namespace platform::workbook;
    // The child hands the bytes over, as a child reading a sheet does.
    const long before = startPeak();
    SheetBuilder builder;
    QString error;
    const bool received =
        runIsolated([&bytes](ByteSink& sink) { return sink.write(bytes.constData(), std::size_t(bytes.size())); },
                    [&builder](ByteSource& source, QString& refused) {
                        const bool read = builder.readFrom(source);
                        refused = builder.error();
                        return read;
                    },
                    IsolationLimits(), error);
    QCOMPARE(received, ok);
    QCOMPARE(error.isEmpty(), ok);
    // Whatever is claimed, this process holds what came.
    QVERIFY2(peakKb() - before < 16 * 1024, qPrintable(QString::number(peakKb() - before)));
    if (!ok)
        return;
    WorkbookReader::Table t;
    builder.build(t);
    QCOMPARE(t.columns, QStringList{u"ab"_s});
    QCOMPARE(t.rows[0].at(0), u"ab"_s);
}

void TestWorkbook::escape_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");
    QTest::newRow("a letter") << u"A_x0042_C"_s << u"ABC"_s;
    QTest::newRow("small hexadecimal digits") << u"_x00e9_"_s << u"é"_s;
    QTest::newRow("tab, line feed, carriage return") << u"a_x0009_b_x000A_c_x000D_"_s << u"a\tb\nc\r"_s;
    QTest::newRow("an underscore escaped") << u"_x005F_x0041_"_s << u"_x0041_"_s;
    QTest::newRow("a pair of surrogates") << u"_xD83D__xDE00_"_s << u"\U0001F600"_s;
    // Characters no cell may hold stay as the file writes them.
    QTest::newRow("NIS with NUL") << u"U_x0000_1"_s << u"U_x0000_1"_s;
    QTest::newRow("control character") << u"_x0001__x001F__x007F__x0085_"_s << u"_x0001__x001F__x007F__x0085_"_s;
    QTest::newRow("lone high surrogate") << u"_xD800_"_s << u"_xD800_"_s;
    QTest::newRow("lone low surrogate") << u"_xDC00_"_s << u"_xDC00_"_s;
    QTest::newRow("high surrogate, then a letter") << u"_xD83D__x0041_"_s << u"_xD83D_A"_s;
    QTest::newRow("two high surrogates") << u"_xD83D__xD83D_"_s << u"_xD83D__xD83D_"_s;
    QTest::newRow("kept escape, then its tail as text") << u"_x0000_x0041_"_s << u"_x0000_x0041_"_s;
    QTest::newRow("no hexadecimal digits") << u"_x+041_ _x 041_ _x0G41_"_s << u"_x+041_ _x 041_ _x0G41_"_s;
    QTest::newRow("cut short") << u"_x004"_s << u"_x004"_s;
}

void TestWorkbook::escape()
{
    QFETCH(QString, written);
    QFETCH(QString, read);
    QCOMPARE(platform::workbook::decodeEscapes(written), read);
}

void TestWorkbook::tanggalLewat9999_data()
{
    using platform::workbook::FormatKind;
    QTest::addColumn<double>("serial");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<QString>("shown");
    const int date = int(FormatKind::Date);
    const int dateTime = int(FormatKind::DateTime);
    const int time = int(FormatKind::Time);
    QTest::newRow("1900: the last day") << 2958465.0 << date << false << u"12/31/9999"_s;
    QTest::newRow("1900: noon of the last day") << 2958465.5 << dateTime << false << u"12/31/9999 12:00:00 PM"_s;
    QTest::newRow("1900: the day after") << 2958466.0 << date << false << u"2958466"_s;
    QTest::newRow("1900: rounds past midnight") << 2958465.9999999 << dateTime << false << u"2958465.9999999"_s;
    QTest::newRow("1900: rounds past midnight, date") << 2958465.9999999 << date << false << u"2958465.9999999"_s;
    QTest::newRow("1900: rounds past midnight, time") << 2958465.9999999 << time << false << u"2958465.9999999"_s;
    QTest::newRow("1904: the last day") << 2957003.0 << date << true << u"12/31/9999"_s;
    QTest::newRow("1904: the day after") << 2957004.0 << date << true << u"2957004"_s;
    QTest::newRow("1904: late January 10000") << 2957032.0 << date << true << u"2957032"_s;
    QTest::newRow("1904: the 1900 base's last day") << 2958465.0 << dateTime << true << u"2958465"_s;
    QTest::newRow("1904: rounds past midnight") << 2957003.9999999 << dateTime << true << u"2957003.9999999"_s;
    QTest::newRow("1904: a second before midnight")
        << 2957003.0 + 86399.0 / 86400.0 << dateTime << true << u"12/31/9999 11:59:59 PM"_s;
}

void TestWorkbook::tanggalLewat9999()
{
    QFETCH(double, serial);
    QFETCH(int, kind);
    QFETCH(bool, date1904);
    QFETCH(QString, shown);
    QCOMPARE(platform::workbook::serialText(serial, platform::workbook::FormatKind(kind), date1904), shown);
}

// Pipes, devices and folders named as a workbook are refused at once, as a file
// that cannot be opened is; one over a workbook's size as one too large.
void TestWorkbook::bukanFileBiasa()
{
    QFETCH(QString, jenis);
    QFile buku(tulisXlsx(m_dir.filePath(u"baik.xlsx"_s), false));
    QVERIFY(buku.open(QIODevice::ReadOnly));
    const QString path =
        m_dir.filePath(u"istimewa-%1.xlsx"_s.arg(QString::fromLatin1(QTest::currentDataTag())).replace(u'/', u'_'));
    testing::NonRegularFile file(jenis, path, buku.readAll(), platform::maxFileBytes(platform::FileKind::Workbook) + 1);
    QVERIFY(file.made());
    WorkbookReader reader;
    QVERIFY(!reader.open(path));
    QVERIFY(!file.readerBlocked());
    QVERIFY(!reader.isOpen());
    QCOMPARE(reader.errorString(), jenis == u"oversize"_s ? u"The file is larger than a workbook that can be read"_s
                                                          : u"The file cannot be opened"_s);
}

QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
