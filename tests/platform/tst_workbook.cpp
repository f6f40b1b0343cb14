#include "platform/WorkbookReader.h"

#include <QTemporaryDir>
#include <QTest>

#include <minizip/zip.h>
#include <xlsxwriter.h>

using namespace Qt::Literals::StringLiterals;
using platform::WorkbookReader;

namespace {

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
    return path;
}

// A workbook put together by hand: sheets listed in another order than their
// files, targets relative and absolute, rows and cells without references,
// prefixed elements, rich and phonetic runs, escaped characters.
QString tulisTanganXlsx(const QString& path)
{
    const QList<QPair<const char*, QByteArray>> parts{
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>"},
        {"_rels/.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "officeDocument\" Target=\"buku/isi.xml\"/></Relationships>"},
        {"buku/isi.xml",
         "<x:workbook xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><x:sheets>"
         "<x:sheet name=\"Kosong\" sheetId=\"1\" r:id=\"rId7\"/><x:sheet name=\"Data\" sheetId=\"2\" r:id=\"rId3\"/>"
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
         "<x:row r=\"5\"><x:c r=\"B5\" t=\"str\"><x:f>A1</x:f><x:v>NIS</x:v></x:c><x:c t=\"e\"><x:v>#N/A</x:v></x:c>"
         "</x:row></x:sheetData></x:worksheet>"},
    };
    zipFile zip = zipOpen64(path.toUtf8().constData(), 0);
    for (const auto& [name, content] : parts) {
        zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION);
        zipWriteInFileInZip(zip, content.constData(), unsigned(content.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    return path;
}

} // namespace

class TestWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void xlsx_data();
    void xlsx();
    void xlsxBuatanTangan();
    void xls();
    void bukanBuku();

private:
    QTemporaryDir m_dir;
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
    QCOMPARE(t.rows[0], (QStringList{u"007"_s, u"Ani Ölçü"_s, u""_s, u"12345"_s, u""_s, u""_s}));
    QCOMPARE(t.rows[1],
             (QStringList{u"1/31/2010"_s, u"1/25/2014 7:30:00 AM"_s, u"7/6/2009"_s, u"0.25"_s, u""_s, u""_s}));
    QCOMPARE(t.rows[2], QStringList(QList<QString>(6))); // the row left out is an empty row
    QCOMPARE(t.rows[3], (QStringList{u"TRUE"_s, u"2"_s, u""_s, u""_s, u""_s, u" jauh "_s}));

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
    QCOMPARE(t.rows[0], (QStringList{u"A&B"_s, u"baris\rdua"_s}));
    QCOMPARE(t.rows[1], (QStringList{u""_s, u""_s}));
    QCOMPARE(t.rows[3], (QStringList{u""_s, u"NIS"_s})); // an error value reads as nothing
    QVERIFY(reader.readSheet(u"Kosong"_s, t));
    QVERIFY(t.rows.empty());
}

void TestWorkbook::xls()
{
    WorkbookReader reader;
    const QString path = qEnvironmentVariable("REGISTER_SOURCE_DIR") + u"/tests/platform/data/kecil.xls"_s;
    QVERIFY2(reader.open(path), qPrintable(reader.errorString()));
    QCOMPARE(reader.sheetNames(), (QStringList{u"Siswa"_s, u"Lain"_s}));
    WorkbookReader::Table t;
    QVERIFY(reader.readSheet(u"Siswa"_s, t));
    QCOMPARE(t.columns, (QStringList{u"NIS"_s, u"Nama"_s, u"F3"_s, u"Lahir"_s, u"F5"_s}));
    QCOMPARE(int(t.rows.size()), 3);
    QCOMPARE(t.rows[0], (QStringList{u"007"_s, u"Ani Ölçü"_s, u""_s, u"1/31/2010"_s, u""_s}));
    QCOMPARE(t.rows[1], QStringList(QList<QString>(5)));
    QCOMPARE(t.rows[2], (QStringList{u"12345"_s, u"0.5"_s, u""_s, u""_s, u"jauh"_s}));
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

QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
