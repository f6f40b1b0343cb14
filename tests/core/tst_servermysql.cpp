/*
 * Checks how the program reads and stores its MySQL settings, what its table script contains, and
 * how it prepares a register database on a real test server. Each test starts from a fresh sandbox
 * with the five server values cleared. Tests that need a server pick a database name of their own
 * through pakaiServerUji, and cleanup drops that database afterwards. The rest checks behaviour
 * against a server that cannot be reached or never answers, and checks that one connection object
 * reopens itself after the server ends it.
 */
#include "core/Koneksi.h"
#include "core/Konstanta.h"
#include "core/ServerMySQL.h"
#include "core/Tabel.h"
#include "core/TabelMySQL.h"
#include "platform/SecretProtector.h"
#include "platform/SettingsStore.h"
#include "platform/db/ServerDatabase.h"
#include "support/Doubles.h"
#include "support/RegisterDatabase.h"

#include <QElapsedTimer>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QRandomGenerator>
#include <QTest>

using namespace core;

// Every test that talks to a real server starts with this check; the settings and script tests do
// not use it, so they run without a server.
#define NEEDS_TEST_SERVER() SKIP_UNLESS_TEST_SERVER()

class TestServerMySQL : public QObject
{
    Q_OBJECT

private slots:
    // The sandbox is made before isiKonstanta, so the constants are filled inside it. The server
    // values are global and outlive a test function, so they are emptied here and each test starts
    // with none.
    void init()
    {
        m_env = std::make_unique<testing::SandboxEnvironment>();
        isiKonstanta();
        for (QString* v : {&ServerMySQL(), &PortMySQL(), &UserMySQL(), &PasswordMySQL(), &NamaDatabaseMySQL()})
            v->clear();
    }
    // The two global connections are replaced by not-open ones before the drop and before the
    // sandbox goes, so no later test inherits them. A database is dropped only when a test chose
    // one, and only if an admin connection can be had.
    void cleanup()
    {
        KoneksiDatabase() = db::notOpenConnection();
        KoneksiServer() = db::notOpenConnection();
        if (!m_dropAfter.isEmpty()) {
            if (db::ConnectionPtr admin = testing::TestServer::admin())
                admin->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_dropAfter));
            m_dropAfter.clear();
        }
        m_env.reset();
    }

    void bacaPengaturan_data();
    void bacaPengaturan();
    void simpanLaluBacaKembali();
    void skripTabel();

    void persiapanMembuatRegisterUtuh();
    void persiapanKeduaTidakMengubahApaPun();
    void serverTidakTerjangkau_data();
    void serverTidakTerjangkau();
    void serverDiamTidakMenahan();
    void koneksiPutusDibukaKembali_data();
    void koneksiPutusDibukaKembali();

private:
    // The test server's address with a database name of this test's own.
    void pakaiServerUji()
    {
        const db::ServerAddress a = testing::TestServer::address();
        konstanta().JenisDatabase = QStringLiteral("MySQL");
        ServerMySQL() = a.host;
        PortMySQL() = a.port;
        UserMySQL() = a.user;
        PasswordMySQL() = a.password;
        // A random 64-bit number written in hex gives each test its own database, so runs never
        // share or reuse one. For example, a draw of 255 gives "register_test_ff". The name is
        // kept in m_dropAfter so cleanup can drop it.
        m_dropAfter = QStringLiteral("register_test_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        NamaDatabaseMySQL() = m_dropAfter;
    }
    // The names are sorted so that comparisons do not depend on the order in which the server
    // lists its tables.
    QStringList tabel()
    {
        QStringList names;
        for (const auto& row : KoneksiDatabase()->query(QStringLiteral("SHOW TABLES")).rows)
            names << row.at(0).text();
        names.sort();
        return names;
    }

    std::unique_ptr<testing::SandboxEnvironment> m_env;
    QString m_dropAfter;
};

void TestServerMySQL::bacaPengaturan_data()
{
    QTest::addColumn<QStringList>("stored"); // server, port, user, password; "<none>" when not stored
    QTest::addColumn<QStringList>("expected");
    const QString none = QStringLiteral("<none>");
    // With nothing stored, the expected values are localhost, port 3306, user root and an empty
    // password.
    QTest::newRow("nothing stored yet") << QStringList{none, none, none, none}
                                        << QStringList{QStringLiteral("localhost"), QStringLiteral("3306"),
                                                       QStringLiteral("root"), QString()};
    // Spaces and characters such as ';' and '=' come back exactly as stored, with no trimming or
    // escaping.
    QTest::newRow("stored values, blanks kept") << QStringList{QStringLiteral("db.sekolah"), QStringLiteral("3307"),
                                                               QStringLiteral(" guru "), QStringLiteral(" s;=x ")}
                                                << QStringList{QStringLiteral("db.sekolah"), QStringLiteral("3307"),
                                                               QStringLiteral(" guru "), QStringLiteral(" s;=x ")};
    // A stored empty string is read back as empty; it does not fall back to the defaults of the
    // first row.
    QTest::newRow("empty values") << QStringList{QString(), QString(), QString(), QString()}
                                  << QStringList{QString(), QString(), QString(), QString()};
}

void TestServerMySQL::bacaPengaturan()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, expected);
    const platform::Setting* settings[] = {&platform::settings::mySqlServer(), &platform::settings::mySqlPort(),
                                           &platform::settings::mySqlUser()};
    // Only the first three values go through the plain settings store; the password, at index 3,
    // is stored through SecretProtector instead.
    for (int i = 0; i < 3; ++i) {
        if (stored.at(i) != QLatin1String("<none>"))
            platform::SettingsStore::setValue(*settings[i], stored.at(i));
    }
    if (stored.at(3) != QLatin1String("<none>"))
        QVERIFY(platform::SecretProtector::setValue(platform::settings::mySqlPassword(), stored.at(3)));

    // The database name is set to something else first, so the comparison below shows that reading
    // the settings always sets it to "NamaDatabase".
    NamaDatabaseMySQL() = QStringLiteral("other");
    BacaPengaturanServer();
    QCOMPARE((QStringList{ServerMySQL(), PortMySQL(), UserMySQL(), PasswordMySQL()}), expected);
    QCOMPARE(NamaDatabaseMySQL(), QStringLiteral("NamaDatabase"));
}

void TestServerMySQL::simpanLaluBacaKembali()
{
    ServerMySQL() = QStringLiteral("10.0.0.5");
    PortMySQL() = QStringLiteral("3310");
    UserMySQL() = QStringLiteral("tata usaha");
    PasswordMySQL() = QStringLiteral("Rahasia Server 9");
    simpanPengaturanServer();
    // The store is synced first so the ini file on disk holds the values before it is read as raw
    // text.
    platform::SettingsStore::sync();

    // The password is not readable in the settings store.
    QFile f(
        m_env->path(QStringLiteral("config/%1/%2.ini")
                        .arg(platform::SettingsStore::organisationName(), platform::SettingsStore::applicationName())));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(text.contains("MySQLPASSWORD="));
    // The password key is present, but none of the password's text appears in the file.
    QVERIFY(!text.contains("Rahasia"));
    QVERIFY(text.contains("MySQLSERVER=10.0.0.5"));

    // The values are emptied so the read below can only get them from the store.
    for (QString* v : {&ServerMySQL(), &PortMySQL(), &UserMySQL(), &PasswordMySQL()})
        v->clear();
    BacaPengaturanServer();
    QCOMPARE(ServerMySQL(), QStringLiteral("10.0.0.5"));
    QCOMPARE(PortMySQL(), QStringLiteral("3310"));
    QCOMPARE(UserMySQL(), QStringLiteral("tata usaha"));
    QCOMPARE(PasswordMySQL(), QStringLiteral("Rahasia Server 9"));

    // A stored password that cannot be unprotected (another user's key) leaves the value as it was.
    QVERIFY(QFile::remove(platform::SecretProtector::keyFilePath()));
    PasswordMySQL() = QStringLiteral("sebelumnya");
    BacaPengaturanServer();
    QCOMPARE(PasswordMySQL(), QStringLiteral("sebelumnya"));
    QCOMPARE(UserMySQL(), QStringLiteral("tata usaha"));
}

void TestServerMySQL::skripTabel()
{
    const QStringList& s = perintahTabelMySQL();
    // These checks pin the script's size and a few chosen entries. Entry 36 repeats entry 1, which
    // is why the server test counts 37 tables from the script.
    QCOMPARE(s.size(), 38);
    QCOMPARE(s.at(0), QStringLiteral("CREATE TABLE IF NOT EXISTS `MASTERUSER` (`kode` VARCHAR(50), PRIMARY KEY "
                                     "(`kode`)) ENGINE=MyISAM DEFAULT CHARSET=utf8;"));
    QCOMPARE(s.at(5), QStringLiteral("CREATE TABLE IF NOT EXISTS `Kategori` (`kode` VARCHAR(100)) ENGINE=MyISAM "
                                     "DEFAULT CHARSET=utf8;"));
    QCOMPARE(s.at(24), QStringLiteral("CREATE TABLE IF NOT EXISTS `Pengaturan` (`jenis` VARCHAR(100)) ENGINE=MyISAM "
                                      "DEFAULT CHARSET=utf8;"));
    QCOMPARE(s.at(36), s.at(1));
    QVERIFY(s.at(35).contains(QLatin1String("`MASTERBiayaGaji` (`kode` VARCHAR(50), PRIMARY KEY")));
    QVERIFY(s.at(37).startsWith(QLatin1String("CREATE TABLE IF NOT EXISTS `uuuuuuuuu` (`kode` VARCHAR(100))")));
    QCOMPARE(s.filter(QLatin1String("PRIMARY KEY")).size(), 7);
    QCOMPARE(s.filter(QLatin1String("(`faktur` VARCHAR(100))")).size(), 16);
}

void TestServerMySQL::persiapanMembuatRegisterUtuh()
{
    NEEDS_TEST_SERVER();
    pakaiServerUji();
    // The recorder collects every message box shown while it lives; the whole preparation is
    // expected to show none.
    testing::RecordingMessageBox boxes;
    QVERIFY(siapkanServerMySQL());
    QVERIFY(KoneksiServer()->isOpen());
    QVERIFY(KoneksiDatabase()->isOpen());
    QCOMPARE(KoneksiDatabase()->engine(), db::Engine::Server);
    // The connection string must not carry the password. It must also name the test's database
    // between ";DATABASE=" and ";PORT=".
    QVERIFY(!StringKoneksi().contains(PasswordMySQL()));
    QVERIFY(StringKoneksi().contains(QStringLiteral(";DATABASE=") + NamaDatabaseMySQL() + QStringLiteral(";PORT=")));

    // The script's 37 tables beside the register's students and notes.
    const QStringList names = tabel();
    // 39 is the script's 37 tables plus MASTERSISWA and MASTERCATATAN.
    QCOMPARE(names.size(), 39);
    QVERIFY(names.contains(QStringLiteral("MASTERSISWA")));
    QVERIFY(names.contains(QStringLiteral("MASTERCATATAN")));
    QVERIFY(names.contains(QStringLiteral("uuuuuuuuu")));
    auto& c = *KoneksiDatabase();
    // The register's tables as on the embedded engine; the script left them alone.
    for (const TabelSkema* t : semuaTabel())
        QCOMPARE(c.tableColumns(t->nama), t->namaKolom());
    QCOMPARE(c.tableColumns(QStringLiteral("Kategori")), QStringList{QStringLiteral("kode")});
    // The script's statements for MASTERUSER and Pengaturan ask for MyISAM and utf8. Yet all four
    // tables are expected to use InnoDB with a case-insensitive utf8mb4 collation. So the
    // register's own definitions are what stand.
    const db::Result info = c.query(
        QStringLiteral("SELECT TABLE_NAME, ENGINE, TABLE_COLLATION FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                       "DATABASE() AND TABLE_NAME IN ('MASTERUSER', 'MASTERSISWA', 'MASTERCATATAN', 'Pengaturan')"));
    QCOMPARE(info.rows.size(), std::size_t(4));
    for (const auto& row : info.rows) {
        QCOMPARE(row.at(1).text(), QStringLiteral("InnoDB"));
        QCOMPARE(row.at(2).text(), QStringLiteral("utf8mb4_unicode_nopad_ci"));
    }
    // Accounts are keyed by Nama, so the first account can be made and a second of the same name cannot.
    QVERIFY(c.execute(QStringLiteral("INSERT INTO MASTERUSER (Nama, Password, siswa) VALUES (?, ?, ?)"),
                      {db::Value("Ani"), db::Value("x"), db::Value("True")})
                .ok());
    // "ANI" clashes with "Ani" because the collation ignores case.
    QVERIFY(c.execute(QStringLiteral("INSERT INTO MASTERUSER (Nama) VALUES (?)"), {db::Value("ANI")})
                .is(db::ErrorKind::DuplicateKey));
    QVERIFY(c.execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS, A_NamaLengkap) VALUES (?, ?)"),
                      {db::Value("001"), db::Value("Budi")})
                .ok());
    QVERIFY(c.execute(QStringLiteral("INSERT INTO Pengaturan (Jenis, Nilai01) VALUES ('TitleBar', 'Sekolah')")).ok());
    QVERIFY(boxes.shown.isEmpty());

    // BukaKoneksi reaches the same database through the server opener.
    KoneksiDatabase() = db::notOpenConnection();
    // BukaKoneksi is given only the global settings, so reaching the row written above shows it
    // opens the same database.
    QVERIFY(BukaKoneksi());
    QCOMPARE(KoneksiDatabase()->query(QStringLiteral("SELECT A_NamaLengkap FROM MASTERSISWA")).rows.at(0).at(0).text(),
             QStringLiteral("Budi"));
}

void TestServerMySQL::persiapanKeduaTidakMengubahApaPun()
{
    NEEDS_TEST_SERVER();
    pakaiServerUji();
    QVERIFY(siapkanServerMySQL());
    auto& c = *KoneksiDatabase();
    // This row must survive the second preparation below, showing that it neither recreates nor
    // empties a table.
    QVERIFY(c.execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS, A_NamaLengkap) VALUES ('7', 'Cici')")).ok());
    const QStringList before = tabel();

    QVERIFY(siapkanServerMySQL());
    QCOMPARE(tabel(), before);
    for (const TabelSkema* t : semuaTabel())
        QCOMPARE(KoneksiDatabase()->tableColumns(t->nama), t->namaKolom());
    // Nothing is left to create or add, so nothing is sent but the index, which fails.
    QCOMPARE(perintahTabelYangBelumAda(*KoneksiDatabase(), perintahTabelMySQL()), QStringList());
    QCOMPARE(perintahTabelYangBelumAda(*KoneksiDatabase(), perintahBuatTabel(db::Engine::Server)), QStringList());
    QCOMPARE(perintahTambahKolomYangHilang(*KoneksiDatabase()), perintahIndeks(db::Engine::Server));
    // Every schema statement fails on a whole register: none changes it.
    QCOMPARE(kirimPerintah(KoneksiDatabase(), perintahBuatTabel(db::Engine::Server)), 0);
    QCOMPARE(kirimPerintah(KoneksiDatabase(), perintahTambahKolom(db::Engine::Server)), 0);
    const db::Result r = KoneksiDatabase()->query(QStringLiteral("SELECT NIS, A_NamaLengkap FROM MASTERSISWA"));
    QCOMPARE(r.rows.size(), std::size_t(1));
    QCOMPARE(r.rows[0][1].text(), QStringLiteral("Cici"));
}

void TestServerMySQL::serverTidakTerjangkau_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("wrong password") << "password";
    QTest::newRow("port not a number") << "port";
    QTest::newRow("port out of range") << "range";
    QTest::newRow("unknown user") << "user";
    QTest::newRow("empty user") << "empty user";
}

void TestServerMySQL::serverTidakTerjangkau()
{
    NEEDS_TEST_SERVER();
    QFETCH(QString, what);
    pakaiServerUji();
    // Each row breaks exactly one setting. One appends a character to the password, one puts a
    // letter o into the port, one uses port 70000 (above 65535), one empties the user name and one
    // names an unknown user.
    if (what == QLatin1String("password"))
        PasswordMySQL() += QLatin1Char('x');
    else if (what == QLatin1String("port"))
        PortMySQL() = QStringLiteral("33o6");
    else if (what == QLatin1String("range"))
        PortMySQL() = QStringLiteral("70000");
    else if (what == QLatin1String("empty user"))
        UserMySQL().clear();
    else
        UserMySQL() = QStringLiteral("nobody_here");
    testing::RecordingMessageBox boxes;
    // The failure must be silent: no connection is left open and no box is shown.
    QVERIFY(!siapkanServerMySQL());
    QVERIFY(!KoneksiServer()->isOpen());
    QVERIFY(!KoneksiDatabase()->isOpen());
    QVERIFY(boxes.shown.isEmpty());
    // Nothing was made on the server.
    QVERIFY(!db::openServer(testing::TestServer::address(NamaDatabaseMySQL())));
}

void TestServerMySQL::serverDiamTidakMenahan()
{
    // A server that accepts the connection and never answers: the start gives up and goes on as for a refusal.
    // The kernel completes the connection on a listening socket that nobody serves.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    // The socket stays bound and listening but is never accepted from, so a client's connect
    // succeeds and then waits for a greeting that never comes.
    QVERIFY(silent >= 0);
    // The value-initialised address has port 0, so bind lets the kernel pick a free port, and
    // getsockname below reads which one it chose.
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof where;
    QVERIFY(::bind(silent, reinterpret_cast<sockaddr*>(&where), size) == 0);
    QVERIFY(::listen(silent, 4) == 0);
    QVERIFY(::getsockname(silent, reinterpret_cast<sockaddr*>(&where), &size) == 0);
    // Only the server, port, user and database name are set here; the password stays as init left
    // it, empty.
    konstanta().JenisDatabase = QStringLiteral("mysql");
    ServerMySQL() = QStringLiteral("127.0.0.1");
    PortMySQL() = QString::number(ntohs(where.sin_port));
    UserMySQL() = QStringLiteral("guru");
    NamaDatabaseMySQL() = QStringLiteral("NamaDatabase");
    // The defaults of 10 and 30 are checked first, and then the limits are lowered to 1 and 1 for
    // this one call.
    const db::ServerTimeLimits before = db::serverTimeLimits();
    QCOMPARE(before.connect, 10u);
    QCOMPARE(before.readWrite, 30u);
    db::setServerTimeLimits({1, 1});
    QElapsedTimer timer;
    timer.start();
    const bool connected = siapkanServerMySQL();
    const qint64 took = timer.elapsed();
    // The limits are restored and the socket closed before any check, because a failing QVERIFY
    // returns at once and would otherwise leave the lowered limits in place for later tests.
    db::setServerTimeLimits(before);
    ::close(silent);
    QVERIFY(!connected);
    // The elapsed milliseconds are printed if the bound is missed.
    QVERIFY2(took < 8000, qPrintable(QString::number(took)));
    QVERIFY(!KoneksiServer()->isOpen());
}

void TestServerMySQL::koneksiPutusDibukaKembali_data()
{
    QTest::addColumn<QString>("ended"); // how the server ended the connection
    QTest::addColumn<bool>("write");
    QTest::newRow("killed, read") << "killed" << false;
    QTest::newRow("idle limit, read") << "idle limit" << false;
    QTest::newRow("killed by itself, read") << "killed by itself" << false;
    QTest::newRow("killed, write") << "killed" << true;
    QTest::newRow("idle limit, write") << "idle limit" << true;
}

void TestServerMySQL::koneksiPutusDibukaKembali()
{
    NEEDS_TEST_SERVER();
    QFETCH(QString, ended);
    QFETCH(bool, write);
    // A server-engine register database is made in the sandbox; the test is skipped if it cannot
    // be readied.
    testing::RegisterDatabase server(db::Engine::Server, m_env->path(QString()));
    SKIP_UNLESS_READY(server);
    server.useForProgram();
    QVERIFY(BukaKoneksi());
    db::Connection& c = *KoneksiDatabase();
    QVERIFY(c.execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS, A_NamaLengkap) VALUES ('1', 'Budi')")).ok());
    // The server's id for this connection is kept, so the final check can tell whether a new
    // connection was opened.
    const QString id = testing::TestServer::connectionId(c);
    if (ended == QLatin1String("idle limit")) {
        // Lowering wait_timeout to 1 lets the server close the idle session on its own. The wait
        // ensures it has done so before the next statement.
        QVERIFY(c.execute(QStringLiteral("SET SESSION wait_timeout = 1")).ok());
        QVERIFY(testing::TestServer::waitUntilEnded(id));
    } else if (ended == QLatin1String("killed by itself")) {
        // Only a connection that ends itself is told so before it goes ("Connection was killed").
        QVERIFY(c.execute(QStringLiteral("KILL ") + id).is(db::ErrorKind::NotOpen));
    } else {
        // The connection is ended from outside; the program's connection learns of it only on its
        // next statement.
        QVERIFY(testing::TestServer::kill(c));
    }

    // The server ended the connection between two statements, so the next one, a
    // write too, was never sent on it: it runs once, on a new connection.
    if (write) {
        // A result of "Budi!" rather than "Budi!!" shows the update ran exactly once after the
        // reconnect.
        QVERIFY(c.execute(QStringLiteral("UPDATE MASTERSISWA SET A_NamaLengkap = A_NamaLengkap || '!' WHERE NIS = ?"),
                          {db::Value("1")})
                    .ok());
    }
    const db::Result r = c.query(QStringLiteral("SELECT A_NamaLengkap FROM MASTERSISWA"));
    QVERIFY2(r.ok(), qPrintable(r.error.message));
    QCOMPARE(r.rows.size(), std::size_t(1));
    QCOMPARE(r.rows[0][0].text(), write ? QStringLiteral("Budi!") : QStringLiteral("Budi"));
    // A different id shows a new server connection was opened, while the check below shows it
    // lives in the same Connection object, so references taken before the loss stay valid.
    QVERIFY(testing::TestServer::connectionId(c) != id);
    QCOMPARE(KoneksiDatabase().get(), &c);
}

QTEST_GUILESS_MAIN(TestServerMySQL)
#include "tst_servermysql.moc"
