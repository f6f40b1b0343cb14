/*
 * Tests the daily sales chart: choosing a chart kind from its menu text, building its title, and
 * hitungGrafik's 31 day values for a month and a year. init creates PenjualanGlobal and
 * PembelianGlobal in a sandbox database for every case except pilihJenis and judul. Dates are
 * DATETIME on the server engine and TEXT otherwise. Each tabelHari row lists only the days that
 * are not 0, and every other day must come out 0.
 */
#include "backoffice/Grafik.h"
#include "support/Doubles.h"
#include "support/RegisterDatabase.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using backoffice::JenisGrafik;

Q_DECLARE_METATYPE(JenisGrafik)

using Hari = QMap<int, double>; // the days that are not 0

class TestGrafik : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { testing::addEngineRows(); }
    void init();
    void cleanup();

    void pilihJenis_data();
    void pilihJenis();
    void judul();
    void tabelHari_data();
    void tabelHari();
    void tanpaTabelSemuaNol();

private:
    void exec(const QString& sql, const db::Params& params = {})
    {
        const db::Error e = m_db->connection()->execute(sql, params);
        QVERIFY2(e.ok(), qPrintable(e.message + u" in "_s + sql));
    }

    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RegisterDatabase> m_db;
};

void TestGrafik::init()
{
    cleanup(); // no cleanup() follows a skip in init()
    // These two cases test functions that need no database, so they are never skipped for an
    // unready engine.
    if (QTest::currentTestFunction() == QByteArrayLiteral("pilihJenis") ||
        QTest::currentTestFunction() == QByteArrayLiteral("judul"))
        return;
    m_env = std::make_unique<testing::SandboxEnvironment>();
    m_db = testing::RegisterDatabase::forCurrentEngine(m_env->path(QString()), false);
    SKIP_UNLESS_READY(*m_db);
    const bool server = m_db->engine() == db::Engine::Server;
    const QString key = testing::keyColumnType(m_db->engine());
    const QString tanggal = server ? u"DATETIME"_s : u"TEXT"_s;
    // GrandTotal as text: a total is read by its leading number.
    const QString teks = server ? u"VARCHAR(50)"_s : u"TEXT"_s;
    exec(u"CREATE TABLE PenjualanGlobal (faktur %1, Tanggal %2, GrandTotal %3, Laba DOUBLE)"_s.arg(key, tanggal, teks));
    exec(u"CREATE TABLE PembelianGlobal (faktur %1, Tanggal %2, GrandTotal %3)"_s.arg(key, tanggal, teks));
    // The rows and what they test: J1 and J2 lie on either side of the end of February 2013, and
    // J3 is a leap day. J4 and J5 share 30 April 2014, but only J4 is at midnight. J6 to J8 put a
    // text total, a NULL and an empty total on 15 January 2014, and J9 has a grouped total.
    const std::vector<db::Params> jual{
        {u"J1"_s, u"2013-02-28"_s, u"2500"_s, u"500"_s},
        {u"J2"_s, u"2013-03-01 00:00:00"_s, u"4000"_s, u"40"_s},
        {u"J3"_s, u"2012-02-29"_s, u"1000"_s, u"100"_s},
        {u"J4"_s, u"2014-04-30 00:00:00"_s, u"3000"_s, u"300"_s},
        {u"J5"_s, u"2014-04-30 10:30:00"_s, u"9999"_s, u"999"_s}, // not at midnight: on no day
        {u"J6"_s, u"2014-01-15"_s, u"1250 rupiah"_s, db::Value()},
        {u"J7"_s, u"2014-01-15"_s, db::Value(), u"25"_s},
        {u"J8"_s, u"2014-01-15"_s, u""_s, u"-5"_s},
        {u"J9"_s, u"2014-01-31"_s, u"1,500"_s, u"0"_s}, // a comma ends the number
    };
    for (const db::Params& p : jual)
        exec(u"INSERT INTO PenjualanGlobal (faktur, Tanggal, GrandTotal, Laba) VALUES (?, ?, ?, ?)"_s, p);
    // One purchase, 7000 on 15 January 2014, for the TotalPembelian kind.
    exec(u"INSERT INTO PembelianGlobal (faktur, Tanggal, GrandTotal) VALUES ('B1', '2014-01-15', '7000')"_s);
}

void TestGrafik::cleanup()
{
    m_db.reset();
    m_env.reset();
}

void TestGrafik::pilihJenis_data()
{
    QTest::addColumn<QString>("teks");
    QTest::addColumn<JenisGrafik>("jenis");
    // Matching ignores letter case and trims blanks around the text.
    QTest::newRow("profit in lower case, blanks around") << "  laba penjualan  " << JenisGrafik::Laba;
    QTest::newRow("count") << "JUMLAH TANSAKSI PENJUALAN" << JenisGrafik::JumlahTransaksi;
    QTest::newRow("purchases") << "Total Nilai Pembelian" << JenisGrafik::TotalPembelian;
    // Any text that names no kind, whether empty or just the word LABA, falls back to turnover.
    QTest::newRow("empty: turnover") << "" << JenisGrafik::Omzet;
    QTest::newRow("no kind: turnover") << "LABA" << JenisGrafik::Omzet;
    // Only blanks are trimmed, so a leading tab stops the text from being recognised.
    QTest::newRow("a tab is not a blank") << "\tLABA PENJUALAN" << JenisGrafik::Omzet;
}

void TestGrafik::pilihJenis()
{
    QFETCH(QString, teks);
    QFETCH(JenisGrafik, jenis);
    QCOMPARE(backoffice::pilihJenisGrafik(teks), jenis);
}

void TestGrafik::judul()
{
    // The turnover title ends with a note on thousands, while the count title ends with a single
    // blank. The month is used exactly as given.
    QCOMPARE(backoffice::judulGrafik(JenisGrafik::Omzet, u"January"_s, u"2014"_s),
             u"GRAFIK OMZET PENJUALAN January 2014 (dalam ribuan)"_s);
    QCOMPARE(backoffice::judulGrafik(JenisGrafik::JumlahTransaksi, u"februari"_s, u"2031"_s),
             u"GRAFIK JUMLAH TANSAKSI PENJUALAN februari 2031 "_s);
}

void TestGrafik::tabelHari_data()
{
    QTest::addColumn<JenisGrafik>("jenis");
    QTest::addColumn<QString>("bulan");
    QTest::addColumn<QString>("tahun");
    QTest::addColumn<Hari>("hari");

    // Values are divided by 1000, so 2500 on 28 February 2013 gives 2.5. J2 falls on 1 March and
    // is left out.
    QTest::newRow("28-day February: 2,500 shows as 2.5, days 29 to 31 are 0") << JenisGrafik::Omzet << "February"
                                                                              << "2013" << Hari{{28, 2.5}};
    QTest::newRow("leap year: 29 February") << JenisGrafik::Omzet << "February"
                                            << "2012" << Hari{{29, 1.0}};
    // J4 at midnight counts, with 3000 giving 3.0. J5 at 10:30 on the same day adds nothing.
    QTest::newRow("30-day month, a row at 10:30 left out") << JenisGrafik::Omzet << "April"
                                                           << "2014" << Hari{{30, 3.0}};
    // The month must be spelt out in full in English, in any case. 'Februari' and 'Febr' match no
    // month, and every day stays 0.
    QTest::newRow("misspelt month: 0 every day") << JenisGrafik::Omzet << "Februari"
                                                 << "2013" << Hari{};
    QTest::newRow("a month typed half way") << JenisGrafik::Omzet << "Febr"
                                            << "2013" << Hari{};
    // On 15 January, '1250 rupiah' reads as 1250, and NULL and '' add 0, giving 1.25. On 31
    // January, '1,500' reads as 1, giving 0.001.
    QTest::newRow("text totals by their leading number") << JenisGrafik::Omzet << "january"
                                                         << "2014" << Hari{{15, 1.25}, {31, 0.001}};
    QTest::newRow("profit") << JenisGrafik::Laba << "FEBRUARY"
                            << "2013" << Hari{{28, 0.5}};
    // The profit on 15 January is NULL, 25 and -5, which sum to 20 and show as 0.02.
    QTest::newRow("profit, NULL adds nothing, negative counts") << JenisGrafik::Laba << "January"
                                                                << "2014" << Hari{{15, 0.02}};
    // The count is not divided. Three sales fall on 15 January, including the ones with a NULL or
    // empty total, and one on 31 January.
    QTest::newRow("count: whole numbers") << JenisGrafik::JumlahTransaksi << "January"
                                          << "2014" << Hari{{15, 3}, {31, 1}};
    QTest::newRow("purchases") << JenisGrafik::TotalPembelian << "January"
                               << "2014" << Hari{{15, 7}};
    // Here 2031 and the two-digit 14 give all zeros, even though rows exist for 2014.
    QTest::newRow("a year outside the list") << JenisGrafik::Omzet << "January"
                                             << "2031" << Hari{};
    QTest::newRow("two-digit year") << JenisGrafik::Omzet << "January"
                                    << "14" << Hari{};
}

void TestGrafik::tabelHari()
{
    QFETCH(JenisGrafik, jenis);
    QFETCH(QString, bulan);
    QFETCH(QString, tahun);
    QFETCH(Hari, hari);
    const backoffice::DataGrafik data = backoffice::hitungGrafik(*m_db->connection(), jenis, bulan, tahun);
    // The result always holds 31 labels and 31 values, Tgl 1 to Tgl 31, whatever the length of the
    // month.
    QCOMPARE(data.label.size(), 31);
    QCOMPARE(int(data.nilai.size()), 31);
    QCOMPARE(data.label.front(), u"Tgl 1"_s);
    QCOMPARE(data.label.back(), u"Tgl 31"_s);
    // Adding 1 to both sides lets qFuzzyCompare handle the expected zeros, which it cannot compare
    // on their own.
    for (int d = 1; d <= 31; ++d)
        QVERIFY2(qFuzzyCompare(1.0 + data.nilai[std::size_t(d - 1)], 1.0 + hari.value(d, 0.0)),
                 qPrintable(u"day %1: %2"_s.arg(d).arg(data.nilai[std::size_t(d - 1)])));
}

void TestGrafik::tanpaTabelSemuaNol()
{
    // With the sales table gone, the result is 31 zeros rather than an error.
    exec(u"DROP TABLE PenjualanGlobal"_s);
    const auto data = backoffice::hitungGrafik(*m_db->connection(), JenisGrafik::Omzet, u"February"_s, u"2013"_s);
    QCOMPARE(data.nilai, std::vector<double>(31, 0.0));
}

QTEST_GUILESS_MAIN(TestGrafik)
#include "tst_grafik.moc"
