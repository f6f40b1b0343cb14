/*
 * Tests that the workbook reader opens .xlsx packages that lack a part they name and reads their
 * sheets, and that it refuses packages holding no workbook. `buku` builds a package from the root
 * relationships, the workbook's sheet list and its relationships, plus any parts the row adds.
 * `lembar` wraps rows into a sheet part, and `asText` flattens a read table so it can be compared
 * as one string. Each test row writes its parts to a zip in the shared temporary directory and
 * opens it with a fresh `WorkbookReader`.
 */
#include "platform/WorkbookReader.h"
#include "support/BukuDibaca.h"

#include <QTemporaryDir>
#include <QTest>

#include <minizip/zip.h>

using namespace Qt::Literals::StringLiterals;
using platform::WorkbookReader;

namespace {

using testing::Parts;
using testing::writeZip;

const QByteArray kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Ends in a slash so that each relationship type can be appended to it; the workbook's `r`
// namespace drops that slash with `chopped(1)`.
const QByteArray kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

QByteArray relationship(const QByteArray& id, const QByteArray& type, const QByteArray& target)
{
    // For example, type `styles` gives `Type=".../relationships/styles"`.
    return "<Relationship Id=\"" + id + "\" Type=\"" + kRel + type + "\" Target=\"" + target + "\"/>";
}

QByteArray relationships(const QByteArray& items)
{
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + items +
           "</Relationships>";
}

// A package as spreadsheet programs write one: the sheet list, its
// relationships (the sheets' and any more given), and the parts.
Parts buku(const QByteArray& sheets, const QByteArray& moreRelationships, const Parts& more)
{
    // `rId1` in the workbook's relationships always names `worksheets/sheet1.xml`, which is the id
    // that `kDataSheet` uses. The sheet part itself comes only from `more`, so leaving it out
    // gives a sheet with no part.
    Parts parts{
        {"_rels/.rels", relationships(relationship("rId1", "officeDocument", "xl/workbook.xml"))},
        {"xl/workbook.xml", "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel.chopped(1) + "\"><sheets>" + sheets +
                                "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         relationships(relationship("rId1", "worksheet", "worksheets/sheet1.xml") + moreRelationships)},
    };
    return parts + more;
}

QByteArray lembar(const QByteArray& rows)
{
    return "<worksheet xmlns=\"" + kMain + "\"><sheetData>" + rows + "</sheetData></worksheet>";
}

// The first sheet: the two names, and a student whose number has a date's cell format.
const QByteArray kData = lembar("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>NIS</t></is></c>"
                                "<c r=\"B1\" t=\"inlineStr\"><is><t>Nama</t></is></c></row>"
                                "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>40000</v></c>"
                                "<c r=\"B2\" t=\"inlineStr\"><is><t>Ani</t></is></c></row>");
const QByteArray kDataSheet = "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>";
// Cell A2 as read without its style: the raw number 40000.
const QString kDataTable = u"NIS|Nama\n40000|Ani"_s;
// The same cell read with style 1, whose `numFmtId` 14 shows 40000 as 7/6/2009.
const QString kDateTable = u"NIS|Nama\n7/6/2009|Ani"_s;
// Index 1 of `cellXfs` is the format that `s="1"` on A2 refers to; index 0 stands for the unstyled
// cells.
const QByteArray kStyles = "<styleSheet xmlns=\"" + kMain +
                           "\"><cellXfs count=\"2\"><xf numFmtId=\"0\"/>"
                           "<xf numFmtId=\"14\"/></cellXfs></styleSheet>";

// A table as lines of cells: its column names first, then each row.
QString asText(const WorkbookReader::Table& table)
{
    QStringList lines;
    // A table with no columns and no rows gives an empty string, which matches the `QString()`
    // expected for a sheet without a part.
    if (!table.columns.isEmpty())
        lines << table.columns.join(u'|');
    for (const auto row : table.rows)
        lines << row.toList().join(u'|');
    return lines.join(u'\n');
}

} // namespace

// Packages that spreadsheet programs open although they lack a part they name,
// and packages that hold no workbook at all.
class TestXlsxPaket : public QObject
{
    Q_OBJECT

private slots:
    void bagianHilang_data();
    void bagianHilang();
    void bukanBuku_data();
    void bukanBuku();

private:
    // Every row writes the same file name here, so each package replaces the one before it.
    QTemporaryDir m_dir;
};

void TestXlsxPaket::bagianHilang_data()
{
    QTest::addColumn<Parts>("parts");
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<QStringList>("tables"); // each sheet's, in the list's order; empty for an empty sheet

    const Parts data{{"xl/worksheets/sheet1.xml", kData}};
    // The target is relative to `xl/`, so it names `xl/styles.xml`.
    const QByteArray styles = relationship("rId3", "styles", "styles.xml");
    QTest::newRow("styles named, in the package") << buku(kDataSheet, styles, data + Parts{{"xl/styles.xml", kStyles}})
                                                  << QStringList{u"Data"_s} << QStringList{kDateTable};
    // With the styles part gone, the sheet is still read, but A2 stays a plain number.
    QTest::newRow("styles named, not in the package")
        << buku(kDataSheet, styles, data) << QStringList{u"Data"_s} << QStringList{kDataTable};
    QTest::newRow("styles named elsewhere, not in the package")
        << buku(kDataSheet, relationship("rId3", "styles", "/gaya/styles.xml"), data) << QStringList{u"Data"_s}
        << QStringList{kDataTable};
    QTest::newRow("styles not named") << buku(kDataSheet, {}, data) << QStringList{u"Data"_s}
                                      << QStringList{kDataTable};

    // Sheets listed without a part of their own, between and after sheets that have one.
    const QByteArray second = "<sheet name=\"Kedua\" sheetId=\"2\" r:id=\"rId2\"/>";
    // `rId4` skips `rId3`, so the sheet list has a gap where a second sheet would be.
    const QByteArray third = "<sheet name=\"Ketiga\" sheetId=\"3\" r:id=\"rId4\"/>";
    const Parts three = data + Parts{{"xl/worksheets/sheet3.xml", kData}};
    const QByteArray thirdRelationship = relationship("rId4", "worksheet", "worksheets/sheet3.xml");
    // `Kedua` names `rId2`, which no relationship in the workbook's relationships has.
    QTest::newRow("relationship missing")
        << buku(kDataSheet + second + third, thirdRelationship, three)
        << QStringList{u"Data"_s, u"Kedua"_s, u"Ketiga"_s} << QStringList{kDataTable, QString(), kDataTable};
    QTest::newRow("no relationship named")
        << buku(kDataSheet + "<sheet name=\"Kedua\" sheetId=\"2\"/>" + third, thirdRelationship, three)
        << QStringList{u"Data"_s, u"Kedua"_s, u"Ketiga"_s} << QStringList{kDataTable, QString(), kDataTable};
    // Here `rId2` exists, but its target `sheet2.xml` is not in the package.
    QTest::newRow("part missing") << buku(kDataSheet + second + third,
                                          relationship("rId2", "worksheet", "worksheets/sheet2.xml") +
                                              thirdRelationship,
                                          three)
                                  << QStringList{u"Data"_s, u"Kedua"_s, u"Ketiga"_s}
                                  << QStringList{kDataTable, QString(), kDataTable};
    // Only the three parts that `buku` always makes, so the workbook has no sheet data at all.
    QTest::newRow("the only sheet's part missing")
        << buku(kDataSheet, {}, {}) << QStringList{u"Data"_s} << QStringList{QString()};
}

void TestXlsxPaket::bagianHilang()
{
    QFETCH(Parts, parts);
    QFETCH(QStringList, sheets);
    QFETCH(QStringList, tables);
    WorkbookReader reader;
    QVERIFY2(reader.open(writeZip(m_dir.filePath(u"hilang.xlsx"_s), parts)), qPrintable(reader.errorString()));
    QCOMPARE(reader.sheetNames(), sheets);
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        WorkbookReader::Table t;
        // A sheet without a part must still read as successful and give an empty table.
        QVERIFY2(reader.readSheet(sheets[i], t), qPrintable(sheets[i] + u": "_s + reader.errorString()));
        QCOMPARE(asText(t), tables[i]);
        // The error string must stay empty after each read, so a missing part is not reported as a
        // fault.
        QCOMPARE(reader.errorString(), QString());
    }
}

void TestXlsxPaket::bukanBuku_data()
{
    QTest::addColumn<Parts>("parts");

    // The package's main part is a presentation, reached through the root relationships.
    QTest::newRow("presentation") << Parts{
        {"_rels/.rels", relationships(relationship("rId1", "officeDocument", "ppt/presentation.xml"))},
        {"ppt/presentation.xml",
         "<p:presentation xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">"
         "<p:sldIdLst/></p:presentation>"}};
    // A word-processing document whose text would look like a column name if it were read as a
    // sheet.
    QTest::newRow("document") << Parts{
        {"_rels/.rels", relationships(relationship("rId1", "officeDocument", "word/document.xml"))},
        {"word/document.xml", "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                              "<w:body><w:p><w:r><w:t>NIS</w:t></w:r></w:p></w:body></w:document>"}};
    // Named where a workbook is looked for without the package's relationships.
    QTest::newRow("presentation as xl/workbook.xml") << Parts{
        {"xl/workbook.xml", "<p:presentation xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">"
                            "<p:sldIdLst/></p:presentation>"}};
}

void TestXlsxPaket::bukanBuku()
{
    QFETCH(Parts, parts);
    WorkbookReader reader;
    // Refusing must leave the reader closed, with its own message and no sheet names.
    QVERIFY(!reader.open(writeZip(m_dir.filePath(u"bukan.xlsx"_s), parts)));
    QCOMPARE(reader.errorString(), u"The file is not a workbook"_s);
    QVERIFY(!reader.isOpen());
    QCOMPARE(reader.sheetNames(), QStringList());
}

QTEST_GUILESS_MAIN(TestXlsxPaket)
#include "tst_xlsxpaket.moc"
