/*
 * Checks the session layer against a real database once per engine row: login by name and
 * password, replacing a legacy stored password with a hash, reading the user list, choosing the
 * title bar text and picking ribbon buttons from a user's rights. init gives each test a fresh
 * sandbox and register database. It seeds three users whose stored passwords take three forms: a
 * hash for Ani, an EnkripsiTeks value for Budi and an empty string for Cici. cleanup drops the
 * connection, then the register, then the sandbox, so nothing still holds the database when its
 * directory goes.
 */
#include "core/Enkripsi.h"
#include "core/KataSandi.h"
#include "session/HakAkses.h"
#include "session/Sesi.h"
#include "support/Doubles.h"
#include "support/RegisterDatabase.h"

#include <QTest>

using namespace session;

class TestSesi : public QObject
{
    Q_OBJECT

private slots:
    // Adding the engine rows here makes every test function run once per engine row.
    void initTestCase_data() { testing::addEngineRows(); }
    void init()
    {
        m_env = std::make_unique<testing::SandboxEnvironment>();
        m_register = testing::RegisterDatabase::forCurrentEngine(m_env->path(QString()));
        // Skips the whole test before any seeding when the current engine's register database is
        // not ready.
        SKIP_UNLESS_READY(*m_register);
        m_db = m_register->connection();
        addUser(QStringLiteral("Ani"), core::passwords::hash(QStringLiteral("Rahasia")));
        addUser(QStringLiteral("Budi"), core::EnkripsiTeks(QStringLiteral("lama")));
        addUser(QStringLiteral("Cici"), QString());
    }
    void cleanup()
    {
        m_db.reset();
        m_register.reset();
        m_env.reset();
    }

    void login_data();
    void login();
    void passwordLamaDigantiHash();
    void daftarUser();
    void titleBar_data();
    void titleBar();
    void tombolRibbon_data();
    void tombolRibbon();

private:
    // Inserts one MASTERUSER row with the given name and stored password text; a failed insert is
    // recorded as a test failure through QVERIFY.
    void addUser(const QString& nama, const QString& password)
    {
        QVERIFY(m_db->execute(QStringLiteral("INSERT INTO MASTERUSER (Nama, Password) VALUES (?, ?)"),
                              {db::Value(nama), db::Value(password)})
                    .ok());
    }
    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RegisterDatabase> m_register;
    db::ConnectionPtr m_db;
};

// Name matching ignores case but not blanks: "aNI" logs in and reports the stored "Ani", while
// "Ani " fails. Passwords keep their case for both stored forms. A name of only blanks counts as
// empty and gives NamaKosong.
void TestSesi::login_data()
{
    QTest::addColumn<QString>("nama");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stored");
    QTest::newRow("right") << "Ani"
                           << "Rahasia" << int(HasilLogin::Benar) << "Ani";
    QTest::newRow("name in another case") << "aNI"
                                          << "Rahasia" << int(HasilLogin::Benar) << "Ani";
    QTest::newRow("password in another case") << "Ani"
                                              << "rahasia" << int(HasilLogin::Salah) << "";
    QTest::newRow("trailing blank in the name") << "Ani "
                                                << "Rahasia" << int(HasilLogin::Salah) << "";
    QTest::newRow("blank name") << "   "
                                << "x" << int(HasilLogin::NamaKosong) << "";
    QTest::newRow("empty name") << ""
                                << "" << int(HasilLogin::NamaKosong) << "";
    QTest::newRow("no such user") << "Dodi"
                                  << "Rahasia" << int(HasilLogin::Salah) << "";
    QTest::newRow("legacy password") << "budi"
                                     << "lama" << int(HasilLogin::Benar) << "Budi";
    QTest::newRow("legacy password wrong") << "Budi"
                                           << "LAMA" << int(HasilLogin::Salah) << "";
    // An empty stored password accepts only an empty typed one.
    QTest::newRow("empty stored password") << "Cici"
                                           << "" << int(HasilLogin::Benar) << "Cici";
    QTest::newRow("empty stored password, typed one") << "Cici"
                                                      << "x" << int(HasilLogin::Salah) << "";
    // A name holding quotes and an OR clause still finds no user and gives Salah.
    QTest::newRow("quote in the name") << "A' OR '1'='1"
                                       << "" << int(HasilLogin::Salah) << "";
}

void TestSesi::login()
{
    QFETCH(QString, nama);
    QFETCH(QString, password);
    QFETCH(int, status);
    QFETCH(QString, stored);
    // namaTersimpan is the name as kept in MASTERUSER, and it is empty in every row where the
    // status is not Benar.
    const HasilLogin h = cekNamaDanPassword(*m_db, nama, password);
    QCOMPARE(int(h.status), status);
    QCOMPARE(h.namaTersimpan, stored);
}

// A successful login against Budi's legacy value rewrites his stored password as an argon2id hash
// that no longer holds the plain text.
void TestSesi::passwordLamaDigantiHash()
{
    QVERIFY(cekNamaDanPassword(*m_db, QStringLiteral("Budi"), QStringLiteral("lama")).status == HasilLogin::Benar);
    // Read straight from the table rather than through the session code, so the check sees exactly
    // what was written.
    const QString now =
        m_db->query(QStringLiteral("SELECT Password FROM MASTERUSER WHERE Nama = 'Budi'")).rows[0][0].text();
    QVERIFY(now.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(!now.contains(QLatin1String("lama")));
    // The replaced value still lets the same password in, and only it.
    QVERIFY(cekNamaDanPassword(*m_db, QStringLiteral("Budi"), QStringLiteral("lama")).status == HasilLogin::Benar);
    QVERIFY(cekNamaDanPassword(*m_db, QStringLiteral("Budi"), QStringLiteral("lamaa")).status == HasilLogin::Salah);
}

void TestSesi::daftarUser()
{
    const DaftarUser d = bacaDaftarUser(*m_db);
    QVERIFY(d.terbaca);
    // The three seeded names, in the order Ani, Budi, Cici.
    QCOMPARE(d.nama, (QStringList{QStringLiteral("Ani"), QStringLiteral("Budi"), QStringLiteral("Cici")}));
    // On a connection that is not open, the list is reported as not read rather than as an empty
    // list.
    QVERIFY(!bacaDaftarUser(*db::notOpenConnection()).terbaca);
}

// Of the stored values "  abc  ", " abcde " and "  abcd  ", only " abcde " is used, blanks kept.
// In the rows shown, a value is kept only when it has five or more characters besides the blanks;
// otherwise the design title wins, even over the caption "Lama". With no row, the caption "-"
// becomes the design title while "Sekolah" is kept.
void TestSesi::titleBar_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("stored"); // "<none>": no TitleBar row; "<null>": a row without a value
    QTest::addColumn<QString>("expected");
    const QString judul = QStringLiteral("TAMRIVO (QUENDAL-1A)");
    QTest::newRow("no row, design caption") << "-"
                                            << "<none>" << judul;
    QTest::newRow("no row, caption kept") << "Sekolah"
                                          << "<none>"
                                          << "Sekolah";
    QTest::newRow("three letters with blanks") << "-"
                                               << "  abc  " << judul;
    QTest::newRow("five letters, blanks kept") << "-"
                                               << " abcde "
                                               << " abcde ";
    QTest::newRow("four letters, two blanks each side") << "Lama"
                                                        << "  abcd  " << judul;
    QTest::newRow("row without a value") << "-"
                                         << "<null>" << judul;
}

void TestSesi::titleBar()
{
    QFETCH(QString, caption);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    if (stored == QLatin1String("<null>"))
        QVERIFY(m_db->execute(QStringLiteral("INSERT INTO Pengaturan (Jenis) VALUES ('TitleBar')")).ok());
    else if (stored != QLatin1String("<none>"))
        QVERIFY(m_db->execute(QStringLiteral("INSERT INTO Pengaturan (Jenis, Nilai01) VALUES ('TitleBar', ?)"),
                              {db::Value(stored)})
                    .ok());
    // A second row of the kind is never read.
    QVERIFY(m_db->execute(QStringLiteral("INSERT INTO Pengaturan (Jenis, Nilai01) VALUES ('TitleBar', 'second row')"))
                .ok());
    if (stored == QLatin1String("<none>"))
        QVERIFY(m_db->execute(QStringLiteral("DELETE FROM Pengaturan")).ok());
    QCOMPARE(terapkanTitleBar(*m_db, caption, QStringLiteral("TAMRIVO (QUENDAL-1A)")), expected);
}

// rights lists the MASTERUSER columns set to 'True' for Ani alone, and ids are the button ids
// expected in ribbon order. The psw column maps to the "password" button, and lowercase column
// names set the same columns.
void TestSesi::tombolRibbon_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("rights"); // columns set to True
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("Siswa and Pengaturan")
        << "Ani"
        << "siswa,pengaturan" << QStringList{QStringLiteral("siswa"), QStringLiteral("pengaturan")};
    QTest::newRow("all five") << "Ani"
                              << "Siswa,KatalogSiswa,Kalkulator,psw,Pengaturan"
                              << QStringList{QStringLiteral("siswa"), QStringLiteral("katalogsiswa"),
                                             QStringLiteral("kalkulator"), QStringLiteral("password"),
                                             QStringLiteral("pengaturan")};
    QTest::newRow("none") << "Ani"
                          << "" << QStringList{};
    // Ani holds the Siswa right, but the user asked for is an empty name with no row, so no button
    // shows.
    QTest::newRow("no row while others exist") << ""
                                               << "Siswa" << QStringList{};
}

void TestSesi::tombolRibbon()
{
    QFETCH(QString, user);
    QFETCH(QString, rights);
    QFETCH(QStringList, ids);
    for (const QString& col : rights.split(QLatin1Char(','), Qt::SkipEmptyParts))
        QVERIFY(m_db->execute(QStringLiteral("UPDATE MASTERUSER SET %1 = 'True' WHERE Nama = 'Ani'").arg(col)).ok());
    // The buttons of the rights the user's row grants, read as the main window reads them.
    QStringList kolom;
    // kolom collects the right of every main ribbon button in ribbon order, so bacaHak reads
    // exactly those columns.
    for (const auto& t : tombolRibbonUtama())
        kolom << t.hak;
    const HakTerbaca hak = bacaHak(*m_db, user, kolom);
    QStringList got;
    // diberikan holds one flag per entry of kolom, in the same order, so a right's position in
    // kolom picks its flag.
    for (const auto& t :
         tombolDenganHak([&](const QString& k) { return hak.diberikan[std::size_t(kolom.indexOf(k))]; }))
        got << t.id;
    QCOMPARE(got, ids);
}

QTEST_GUILESS_MAIN(TestSesi)
#include "tst_sesi.moc"
