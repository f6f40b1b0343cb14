/*
 * Tests the rights catalog and how rights are read from MASTERUSER for each engine: the catalog's
 * counts and column names, every right granted when the user table is empty or missing, none when
 * it cannot be read, which stored values grant a right, and how user names and missing columns are
 * handled. init probes readiness and skips early. Each call to database() makes another register
 * database whose owner stays in m_databases until cleanup.
 */
#include "session/HakAkses.h"
#include "support/Doubles.h"
#include "support/RegisterDatabase.h"

#include <QTest>

using namespace session;

class TestHakAkses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data() { testing::addEngineRows(); }
    void init()
    {
        m_env = std::make_unique<testing::SandboxEnvironment>();
        // A throwaway probe that only decides whether to skip; the databases the tests use come
        // later from database().
        testing::RegisterDatabase probe(testing::currentEngine(), m_env->path(QString()), false);
        SKIP_UNLESS_READY(probe);
    }
    void cleanup()
    {
        // Databases and their connections go before the sandbox that holds them.
        m_databases.clear();
        m_env.reset();
    }

    void katalog();
    void tabelKosongAtauTidakAdaMemberiSemua();
    void tabelTidakTerbacaTidakMemberiApaPun();
    void nilaiHak_data();
    void nilaiHak();
    void userLainAtauTidakAda();

private:
    // Each call adds an owner to m_databases, so the returned connection stays valid until
    // cleanup.
    db::ConnectionPtr database(bool withSchema)
    {
        m_databases.push_back(testing::RegisterDatabase::forCurrentEngine(m_env->path(QString()), withSchema));
        return m_databases.back()->connection();
    }
    db::Engine engine() const { return testing::currentEngine(); }
    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::vector<std::unique_ptr<testing::RegisterDatabase>> m_databases;
};

void TestHakAkses::katalog()
{
    const auto& hak = daftarHak();
    // 108 entries: 104 are written (8 of them always false), 4 are never written, and 96 have a
    // box.
    QCOMPARE(int(hak.size()), 108);
    int written = 0, boxes = 0, alwaysFalse = 0, never = 0;
    for (const auto& h : hak) {
        written += h.penulisan != KolomHak::Penulisan::TidakDitulis;
        boxes += !h.kotak.isEmpty();
        alwaysFalse += h.penulisan == KolomHak::Penulisan::SelaluFalse;
        never += h.penulisan == KolomHak::Penulisan::TidakDitulis;
    }
    QCOMPARE(written, 104);
    QCOMPARE(boxes, 96);
    QCOMPARE(alwaysFalse, 8);
    QCOMPARE(never, 4);
    // The catalog ends with psw, shown as the Password box, and then Pengaturan.
    QCOMPARE(hak.back().kolom, QStringLiteral("Pengaturan"));
    QCOMPARE(hak[hak.size() - 2].kotak, QStringLiteral("Password"));
    QCOMPARE(hak[hak.size() - 2].kolom, QStringLiteral("psw"));
    // Column names match without regard to case. The box name "Password" is not a column, and
    // neither is arbitrary SQL text.
    QVERIFY(adalahKolomHak(QStringLiteral("siswa")));
    QVERIFY(!adalahKolomHak(QStringLiteral("Password")));
    QVERIFY(!adalahKolomHak(QStringLiteral("Nama FROM x; --")));
}

void TestHakAkses::tabelKosongAtauTidakAdaMemberiSemua()
{
    const QStringList five{QStringLiteral("Siswa"), QStringLiteral("KatalogSiswa"), QStringLiteral("Kalkulator"),
                           QStringLiteral("psw"), QStringLiteral("Pengaturan")};
    db::ConnectionPtr empty = database(true);
    QCOMPARE(periksaTabelUser(*empty), KeadaanTabelUser::Kosong);
    // With no rows, or no table at all, every right is granted, even for an empty user name.
    QCOMPARE(hakUser(*empty, QString(), five), std::vector<bool>(5, true));

    db::ConnectionPtr none = database(false);
    QCOMPARE(periksaTabelUser(*none), KeadaanTabelUser::TidakAda);
    QCOMPARE(hakUser(*none, QString(), five), std::vector<bool>(5, true));
}

void TestHakAkses::tabelTidakTerbacaTidakMemberiApaPun()
{
    // A connection that never opened is GagalBaca and grants nothing, unlike a missing table.
    db::ConnectionPtr closed = db::notOpenConnection();
    QCOMPARE(periksaTabelUser(*closed), KeadaanTabelUser::GagalBaca);
    QVERIFY(!hakDiberikan(*closed, QString(), QStringLiteral("Siswa")));

    // A user table that exists but cannot be read as one (not a table at all).
    db::ConnectionPtr odd = database(false);
    QVERIFY(odd->execute(QStringLiteral("CREATE TABLE t (a text)")).ok());
    // A view over a column that does not resolve makes MASTERUSER exist but fail to read. The
    // server rejects such a view when it is created, so the table is dropped afterwards instead.
    if (engine() == db::Engine::Server) {
        // The server checks a view when it is made: break it afterwards.
        QVERIFY(odd->execute(QStringLiteral("CREATE VIEW MASTERUSER AS SELECT a FROM t")).ok());
        QVERIFY(odd->execute(QStringLiteral("DROP TABLE t")).ok());
    } else {
        QVERIFY(odd->execute(QStringLiteral("CREATE VIEW MASTERUSER AS SELECT a FROM t WHERE nosuchcolumn = 1")).ok());
    }
    QCOMPARE(periksaTabelUser(*odd), KeadaanTabelUser::GagalBaca);
    QVERIFY(!hakDiberikan(*odd, QString(), QStringLiteral("Siswa")));
}

void TestHakAkses::nilaiHak_data()
{
    // "<null>" marks a row that stores SQL NULL rather than that text.
    QTest::addColumn<QString>("stored"); // "<null>" for NULL
    QTest::addColumn<bool>("granted");
    QTest::newRow("written true") << teksHak(true) << true;
    QTest::newRow("written false") << teksHak(false) << false;
    // Only the exact true text grants a right; empty, NULL, the false text and other words do not.
    QTest::newRow("empty") << QString(QLatin1String("")) << false;
    QTest::newRow("null") << QStringLiteral("<null>") << false;
    QTest::newRow("not a boolean") << QStringLiteral("ya") << false;
}

void TestHakAkses::nilaiHak()
{
    QFETCH(QString, stored);
    QFETCH(bool, granted);
    db::ConnectionPtr c = database(true);
    const db::Value v = stored == QLatin1String("<null>") ? db::Value() : db::Value(stored);
    QVERIFY(c->execute(QStringLiteral("INSERT INTO MASTERUSER (Nama, siswa) VALUES ('Ani', ?)"), {v}).ok());
    // The right is looked up by its box name and by its column name, and both agree with
    // nilaiMemberiHak on the raw value.
    QCOMPARE(hakDiberikan(*c, QStringLiteral("Ani"), QStringLiteral("Siswa")), granted);
    QCOMPARE(hakDiberikan(*c, QStringLiteral("Ani"), QStringLiteral("siswa")), granted);
    QCOMPARE(nilaiMemberiHak(v), granted);
}

void TestHakAkses::userLainAtauTidakAda()
{
    db::ConnectionPtr c = database(true);
    QVERIFY(
        c->execute(QStringLiteral("INSERT INTO MASTERUSER (Nama, siswa, psw) VALUES ('Ani', 'True', 'False')")).ok());
    // "ANI" finds the stored "Ani", so user names match without regard to case here.
    QCOMPARE(hakUser(*c, QStringLiteral("ANI"), {QStringLiteral("Siswa"), QStringLiteral("psw")}),
             (std::vector<bool>{true, false}));
    // An unknown user or an empty name gets false once the table has rows.
    QCOMPARE(hakUser(*c, QStringLiteral("Budi"), {QStringLiteral("Siswa")}), std::vector<bool>{false});
    QCOMPARE(hakUser(*c, QString(), {QStringLiteral("Siswa")}), std::vector<bool>{false});
    // A column the database lacks withholds only that right.
    db::ConnectionPtr older = database(false);
    QVERIFY(older
                ->execute(QStringLiteral("CREATE TABLE MASTERUSER (Nama %1 PRIMARY KEY, Siswa text)")
                              .arg(testing::keyColumnType(engine())))
                .ok());
    QVERIFY(older->execute(QStringLiteral("INSERT INTO MASTERUSER VALUES ('Ani', 'True')")).ok());
    QCOMPARE(hakUser(*older, QStringLiteral("Ani"), {QStringLiteral("Siswa"), QStringLiteral("Pengaturan")}),
             (std::vector<bool>{true, false}));
}

QTEST_GUILESS_MAIN(TestHakAkses)
#include "tst_hakakses.moc"
