/*
 * Tests the goods catalogue: an item's price line, the keyword search that gives five lines per
 * matching item, and the cutting of a line for printing. init builds MASTERBARANG with
 * case-insensitive text columns and five rows in a sandbox database. It gives no database to
 * teksHarga and barisCetak, and no table to tanpaTabel. The search matches the keyword within
 * code, name and description run together, so the rows cover NULL parts, percent and underscore
 * wildcards, and an apostrophe.
 */
#include "backoffice/Katalog.h"
#include "support/Doubles.h"
#include "support/RegisterDatabase.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using backoffice::BarisKatalog;

Q_DECLARE_METATYPE(db::Value)

class TestKatalog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { testing::addEngineRows(); }
    void init();
    void cleanup();

    void teksHarga_data();
    void teksHarga();
    void cari_data();
    void cari();
    void limaBarisPerBarang();
    void tanpaTabel();
    void barisCetak();

private:
    // teksHarga and barisCetak test text functions only; every other case needs the database.
    bool pakaiDatabase() const
    {
        const QByteArray f = QTest::currentTestFunction();
        return f != "teksHarga" && f != "barisCetak";
    }
    void exec(const QString& sql, const db::Params& params = {})
    {
        const db::Error e = m_db->connection()->execute(sql, params);
        QVERIFY2(e.ok(), qPrintable(e.message + u" in "_s + sql));
    }

    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RegisterDatabase> m_db;
};

void TestKatalog::init()
{
    cleanup(); // no cleanup() follows a skip in init()
    if (!pakaiDatabase())
        return;
    m_env = std::make_unique<testing::SandboxEnvironment>();
    m_db = testing::RegisterDatabase::forCurrentEngine(m_env->path(QString()), false);
    SKIP_UNLESS_READY(*m_db);
    // tanpaTabel needs the sandbox database with no MASTERBARANG table at all.
    if (QTest::currentTestFunction() == QByteArrayLiteral("tanpaTabel"))
        return;
    const bool server = m_db->engine() == db::Engine::Server;
    // Case-insensitive text, as the register's tables compare it; no key, so a row may lack its code.
    const QString teks = server ? u"VARCHAR(250) COLLATE utf8mb4_unicode_ci"_s : u"TEXT COLLATE NOCASE"_s;
    exec(u"CREATE TABLE MASTERBARANG (Kode %1, Nama %1, Deskripsi %1, satuan %1, HargaJual %1)"_s.arg(teks));
    // HargaJual is a text column too, so '1,5' is stored as typed. The last row has only a unit
    // and a price.
    const std::vector<db::Params> rows{
        {u"BRG001"_s, u"Pensil"_s, u"Pensil kayu 2B"_s, u" pcs "_s, u"2500.75"_s},
        {u"BRG002"_s, u"Buku Tulis"_s, db::Value(), u"lusin"_s, u"36000"_s},
        {u"X9"_s, db::Value(), u"Tanpa nama"_s, db::Value(), u"1,5"_s},
        {u"K-7"_s, u"O'Neil 50%"_s, u"kaos_biru"_s, u"helai"_s, db::Value()},
        {db::Value(), db::Value(), db::Value(), u"pcs"_s, u"100"_s},
    };
    for (const db::Params& p : rows)
        exec(u"INSERT INTO MASTERBARANG (Kode, Nama, Deskripsi, satuan, HargaJual) VALUES (?, ?, ?, ?, ?)"_s, p);
}

void TestKatalog::cleanup()
{
    m_db.reset();
    m_env.reset();
}

void TestKatalog::teksHarga_data()
{
    QTest::addColumn<db::Value>("satuan");
    QTest::addColumn<db::Value>("harga");
    QTest::addColumn<QString>("teks");
    QTest::newRow("blanks around the unit, decimals rounded, grouped")
        << db::Value(u" pcs "_s) << db::Value(u"2500.75"_s) << "Harga 1 pcs =  Rp. 2,501";
    // A NULL unit leaves two blanks between 1 and '='.
    QTest::newRow("no unit") << db::Value() << db::Value(u"36000"_s) << "Harga 1  =  Rp. 36,000";
    QTest::newRow("millions") << db::Value(u"box"_s) << db::Value(u"1234567"_s) << "Harga 1 box =  Rp. 1,234,567";
    // The price is read by its leading number, so '1,500' gives 1 and 'gratis' gives 0.
    QTest::newRow("a comma ends the number") << db::Value(u"box"_s) << db::Value(u"1,500"_s) << "Harga 1 box =  Rp. 1";
    QTest::newRow("no number reads 0") << db::Value(u"box"_s) << db::Value(u"gratis"_s) << "Harga 1 box =  Rp. 0";
    // Halves go to the even neighbour: 2.5 gives 2, and -1234.5 gives -1234.
    QTest::newRow("a half to the even neighbour")
        << db::Value(u"box"_s) << db::Value(u"2.5"_s) << "Harga 1 box =  Rp. 2";
    QTest::newRow("negative") << db::Value(u"box"_s) << db::Value(u"-1234.5"_s) << "Harga 1 box =  Rp. -1,234";
    // Only blanks are trimmed from the unit, so a tab stays.
    QTest::newRow("a tab is not a blank") << db::Value(u"\tbox"_s) << db::Value(u"5"_s) << "Harga 1 \tbox =  Rp. 5";
    // A NULL price prints no number at all, unlike 'gratis', which prints 0.
    QTest::newRow("no price: no number") << db::Value(u"box"_s) << db::Value() << "Harga 1 box =  Rp. ";
}

void TestKatalog::teksHarga()
{
    QFETCH(db::Value, satuan);
    QFETCH(db::Value, harga);
    QFETCH(QString, teks);
    QCOMPARE(backoffice::teksHarga(satuan, harga), teks);
}

void TestKatalog::cari_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("kode");
    // The fifth row, with code, name and description all NULL, is never found, not even by the
    // empty keyword.
    const QStringList semua{u"BRG001"_s, u"BRG002"_s, u"K-7"_s, u"X9"_s};
    QTest::newRow("letter case alike") << "pENSIL" << QStringList{u"BRG001"_s};
    // The keyword may cross from code into name: BRG001 followed by Pensil contains 001Pen.
    QTest::newRow("across the seam of code and name") << "001Pen" << QStringList{u"BRG001"_s};
    // X9's NULL name reads as empty, so X9 runs straight into Tanpa.
    QTest::newRow("across name and description, a missing name empty") << "X9Tanpa" << QStringList{u"X9"_s};
    // The keyword is not trimmed. ' kayu' matches the blank inside 'Pensil kayu 2B', but the
    // joined text has no blank before Buku.
    QTest::newRow("untrimmed: a leading blank") << " kayu" << QStringList{u"BRG001"_s};
    QTest::newRow("untrimmed: no such blank") << " Buku" << QStringList{};
    QTest::newRow("empty: all but the row of three NULLs") << "" << semua;
    // The percent and underscore act as wildcards: B%2 finds BRG001 and BRG002, and kaos_b finds
    // kaos_biru.
    QTest::newRow("percent keeps its meaning") << "B%2" << QStringList{u"BRG001"_s, u"BRG002"_s};
    QTest::newRow("underscore keeps its meaning") << "kaos_b" << QStringList{u"K-7"_s};
    QTest::newRow("apostrophe as itself") << "o'neil" << QStringList{u"K-7"_s};
    QTest::newRow("nothing") << "zzz" << QStringList{};
}

void TestKatalog::cari()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, kode);
    const std::vector<BarisKatalog> baris = backoffice::cariKatalog(*m_db->connection(), keyword);
    QStringList found;
    for (const BarisKatalog& b : baris) {
        if (b.jenis == BarisKatalog::Kode)
            found << b.kode;
    }
    // Each found item gives exactly five lines, so the total is five times the number of expected
    // codes.
    QCOMPARE(int(baris.size()), kode.size() * 5);
    found.sort();
    QCOMPARE(found, kode);
}

void TestKatalog::limaBarisPerBarang()
{
    const std::vector<BarisKatalog> baris = backoffice::cariKatalog(*m_db->connection(), u"BRG00"_s);
    QCOMPARE(int(baris.size()), 10);
    // Both BRG items match in no fixed order, so awal marks where the block of BRG001 begins.
    const int awal = baris.front().kode == u"BRG001"_s ? 0 : 5;
    QStringList teks;
    for (int i = awal; i < awal + 5; ++i) {
        const BarisKatalog& b = baris[std::size_t(i)];
        teks << b.teks;
        // Every line of an item leads back to its goods row.
        QCOMPARE(b.kode, u"BRG001"_s);
        // The item number counts from 1 by position among the matches: 1 when BRG001 comes first,
        // 2 when it comes second.
        QCOMPARE(b.nomor, awal / 5 + 1);
        // Line kinds run 0 to 4 in order, starting with Kode.
        QCOMPARE(int(b.jenis), i - awal);
    }
    // The five lines are the code, the name, the price line, the description and a single blank.
    QCOMPARE(teks, (QStringList{u"BRG001"_s, u"Pensil"_s, u"Harga 1 pcs =  Rp. 2,501"_s, u"Pensil kayu 2B"_s, u" "_s}));
    // A row without a description still has its five lines.
    const auto buku = backoffice::cariKatalog(*m_db->connection(), u"Buku"_s);
    QCOMPARE(int(buku.size()), 5);
    // BRG002 has a NULL description, so its fourth line is empty.
    QCOMPARE(buku[3].teks, QString());
}

void TestKatalog::tanpaTabel()
{
    // With no MASTERBARANG table the search gives no lines, even for an empty keyword.
    QVERIFY(backoffice::cariKatalog(*m_db->connection(), QString()).empty());
}

void TestKatalog::barisCetak()
{
    // A 191-character line is cut to its first 190 characters, with one blank put in front. A lone
    // blank becomes two.
    const QString panjang = QString(189, u'a') + u"bc"_s;
    QCOMPARE(backoffice::barisCetakKatalog(panjang), u" "_s + QString(189, u'a') + u"b"_s);
    QCOMPARE(backoffice::barisCetakKatalog(u" "_s), u"  "_s);
}

QTEST_GUILESS_MAIN(TestKatalog)
#include "tst_katalog.moc"
