/*
 * Tests the goods export and the generic table export to a spreadsheet. Each case builds tables in
 * a fresh sandbox database for the current engine, runs eksporBarang or eksporTabel, and reads the
 * written workbook back twice: through the workbook reader, and as raw XLSX parts for cell types
 * and styles. init tears down first, builds the sandbox, skips when the engine is not ready, and
 * points the spreadsheet writer's output folder inside the sandbox. cleanup resets that folder
 * before it frees the database and the sandbox.
 */
#include "backoffice/EksporRetail.h"
#include "platform/SpreadsheetWriter.h"
#include "platform/WorkbookReader.h"
#include "support/Doubles.h"
#include "support/RegisterDatabase.h"
#include "support/XlsxParts.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using backoffice::eksporBarang;
using backoffice::eksporTabel;

namespace {

using Rows = std::vector<QStringList>;

// The sheet as the workbook reader sees it: a first row of "names", then the rest.
Rows bacaLembar(const QString& path)
{
    // A failure to open or read gives a one-row sheet holding a marker text. A later QCOMPARE then
    // fails and shows that text.
    platform::WorkbookReader reader;
    if (!reader.open(path))
        return {{u"<tidak terbuka>"_s}};
    platform::WorkbookReader::Table table;
    if (!reader.readSheet(u"Sheet1"_s, table))
        return {{u"<tidak terbaca>"_s}};
    Rows rows;
    // The reader's column names become the first row, so a header is compared like any other row.
    rows.push_back(table.columns);
    for (const QStringList& r : table.rows)
        rows.push_back(r);
    return rows;
}

} // namespace

class TestEkspor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { testing::addEngineRows(); }
    void init();
    void cleanup();

    void barang();
    void barangTanpaKolom();
    void barangTanpaTabel();
    void tabel();
    void tabelKosongAtauTidakAda();

private:
    void buatBarang(bool denganJumlah);
    // A failing QVERIFY2 here returns only from this helper; the calling test keeps running with
    // the failure recorded.
    void exec(const QString& sql, const db::Params& params = {})
    {
        const db::Error e = m_db->connection()->execute(sql, params);
        QVERIFY2(e.ok(), qPrintable(e.message + u" in "_s + sql));
    }
    db::Connection& c() { return *m_db->connection(); }

    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RegisterDatabase> m_db;
};

void TestEkspor::init()
{
    cleanup(); // no cleanup() follows a skip in init()
    m_env = std::make_unique<testing::SandboxEnvironment>();
    m_db = testing::RegisterDatabase::forCurrentEngine(m_env->path(QString()), false);
    SKIP_UNLESS_READY(*m_db);
    // Exports are written into the sandbox's ekspor folder, so each test's workbooks stay inside
    // its own sandbox.
    platform::SpreadsheetWriter::setOutputFolder(m_env->path(u"ekspor"_s));
}

void TestEkspor::cleanup()
{
    // The output folder is reset before the sandbox it points into is released.
    platform::SpreadsheetWriter::setOutputFolder(QString());
    m_db.reset();
    m_env.reset();
}

void TestEkspor::buatBarang(bool denganJumlah)
{
    // Columns in an order of their own and spelt in another case than the sheet's.
    const QString key = testing::keyColumnType(m_db->engine());
    // %1 is the engine's key type and is used for every text column. %2 adds the Jumlah column
    // only when asked, which gives barangTanpaKolom a table without it.
    exec(u"CREATE TABLE MASTERBARANG (KODE %1 NOT NULL PRIMARY KEY, Deskripsi %1, NAMA %1, SATUAN %1, "
         u"Kategori %1, HargaBeli DOUBLE, HargaJual DOUBLE, PoinYaTidak %1%2)"_s.arg(
             key, denganJumlah ? u", Jumlah INTEGER"_s : QString()));
    // Deskripsi always holds the literal 'x' and is absent from the expected sheet, so the export
    // must leave it out.
    const QString sql = denganJumlah ? u"INSERT INTO MASTERBARANG (KODE, NAMA, SATUAN, Kategori, HargaBeli, HargaJual, "
                                       u"PoinYaTidak, Jumlah, Deskripsi) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'x')"_s
                                     : u"INSERT INTO MASTERBARANG (KODE, NAMA, SATUAN, Kategori, HargaBeli, HargaJual, "
                                       u"PoinYaTidak, Deskripsi) VALUES (?, ?, ?, ?, ?, ?, ?, 'x')"_s;
    // Each row holds eight values in the insert's order: code, name, unit, category, buying price,
    // selling price, points flag and count. The third row brings a name that looks like a formula,
    // a padded unit, a NULL buying price and an empty points flag.
    const std::vector<db::Params> rows{
        {u"007"_s, u"Pensil 2B"_s, u"pcs"_s, u"ATK"_s, u"1500"_s, u"2500"_s, u"YA"_s, u"12"_s},
        {u"8991"_s, u"Buku Tulis"_s, u"lusin"_s, db::Value(), u"30000.5"_s, u"36000"_s, u"TIDAK"_s, u"3"_s},
        {u"A-1"_s, u"=1+1"_s, u" box "_s, u"ATK"_s, db::Value(), u"0"_s, u""_s, u"0"_s},
    };
    // Each row is taken by copy so its count can be dropped. That leaves seven values for the
    // seven placeholders of the insert without Jumlah.
    for (db::Params p : rows) {
        if (!denganJumlah)
            p.pop_back();
        exec(sql, p);
    }
}

void TestEkspor::barang()
{
    buatBarang(true);
    const QString path = eksporBarang(c());
    QVERIFY(!path.isEmpty());
    const Rows rows = bacaLembar(path);
    // The sheet always puts Kode, Nama, Kategori, Satuan, HargaBeli, HargaJual, Jumlah and
    // PoinYaTidak in this order, whatever the table's own order. A NULL and the empty flag both
    // read back as empty.
    const Rows expected{
        {u"Kode"_s, u"Nama"_s, u"Kategori"_s, u"Satuan"_s, u"HargaBeli"_s, u"HargaJual"_s, u"Jumlah"_s,
         u"PoinYaTidak"_s},
        {u"007"_s, u"Pensil 2B"_s, u"ATK"_s, u"pcs"_s, u"1500"_s, u"2500"_s, u"12"_s, u"YA"_s},
        {u"8991"_s, u"Buku Tulis"_s, QString(), u"lusin"_s, u"30000.5"_s, u"36000"_s, u"3"_s, u"TIDAK"_s},
        {u"A-1"_s, u"=1+1"_s, u"ATK"_s, u" box "_s, QString(), u"0"_s, u"0"_s, QString()},
    };
    QCOMPARE(rows, expected);

    // Numbers as numbers, texts as texts (a code of digits and a text like a formula included).
    const auto cells = testing::xlsxCells(path);
    // These cells hold 007, 8991, =1+1, ' box ' and YA. Each must be a string cell, inline or
    // shared, so the leading zeros, the formula text and the blanks survive.
    for (const QString& ref : {u"A2"_s, u"A3"_s, u"B4"_s, u"D4"_s, u"H2"_s})
        QVERIFY2(cells.value(ref).type == u"inlineStr"_s || cells.value(ref).type == u"s"_s, qPrintable(ref));
    // Prices and counts must be plain number cells: no type attribute, but a value.
    for (const QString& ref : {u"E2"_s, u"E3"_s, u"F2"_s, u"F4"_s, u"G2"_s})
        QVERIFY2(cells.value(ref).type.isEmpty() && !cells.value(ref).value.isEmpty(), qPrintable(ref));
    QVERIFY(!cells.contains(u"C3"_s)); // NULL: no cell
    // The sheet contains no formula element, so =1+1 is never evaluated.
    QVERIFY(!testing::xlsxEntry(path, "xl/worksheets/sheet1.xml").contains("<f>"));

    // A1 to Z1 bold and blue, the rows below plain.
    const int header = cells.value(u"A1"_s).style;
    QVERIFY(header != 0);
    for (char col = 'A'; col <= 'Z'; ++col)
        QCOMPARE(cells.value(QString(QLatin1Char(col)) + u"1"_s).style, header);
    QVERIFY(!cells.contains(u"AA1"_s));
    QCOMPARE(cells.value(u"A2"_s).style, 0);
    const QByteArray styles = testing::xlsxEntry(path, "xl/styles.xml");
    // The styles part must contain bold and the ARGB blue FF0000FF.
    QVERIFY(styles.contains("<b/>"));
    QVERIFY(styles.contains("FF0000FF"));

    // A second export is a workbook of its own with the same content.
    const QString kedua = eksporBarang(c());
    QVERIFY(!kedua.isEmpty() && kedua != path);
    QCOMPARE(bacaLembar(kedua), expected);
}

void TestEkspor::barangTanpaKolom()
{
    buatBarang(false);
    const Rows rows = bacaLembar(eksporBarang(c()));
    // The header plus the three goods rows.
    QCOMPARE(int(rows.size()), 4);
    // Jumlah keeps its seventh place in the header although the table has no such column, and
    // every data row is empty there.
    QCOMPARE(rows[0].at(6), u"Jumlah"_s);
    for (std::size_t r = 1; r < rows.size(); ++r)
        QCOMPARE(rows[r].at(6), QString());
    QCOMPARE(rows[1],
             (QStringList{u"007"_s, u"Pensil 2B"_s, u"ATK"_s, u"pcs"_s, u"1500"_s, u"2500"_s, QString(), u"YA"_s}));
}

void TestEkspor::barangTanpaTabel()
{
    // MASTERBARANG does not exist, yet a file is still written, holding only the header row.
    const QString path = eksporBarang(c());
    QVERIFY(!path.isEmpty());
    QCOMPARE(bacaLembar(path), (Rows{backoffice::headerBarang()}));
    // The 26 cells are A1 to Z1 of the styled header.
    QCOMPARE(testing::xlsxCells(path).size(), 26);
}

void TestEkspor::tabel()
{
    // A generic table export writes the table's rows as they are, with no header row and no header
    // style.
    exec(u"CREATE TABLE Kas (kode %1, Jumlah DOUBLE)"_s.arg(testing::keyColumnType(m_db->engine())));
    const std::vector<db::Params> rows{
        {u"K1"_s, u"1000"_s}, {u"0042"_s, u"-2.5"_s}, {u"K3"_s, db::Value()}, {db::Value(), u"7"_s}, {u"K5"_s, u"0"_s}};
    for (const db::Params& p : rows)
        exec(u"INSERT INTO Kas (kode, Jumlah) VALUES (?, ?)"_s, p);
    const QString path = eksporTabel(c(), u"Kas"_s);
    const auto cells = testing::xlsxCells(path);
    QStringList refs = cells.keys();
    refs.sort();
    QCOMPARE(refs, (QStringList{u"A1"_s, u"A2"_s, u"A3"_s, u"A5"_s, u"B1"_s, u"B2"_s, u"B4"_s, u"B5"_s}));
    QCOMPARE(cells.value(u"B2"_s).type, QString());
    // -2.5 is stored as a number cell, while 0042 in A2 stays text and keeps its zeros.
    QCOMPARE(cells.value(u"B2"_s).value.toDouble(), -2.5);
    QVERIFY(cells.value(u"A2"_s).type == u"inlineStr"_s);
    // No header row: the first table row is the first sheet row.
    const Rows read = bacaLembar(path);
    // bacaLembar's first row is the reader's column names, which here are the sheet's first data
    // row.
    QCOMPARE(read.front(), (QStringList{u"K1"_s, u"1000"_s}));
    QCOMPARE(read.at(1), (QStringList{u"0042"_s, u"-2.5"_s}));
    QCOMPARE(cells.value(u"A1"_s).style, 0);
}

void TestEkspor::tabelKosongAtauTidakAda()
{
    // Hutang exists but has no rows, and Piutang does not exist. Both still give a file path, and
    // neither sheet has any cell.
    exec(u"CREATE TABLE Hutang (faktur %1)"_s.arg(testing::keyColumnType(m_db->engine())));
    for (const QString& t : {u"Hutang"_s, u"Piutang"_s}) {
        const QString path = eksporTabel(c(), t);
        QVERIFY2(!path.isEmpty(), qPrintable(t));
        QVERIFY2(testing::xlsxCells(path).isEmpty(), qPrintable(t));
    }
}

QTEST_GUILESS_MAIN(TestEkspor)
#include "tst_ekspor.moc"
