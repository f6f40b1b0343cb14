/*
 * Tests the goods-code list and goods lookup, the parsing of a requested code count, and the code
 * generator against retail tables, once for each global data row. Before each test, init builds a
 * fresh sandbox and database, a recording document opener, and an export folder inside a temporary
 * directory. cleanup tears these down again. buatTabelRetail creates the tables, and isiTabelKode
 * and isiBukuKerja read back the code table and the exported workbook so results can be compared.
 * Each generator test calls PembuatKode in the same order: HapusDataLama, then BuatDataBaru, then
 * tertulis/kodeTerakhir, and Eksport where a file is wanted.
 */
#include "core/TabelMySQL.h"
#include "core/Tabel.h"
#include "labels/Barang.h"
#include "labels/KodeOtomatis.h"
#include "platform/SpreadsheetWriter.h"
#include "platform/WorkbookReader.h"
#include "support/DocumentDoubles.h"
#include "support/Doubles.h"
#include "support/RegisterDatabase.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Turns UTF-8 literals into a QStringList so data rows can write their expected lists inline.
QStringList daftar(std::initializer_list<const char*> teks)
{
    QStringList out;
    for (const char* t : teks)
        out << QString::fromUtf8(t);
    return out;
}

} // namespace

// The goods lookups and the code generator on the retail tables, on both engines.
class TestDataLabel : public QObject
{
    Q_OBJECT

private slots:
    // Every test function runs once per global row added here; m_db->engine() reports which engine
    // the current row chose.
    void initTestCase_data() { testing::addEngineRows(); }
    void init();
    void cleanup();

    void daftarKodeBarang();
    void dataBarang_data();
    void dataBarang();
    void tabelBarangDariSkripServer();
    void tanpaTabelBarang();
    void jumlahKode_data();
    void jumlahKode();
    void kodeOtomatis_data();
    void kodeOtomatis();
    void duaKaliBerturut();
    void tanpaTabelKode();
    void barisGagalDilewati();

private:
    void buatTabelRetail(bool denganKolomBarang = true);
    QStringList isiTabelKode() const;
    QStringList isiBukuKerja(const QString& path) const;

    // The sandbox's path is given to the database, so the database is released before it.
    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RegisterDatabase> m_db;
    // Records each document it is asked to open; kodeOtomatis checks that Eksport's file lands
    // here.
    std::unique_ptr<testing::RecordingDocumentOpener> m_opener;
    // Lives as long as the test object; every export goes to its "ekspor" subfolder.
    QTemporaryDir m_ekspor;
};

void TestDataLabel::init()
{
    // A row skipped in init() has no cleanup(): what it made goes before the new row's.
    cleanup();
    m_env = std::make_unique<testing::SandboxEnvironment>();
    // forCurrentEngine picks the engine from the current global row and places its files under the
    // sandbox path.
    m_db = testing::RegisterDatabase::forCurrentEngine(m_env->path(QString()), false);
    // On a skip, the rest of init does not run, so m_opener stays null and the output folder stays
    // unset until the next init or cleanup.
    SKIP_UNLESS_READY(*m_db);
    m_opener = std::make_unique<testing::RecordingDocumentOpener>();
    platform::SpreadsheetWriter::setOutputFolder(m_ekspor.filePath(QStringLiteral("ekspor")));
}

void TestDataLabel::cleanup()
{
    // The writer's output folder is global state, so it is emptied before the objects go, in
    // reverse order of creation.
    platform::SpreadsheetWriter::setOutputFolder(QString());
    m_opener.reset();
    m_db.reset();
    m_env.reset();
}

// The tables as the server's script makes them, or as an embedded file that holds them.
void TestDataLabel::buatTabelRetail(bool denganKolomBarang)
{
    db::Connection& c = *m_db->connection();
    if (m_db->engine() == db::Engine::Server) {
        // kirimPerintah's result must equal the script's length, meaning every statement of the
        // script was sent.
        QCOMPARE(core::kirimPerintah(m_db->connection(), core::perintahTabelMySQL()),
                 core::perintahTabelMySQL().size());
        // The script's goods table has only its key, so the name, price and description columns
        // are added here unless the test wants the bare table.
        if (denganKolomBarang)
            QVERIFY(c.execute(QStringLiteral("ALTER TABLE MASTERBARANG ADD COLUMN Nama VARCHAR(100), ADD COLUMN "
                                             "HargaJual DOUBLE, ADD COLUMN Deskripsi VARCHAR(100)"))
                        .ok());
    } else {
        // COLLATE NOCASE makes the embedded key compare without regard to case, as the "without
        // regard to case" lookup row needs.
        QVERIFY(c.execute(QStringLiteral("CREATE TABLE KodeOtomatis (Kode TEXT COLLATE NOCASE)")).ok());
        QVERIFY(c.execute(QStringLiteral("CREATE TABLE MASTERBARANG (Kode TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, "
                                         "Nama TEXT COLLATE NOCASE, HargaJual REAL, Deskripsi TEXT)"))
                    .ok());
    }
}

QStringList TestDataLabel::isiTabelKode() const
{
    QStringList out;
    const db::Result r = m_db->connection()->query(QStringLiteral("SELECT Kode FROM KodeOtomatis"));
    for (const db::Row& row : r.rows)
        out << row.front().text();
    // A failed query gives a one-item marker instead of a list, so it cannot pass as an empty
    // table; rows come in the order the engine returns them.
    return r.ok() ? out : QStringList{QStringLiteral("<error>")};
}

// Every cell of the first column of "Sheet1", the first row included.
QStringList TestDataLabel::isiBukuKerja(const QString& path) const
{
    platform::WorkbookReader reader;
    // Anything but exactly one sheet named "Sheet1" is reported as unreadable.
    if (!reader.open(path) || reader.sheetNames() != QStringList{QStringLiteral("Sheet1")})
        return {QStringLiteral("<unreadable>")};
    platform::WorkbookReader::Table table;
    if (!reader.readSheet(QStringLiteral("Sheet1"), table))
        return {QStringLiteral("<unreadable>")};
    QStringList out;
    // The reader's column names are the workbook's first row, so they are put first; more than one
    // column yields a marker.
    if (!table.columns.isEmpty()) {
        if (table.columns.size() != 1)
            return {QStringLiteral("<more than one column>")};
        out << table.columns.first();
    }
    // value(0) gives an empty string for a row with no cells instead of failing.
    for (const QStringList& row : table.rows)
        out << row.value(0);
    return out;
}

void TestDataLabel::daftarKodeBarang()
{
    buatTabelRetail();
    // The stored " BRG-02 " is expected back as "BRG-02", so the list trims its codes.
    for (const char* kode : {" BRG-02 ", "BRG-01", "A 1"})
        QVERIFY(m_db->connection()->execute(QStringLiteral("INSERT INTO MASTERBARANG (Kode) VALUES (?)"), {kode}).ok());
    QStringList kode = labels::daftarKodeBarang(*m_db->connection());
    // Sorting makes the comparison independent of the order the engine returns rows in.
    kode.sort();
    QCOMPARE(kode, (QStringList{QStringLiteral("A 1"), QStringLiteral("BRG-01"), QStringLiteral("BRG-02")}));
}

void TestDataLabel::dataBarang_data()
{
    QTest::addColumn<QString>("kode");
    QTest::addColumn<int>("hasil");
    QTest::addColumn<QString>("nama");
    QTest::addColumn<QString>("harga");
    const int ada = int(labels::DataBarang::Hasil::Ada);
    const int tidakAda = int(labels::DataBarang::Hasil::TidakAda);
    // The name is stored as "  SABUN MANDI " and the price as 12500; the lookup must trim the name
    // and format the price as "Rp.12,500".
    QTest::newRow("found") << "SBN-01" << ada << "SABUN MANDI"
                           << "Rp.12,500";
    QTest::newRow("looked up trimmed") << "  SBN-01 " << ada << "SABUN MANDI"
                                       << "Rp.12,500";
    QTest::newRow("without regard to case") << "sbn-01" << ada << "SABUN MANDI"
                                            << "Rp.12,500";
    QTest::newRow("NULL name and price") << "KOSONG" << ada << "<none>"
                                         << "<none>";
    QTest::newRow("not found") << "TIDAK-ADA" << tidakAda << "<none>"
                               << "<none>";
    QTest::newRow("empty code") << "" << tidakAda << "<none>"
                                << "<none>";
    // The code goes in as a bound value, so the quote text matches no key and yields TidakAda.
    QTest::newRow("quote, as a value") << "x' OR '1'='1" << tidakAda << "<none>"
                                       << "<none>";
}

void TestDataLabel::dataBarang()
{
    QFETCH(QString, kode);
    QFETCH(int, hasil);
    QFETCH(QString, nama);
    QFETCH(QString, harga);
    buatTabelRetail();
    db::Connection& c = *m_db->connection();
    QVERIFY(c.execute(QStringLiteral("INSERT INTO MASTERBARANG (Kode, Nama, HargaJual) VALUES (?, ?, ?)"),
                      {"SBN-01", "  SABUN MANDI ", "12500"})
                .ok());
    QVERIFY(c.execute(QStringLiteral("INSERT INTO MASTERBARANG (Kode) VALUES ('KOSONG')")).ok());
    const labels::DataBarang data = labels::bacaDataBarang(c, kode);
    QCOMPARE(int(data.hasil), hasil);
    QCOMPARE(data.nama.value_or(QStringLiteral("<none>")), nama);
    QCOMPARE(data.teksHarga.value_or(QStringLiteral("<none>")), harga);
}

// The server's own script makes the goods table with its key alone: found, but nothing to fill.
void TestDataLabel::tabelBarangDariSkripServer()
{
    if (m_db->engine() != db::Engine::Server)
        QSKIP("the embedded engine has no script of its own for the retail tables");
    buatTabelRetail(false);
    // The lower-case column name works here only because the server compares column names without
    // regard to case.
    QVERIFY(m_db->connection()->execute(QStringLiteral("INSERT INTO MASTERBARANG (kode) VALUES ('B1')")).ok());
    QCOMPARE(labels::daftarKodeBarang(*m_db->connection()), QStringList{QStringLiteral("B1")});
    const labels::DataBarang data = labels::bacaDataBarang(*m_db->connection(), QStringLiteral("B1"));
    QCOMPARE(int(data.hasil), int(labels::DataBarang::Hasil::Ada));
    QVERIFY(!data.nama && !data.teksHarga);
}

void TestDataLabel::tanpaTabelBarang()
{
    // With no tables, the list is empty and the lookup reports TidakTerbaca, not TidakAda.
    QVERIFY(labels::daftarKodeBarang(*m_db->connection()).isEmpty());
    QCOMPARE(int(labels::bacaDataBarang(*m_db->connection(), QStringLiteral("A")).hasil),
             int(labels::DataBarang::Hasil::TidakTerbaca));
    // A connection that is not open also gives an empty list.
    QVERIFY(labels::daftarKodeBarang(*db::notOpenConnection()).isEmpty());
}

void TestDataLabel::jumlahKode_data()
{
    QTest::addColumn<QString>("teks");
    QTest::addColumn<qint64>("jumlah");
    QTest::newRow("1000") << "1000" << qint64(1000);
    // Fractions are cut, not rounded: 12.7 gives 12.
    QTest::newRow("12.7 makes 12") << "12.7" << qint64(12);
    QTest::newRow("exponent") << "1e3" << qint64(1000);
    QTest::newRow("blanks passed over") << " 2 0" << qint64(20);
    // Text, empty, zero and negative all give 0; a value above 9999999 gives -1.
    QTest::newRow("text") << "abc" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("zero") << "0" << qint64(0);
    QTest::newRow("negative") << "-5" << qint64(0);
    QTest::newRow("the bound") << "9999999" << qint64(9999999);
    QTest::newRow("just over, as a fraction") << "9999999.9" << qint64(9999999);
    QTest::newRow("over the bound") << "10000000" << qint64(-1);
    QTest::newRow("far over") << "1e300" << qint64(-1);
    // "&H" introduces hexadecimal: &H10 is 16, and &HFFFFFF is 16777215, which is over 9999999 and
    // so gives -1.
    QTest::newRow("hexadecimal") << "&H10" << qint64(16);
    QTest::newRow("hexadecimal over the bound") << "&HFFFFFF" << qint64(-1);
}

void TestDataLabel::jumlahKode()
{
    QFETCH(QString, teks);
    QFETCH(qint64, jumlah);
    QCOMPARE(labels::jumlahKode(teks), jumlah);
}

void TestDataLabel::kodeOtomatis_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("banyak");
    QTest::addColumn<QStringList>("kode"); // first and last, or nothing
    QTest::addColumn<int>("jumlah");
    // Each code is the prefix followed by the number padded to seven digits: 1000 with ABC gives
    // ABC0001000.
    QTest::newRow("defaults") << "ABC"
                              << "1000" << daftar({"ABC0000001", "ABC0001000"}) << 1000;
    QTest::newRow("one letter") << "X"
                                << "3" << daftar({"X0000001", "X0000003"}) << 3;
    QTest::newRow("no prefix") << ""
                               << "2" << daftar({"0000001", "0000002"}) << 2;
    QTest::newRow("blanks kept") << " A "
                                 << "2" << daftar({" A 0000001", " A 0000002"}) << 2;
    QTest::newRow("12.7") << "AB"
                          << "12.7" << daftar({"AB0000001", "AB0000012"}) << 12;
    // A count of 0 writes nothing, and kodeTerakhir is then compared with kode.value(1), an empty
    // string.
    QTest::newRow("text: emptied, nothing made") << "ABC"
                                                 << "banyak" << QStringList{} << 0;
    // Without a prefix, 10002 still pads to seven digits: 0010002.
    QTest::newRow("no prefix past 10,000") << ""
                                           << "10002" << daftar({"0000001", "0010002"}) << 10002;
}

void TestDataLabel::kodeOtomatis()
{
    QFETCH(QString, prefix);
    QFETCH(QString, banyak);
    QFETCH(QStringList, kode);
    QFETCH(int, jumlah);
    buatTabelRetail();
    // The old LAMA row must be gone after HapusDataLama, which the table's size checked below
    // shows.
    QVERIFY(m_db->connection()->execute(QStringLiteral("INSERT INTO KodeOtomatis (Kode) VALUES ('LAMA')")).ok());

    labels::PembuatKode run(*m_db->connection());
    QVERIFY(run.HapusDataLama());
    QVERIFY(run.BuatDataBaru(prefix, labels::jumlahKode(banyak)));
    QCOMPARE(run.tertulis(), qint64(jumlah));
    QCOMPARE(run.kodeTerakhir(), kode.value(1));
    const QString path = run.Eksport();
    QVERIFY(!path.isEmpty());
    // Eksport opens its file exactly once, through the recording opener.
    QCOMPARE(m_opener->opened, QStringList{path});

    const QStringList tabel = isiTabelKode();
    QCOMPARE(tabel.size(), jumlah);
    QCOMPARE(tabel.value(0), kode.value(0));
    QCOMPARE(tabel.value(jumlah - 1), kode.value(1));
    QCOMPARE(QSet<QString>(tabel.begin(), tabel.end()).size(), jumlah); // no code twice
    // Samples every 997th code (k = 1, 998, 1995, …) against kodeOtomatis itself; with 3 codes
    // only k = 1 is checked.
    for (int k = 1; k <= jumlah; k += 997)
        QCOMPARE(tabel.at(k - 1), labels::kodeOtomatis(prefix, k));
    // One code a row in the first column of "Sheet1", no header, in the table's order.
    QCOMPARE(isiBukuKerja(path), tabel);
}

void TestDataLabel::duaKaliBerturut()
{
    buatTabelRetail();
    // Each pass builds its own generator; the second pass's HapusDataLama removes the first pass's
    // five A codes, so only the two B codes remain.
    for (const auto& [prefix, jumlah] : {std::pair{"A", 5}, std::pair{"B", 2}}) {
        labels::PembuatKode run(*m_db->connection());
        QVERIFY(run.HapusDataLama());
        QVERIFY(run.BuatDataBaru(QString::fromLatin1(prefix), jumlah));
    }
    QCOMPARE(isiTabelKode(), (QStringList{QStringLiteral("B0000001"), QStringLiteral("B0000002")}));
}

void TestDataLabel::tanpaTabelKode()
{
    // With no tables made, both steps return false.
    labels::PembuatKode run(*m_db->connection());
    QVERIFY(!run.HapusDataLama());
    QVERIFY(!run.BuatDataBaru(QStringLiteral("ABC"), 3));
    // The generator keeps a reference to its connection: the connection must outlive it.
    const db::ConnectionPtr tertutup = db::notOpenConnection();
    // A connection that was never opened makes HapusDataLama fail.
    labels::PembuatKode tanpaKoneksi(*tertutup);
    QVERIFY(!tanpaKoneksi.HapusDataLama());
}

// A row the table refuses is left out; the rest of its statement is kept.
void TestDataLabel::barisGagalDilewati()
{
    if (m_db->engine() != db::Engine::Embedded)
        QSKIP("a refusing table is made on the embedded engine");
    // The CHECK rejects exactly the seventh code that prefix K makes.
    QVERIFY(m_db->connection()
                ->execute(QStringLiteral("CREATE TABLE KodeOtomatis (Kode TEXT CHECK (Kode <> 'K0000007'))"))
                .ok());
    labels::PembuatKode run(*m_db->connection());
    QVERIFY(run.HapusDataLama());
    QVERIFY(run.BuatDataBaru(QStringLiteral("K"), 300));
    // 300 codes are asked for and 299 are written; kodeTerakhir still names K0000300, the last
    // code made.
    QCOMPARE(run.tertulis(), qint64(299));
    QCOMPARE(run.kodeTerakhir(), QStringLiteral("K0000300"));
    const QStringList tabel = isiTabelKode();
    QCOMPARE(tabel.size(), 299);
    QVERIFY(!tabel.contains(QStringLiteral("K0000007")));
    // With K0000007 missing, the seventh stored code is K0000008.
    QCOMPARE(tabel.at(6), QStringLiteral("K0000008"));
}

// The class with Q_OBJECT is declared in this .cpp file, so its moc output is included below.
QTEST_MAIN(TestDataLabel)
#include "tst_datalabel.moc"
