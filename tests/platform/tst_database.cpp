/*
 * Checks the db layer on each engine row. Both engines are tested for values that come back
 * unchanged, how errors are classified, transactions, streamed reads with statements run inside
 * them, and busy retries. Server-only tests then cover how an address becomes a login, time
 * limits, and killed connections: a read is sent again on a new connection, writes and open
 * transactions fail as NotOpen, and a later statement reconnects. One embedded-only test checks a
 * read that must not wait. init() gives each row a fresh sandbox and database; c() is the row's
 * main connection, and m_db->open() gives more.
 */
#include "platform/db/Database.h"
#include "platform/db/EmbeddedDatabase.h"
#include "platform/db/ServerDatabase.h"
#include "platform/db/TextBlock.h"
#include "support/Doubles.h"
#include "support/RegisterDatabase.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

// Lets db::Value be a column type in the QTest data tables below.
Q_DECLARE_METATYPE(db::Value)

// For the few promises only the server engine has to keep (its address).
#define SERVER_ONLY()                                                                                                  \
    if (m_db->engine() != db::Engine::Server)                                                                          \
    QSKIP("the server engine only")

// The db layer's promises, held by both engines alike: the windows never know
// which one they talk to.
class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    // Every test runs once for each engine row added here.
    void initTestCase_data() { testing::addEngineRows(); }
    void init()
    {
        m_env = std::make_unique<testing::SandboxEnvironment>();
        m_db = testing::RegisterDatabase::forCurrentEngine(m_env->path(QString()));
        // An engine that is not ready skips the row, and no test body runs for it.
        SKIP_UNLESS_READY(*m_db);
    }
    void cleanup()
    {
        m_db.reset();
        m_env.reset();
    }

    void nilaiKembaliUtuh_data();
    void nilaiKembaliUtuh();
    void jenisKesalahan_data();
    void jenisKesalahan();
    void transaksi();
    void forEachBerhentiDanBolehBersarang();
    void kolomTabel();
    void barisMengalirDanBersarang();
    void sibukDilaporkanDanDiulang();
    void bacaanTanpaMenunggu();

    void portHarusBilanganUtuh_data();
    void portHarusBilanganUtuh();
    void nilaiKoneksiTerpisah();
    void userKosongDitolak();
    void bacaanLambatDihentikan();
    void transaksiPutusGagalSeluruhnya();
    void putusSaatPerintahBerjalan_data();
    void putusSaatPerintahBerjalan();
    void putusSaatBarisDiserahkan_data();
    void putusSaatBarisDiserahkan();
    void sesiBaruDisiapkanSama();
    void serverTakTerjangkauDicobaLagi();

private:
    // The row's main connection; most statements in the tests run on it.
    db::Connection& c() { return *m_db->connection(); }

    std::unique_ptr<testing::SandboxEnvironment> m_env;
    std::unique_ptr<testing::RegisterDatabase> m_db;
};

void TestDatabase::nilaiKembaliUtuh_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<db::Value>("value");
    // Every row writes column A_Agama. It takes 250 characters, while 251 fail in the update too
    // long step of sesiBaruDisiapkanSama.
    QTest::newRow("null") << "A_Agama" << db::Value();
    // Built from an empty literal, so the QString is empty but not null, unlike QString().
    QTest::newRow("empty text is not null") << "A_Agama" << db::Value(QString(QLatin1String("")));
    QTest::newRow("blanks kept") << "A_Agama" << db::Value("  x  ");
    // Tabs survive the trimmed copy below, which removes spaces only.
    QTest::newRow("tabs are no blanks") << "A_Agama" << db::Value("\t x \t");
    QTest::newRow("quotes and statement text") << "A_Agama" << db::Value("O'Neil\"; DROP TABLE MASTERSISWA; --");
    QTest::newRow("backslash") << "A_Agama" << db::Value("C:\\data\\n\\'");
    QTest::newRow("accents") << "A_Agama"
                             << db::Value(QString::fromUtf8("Andr\xc3\xa9 \xc3\x9c"
                                                            "ber"));
    QTest::newRow("outside the basic plane") << "A_Agama" << db::Value(QString::fromUtf8("\xf0\x9f\x98\x80 ok"));
    QTest::newRow("leading zeros") << "A_Agama" << db::Value("0012");
    QTest::newRow("250 characters") << "A_Agama" << db::Value(QString(250, QLatin1Char('w')));
    // 250 characters of three UTF-8 bytes each, 750 bytes, fit where 251 plain characters fail, so
    // the limit counts characters and not bytes.
    QTest::newRow("250 three-byte characters")
        << "A_Agama" << db::Value(QString::fromUtf8("\xe2\x82\xac").repeated(250));
}

void TestDatabase::nilaiKembaliUtuh()
{
    QFETCH(QString, column);
    QFETCH(db::Value, value);
    // The value goes in as a parameter, so quotes, backslashes and statement text reach the column
    // as plain data.
    QVERIFY(c().execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS, %1) VALUES (?, ?)").arg(column),
                        {db::Value("1"), value})
                .ok());
    // Read back both ways: collected, and streamed.
    const db::Result r =
        c().query(QStringLiteral("SELECT NIS, %1 FROM MASTERSISWA WHERE NIS = ?").arg(column), {db::Value("1")});
    QVERIFY2(r.ok(), qPrintable(r.error.message));
    QCOMPARE(r.rows.size(), std::size_t(1));
    QCOMPARE(r.rows[0][1].isNull(), value.isNull());
    QCOMPARE(r.rows[0][1], value);
    // The column is looked up by its lower-case name, so Result::value ignores the letter case of
    // column names.
    QCOMPARE(r.value(0, column.toLower()), value);

    // Streamed, also into a block of texts as the long lists keep them: whole, and
    // without the blanks at either end; with and without a parameter (the server
    // reads the two kinds of statement through different protocols).
    QString trimmed = value.text();
    // Spaces only, as appendTrimmed removes them: two spaces, x, two spaces becomes x, while the
    // row with tabs keeps them.
    while (trimmed.startsWith(QLatin1Char(' ')))
        trimmed.remove(0, 1);
    while (trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    for (const db::Params& p : {db::Params{}, db::Params{db::Value("1")}}) {
        int seen = 0;
        db::TextBlock block;
        const QString where = p.empty() ? QString() : QStringLiteral(" WHERE NIS = ?");
        QVERIFY(c().forEach(QStringLiteral("SELECT %1 FROM MASTERSISWA").arg(column) + where, p,
                            [&](const db::RowCursor& row) {
                                ++seen;
                                // Each row is added twice, whole and trimmed, so one row gives a
                                // block of two texts.
                                block.append(row, 0);
                                block.appendTrimmed(row, 0);
                                return row.value(0) == value;
                            })
                    .ok());
        QCOMPARE(seen, 1);
        QCOMPARE(block.size(), std::size_t(2));
        QCOMPARE(block.at(0), value.text());
        QCOMPARE(block.at(1), trimmed);
    }
    // A long note stays whole.
    const QString note = QStringLiteral("0012") + QString(70000, QLatin1Char('n'));
    // 0012 followed by 70000 n's is 70004 characters, with leading zeros that must come back as
    // text.
    QVERIFY(c().execute(QStringLiteral("INSERT INTO MASTERCATATAN (Kode, Catatan) VALUES ('k', ?)"), {db::Value(note)})
                .ok());
    QCOMPARE(c().query(QStringLiteral("SELECT Catatan FROM MASTERCATATAN WHERE Kode = ?"), {db::Value("k")})
                 .rows.at(0)
                 .at(0)
                 .text(),
             note);
}

void TestDatabase::jenisKesalahan_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("params"); // "<null>" for NULL
    QTest::addColumn<int>("kind");
    const QString tooLong(251, QLatin1Char('x'));
    QTest::newRow("missing table") << "SELECT * FROM NOSUCHTABLE" << QStringList{} << int(db::ErrorKind::TableMissing);
    QTest::newRow("missing table, with a value")
        << "SELECT * FROM NOSUCHTABLE WHERE a = ?" << QStringList{QStringLiteral("1")}
        << int(db::ErrorKind::TableMissing);
    QTest::newRow("same key") << "INSERT INTO MASTERSISWA (NIS) VALUES (?)" << QStringList{QStringLiteral("a01")}
                              << int(db::ErrorKind::DuplicateKey);
    // A01 collides with a01, so keys compare without letter case.
    QTest::newRow("same key in other letters")
        << "INSERT INTO MASTERSISWA (NIS) VALUES (?)" << QStringList{QStringLiteral("A01")}
        << int(db::ErrorKind::DuplicateKey);
    QTest::newRow("key with a blank more is another key")
        << "INSERT INTO MASTERSISWA (NIS) VALUES (?)" << QStringList{QStringLiteral("a01 ")}
        << int(db::ErrorKind::None);
    QTest::newRow("key too long") << "INSERT INTO MASTERSISWA (NIS) VALUES (?)" << QStringList{tooLong}
                                  << int(db::ErrorKind::ValueTooLong);
    QTest::newRow("text too long") << "INSERT INTO MASTERSISWA (NIS, J_Penghasilan) VALUES ('b', ?)"
                                   << QStringList{tooLong} << int(db::ErrorKind::ValueTooLong);
    QTest::newRow("update too long") << "UPDATE MASTERSISWA SET A_Bahasa = ? WHERE NIS = 'a01'" << QStringList{tooLong}
                                     << int(db::ErrorKind::ValueTooLong);
    // An insert without NIS, the key, fails as Other, and so does a NULL key.
    QTest::newRow("no key") << "INSERT INTO MASTERSISWA (NISN) VALUES (?)" << QStringList{QStringLiteral("n")}
                            << int(db::ErrorKind::Other);
    QTest::newRow("null key") << "INSERT INTO MASTERSISWA (NIS) VALUES (?)" << QStringList{QStringLiteral("<null>")}
                              << int(db::ErrorKind::Other);
    QTest::newRow("wrong statement") << "SELEKT 1" << QStringList{} << int(db::ErrorKind::Other);
    // A second value for a single placeholder is an error and is not ignored.
    QTest::newRow("a value too many") << "SELECT NIS FROM MASTERSISWA WHERE NIS = ?"
                                      << QStringList{QStringLiteral("1"), QStringLiteral("2")}
                                      << int(db::ErrorKind::Other);
}

void TestDatabase::jenisKesalahan()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, params);
    QFETCH(int, kind);
    // The one row every case starts from; the rows below collide with it or change it.
    QVERIFY(c().execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS, A_Bahasa) VALUES ('a01', 'x')")).ok());
    db::Params p;
    // <null> in the data stands for a SQL NULL parameter.
    for (const QString& v : std::as_const(params))
        p.push_back(v == QLatin1String("<null>") ? db::Value() : db::Value(v));
    const db::Error e = c().execute(sql, p);
    QCOMPARE(int(e.kind), kind);
    // An error carries a message and a success carries none.
    QCOMPARE(e.message.isEmpty(), e.ok());
    // A failed write changed nothing.
    const db::Result r = c().query(QStringLiteral("SELECT NIS, A_Bahasa FROM MASTERSISWA ORDER BY NIS"));
    // Only the row with a blank more inserts. a01 sorts before a01 with its blank, so row 0 is
    // always the original, with A_Bahasa still x even after the update too long row.
    QCOMPARE(r.rows.size(), std::size_t(kind == int(db::ErrorKind::None) ? 2 : 1));
    QCOMPARE(r.rows[0][1].text(), QStringLiteral("x"));
}

void TestDatabase::transaksi()
{
    {
        // Committed, so NIS 1 stays for the checks below.
        db::Transaction t(c());
        QVERIFY(t.beginError().ok());
        QVERIFY(c().execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS) VALUES ('1')")).ok());
        QVERIFY(t.commit().ok());
    }
    {
        // Dropped without commit: everything inside is undone, also seen from another connection.
        db::Transaction t(c());
        QVERIFY(c().execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS) VALUES ('2')")).ok());
        QVERIFY(c().execute(QStringLiteral("UPDATE MASTERSISWA SET A_Agama = 'x' WHERE NIS = '1'")).ok());
        // The duplicate key fails inside the transaction. Dropping t still undoes the earlier
        // insert of 2 and the update of 1.
        QVERIFY(
            c().execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS) VALUES ('1')")).is(db::ErrorKind::DuplicateKey));
    }
    db::ConnectionPtr other = m_db->open();
    QVERIFY(other);
    // Read on a second connection: one row, with A_Agama still NULL, so the undo is seen outside
    // c.
    const db::Result r = other->query(QStringLiteral("SELECT NIS, A_Agama FROM MASTERSISWA"));
    QCOMPARE(r.rows.size(), std::size_t(1));
    QVERIFY(r.rows[0][1].isNull());

    // begin and rollback called directly undo the delete just as the guard object does.
    QVERIFY(c().begin().ok());
    QVERIFY(c().execute(QStringLiteral("DELETE FROM MASTERSISWA")).ok());
    QVERIFY(c().rollback().ok());
    QCOMPARE(c().query(QStringLiteral("SELECT NIS FROM MASTERSISWA")).rows.size(), std::size_t(1));
}

void TestDatabase::forEachBerhentiDanBolehBersarang()
{
    for (int i = 0; i < 5; ++i)
        QVERIFY(c().execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS, Status) VALUES (?, 'AKTIF')"),
                            {db::Value(QString::number(i))})
                    .ok());
    // query() on an update reports affected rows: 4 of the 5, all but NIS 0.
    const db::Result changed = c().query(QStringLiteral("UPDATE MASTERSISWA SET Status = ? WHERE NIS <> ?"),
                                         {db::Value("LULUS"), db::Value("0")});
    QCOMPARE(changed.affected, qint64(4));

    // Stops when told; statements may run on the same connection while rows are handed out.
    QStringList seen;
    const db::Error e = c().forEach(
        QStringLiteral("SELECT NIS, Status FROM MASTERSISWA ORDER BY NIS"), {}, [&](const db::RowCursor& row) {
            seen << row.text(0);
            const db::Error inner = c().execute(QStringLiteral("INSERT INTO MASTERCATATAN (Kode, NIS) VALUES (?, ?)"),
                                                {db::Value(QStringLiteral("k") + row.text(0)), row.value(0)});
            // At the third row seen holds 3 entries and false stops the walk, so rows 3 and 4 are
            // never handed out. Each row handed out adds one note on the same connection.
            return inner.ok() && seen.size() < 3;
        });
    QVERIFY(e.ok());
    QCOMPARE(seen, (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
    const db::Result notes = c().query(QStringLiteral("SELECT count(*) AS Jumlah FROM MASTERCATATAN"));
    QCOMPARE(notes.value(0, QStringLiteral("jumlah")).text(), QStringLiteral("3"));
    // Case-insensitive comparison in filters, as the register's lookups expect.
    QCOMPARE(
        c().query(QStringLiteral("SELECT NIS FROM MASTERSISWA WHERE Status = ?"), {db::Value("lulus")}).rows.size(),
        std::size_t(4));
}

void TestDatabase::kolomTabel()
{
    db::Error e;
    // Columns come back in table order, spelled as declared.
    const QStringList cols = c().tableColumns(QStringLiteral("MASTERCATATAN"), &e);
    QVERIFY(e.ok());
    QCOMPARE(cols, (QStringList{QStringLiteral("Kode"), QStringLiteral("NIS"), QStringLiteral("Tanggal"),
                                QStringLiteral("Waktu"), QStringLiteral("A_NamaLengkap"), QStringLiteral("Catatan")}));
    // A missing table gives an empty list and reports TableMissing through the error pointer.
    QVERIFY(c().tableColumns(QStringLiteral("NOSUCHTABLE"), &e).isEmpty());
    QVERIFY(e.is(db::ErrorKind::TableMissing));
    // A query with no rows still reports its column names.
    const db::Result empty = c().query(QStringLiteral("SELECT Kode, Catatan FROM MASTERCATATAN"));
    QVERIFY(empty.ok());
    QCOMPARE(empty.columns, (QStringList{QStringLiteral("Kode"), QStringLiteral("Catatan")}));

    // The same statement run inside its own rows is prepared anew and not kept; a
    // read after it names its own columns, not those of the statement run before.
    QVERIFY(c().execute(QStringLiteral("INSERT INTO MASTERCATATAN (Kode, NIS) VALUES ('k', '1')")).ok());
    const QString sql = QStringLiteral("SELECT NIS, Kode FROM MASTERCATATAN WHERE Kode = ?");
    QStringList inner;
    QVERIFY(c().forEach(sql, {db::Value("k")},
                        [&](const db::RowCursor&) {
                            inner = c().query(sql, {db::Value("k")}).columns;
                            return true;
                        })
                .ok());
    QCOMPARE(inner, (QStringList{QStringLiteral("NIS"), QStringLiteral("Kode")}));
    QCOMPARE(c().query(QStringLiteral("SELECT Catatan FROM MASTERCATATAN WHERE Kode = ?"), {db::Value("none")}).columns,
             QStringList{QStringLiteral("Catatan")});
    QCOMPARE(c().query(sql, {db::Value("k")}).columns, inner);
}

void TestDatabase::barisMengalirDanBersarang()
{
    // Many rows, read as they come; a statement run half way reads on from where it was.
    {
        // The 3000 inserts commit together, under one transaction.
        db::Transaction t(c());
        // Five digits with leading zeros, 00000 to 02999, so text order is number order and ORDER
        // BY NIS follows the counter.
        for (int i = 0; i < 3000; ++i)
            QVERIFY(c().execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS, A_Bahasa) VALUES (?, ?)"),
                                {db::Value(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'))),
                                 db::Value(QString(200, QLatin1Char('b')))})
                        .ok());
        QVERIFY(t.commit().ok());
    }
    int seen = 0;
    int inner = 0;
    const db::Error e = c().forEach(QStringLiteral("SELECT NIS, A_Bahasa FROM MASTERSISWA ORDER BY NIS"), {},
                                    [&](const db::RowCursor& row) {
                                        // A row out of order stops the walk, and seen then stays
                                        // below 3000.
                                        if (row.text(0) != QStringLiteral("%1").arg(seen, 5, 10, QLatin1Char('0')))
                                            return false;
                                        ++seen;
                                        // At seen 10 the row is 00009, with 9 rows below it; at
                                        // 2000 it is 01999, with 1999 below, which makes 9 + 1999.
                                        if (seen == 10 || seen == 2000) {
                                            const db::Result r = c().query(
                                                QStringLiteral("SELECT count(*) FROM MASTERSISWA WHERE NIS < ?"),
                                                {row.value(0)});
                                            inner += r.rows.at(0).at(0).text().toInt();
                                        }
                                        return true;
                                    });
    QVERIFY(e.ok());
    QCOMPARE(seen, 3000);
    QCOMPARE(inner, 9 + 1999);
    // Stopped early: the next statement runs as usual.
    int taken = 0;
    // The callback stops at the fifth row; the count after it must still run normally on the same
    // connection.
    QVERIFY(c().forEach(QStringLiteral("SELECT NIS FROM MASTERSISWA WHERE NIS >= ?"), {db::Value("0")},
                        [&](const db::RowCursor&) { return ++taken < 5; })
                .ok());
    QCOMPARE(taken, 5);
    QCOMPARE(c().query(QStringLiteral("SELECT count(*) FROM MASTERSISWA")).rows.at(0).at(0).text(),
             QStringLiteral("3000"));
}

void TestDatabase::sibukDilaporkanDanDiulang()
{
    // Another connection holds the row: the write waits its limit, then fails as busy, and writes nothing.
    QVERIFY(c().execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS, A_Agama) VALUES ('1', 'a')")).ok());
    const db::ServerTimeLimits before = db::serverTimeLimits();
    db::setServerTimeLimits({2, 2}); // a lock is waited for a second on the server
    db::ConnectionPtr other = m_db->open();
    // Restored as soon as other is open, so only other was opened under the short limits.
    db::setServerTimeLimits(before);
    QVERIFY(other);
    // c keeps an open transaction that holds row 1, updated to b, until its commit below.
    QVERIFY(c().begin().ok());
    QVERIFY(c().execute(QStringLiteral("UPDATE MASTERSISWA SET A_Agama = 'b' WHERE NIS = '1'")).ok());

    const int retriesBefore = db::busyRetries();
    int runs = 0;
    QElapsedTimer timer;
    timer.start();
    // Each run opens its own transaction on other, so a failed attempt is undone when t goes. 2
    // caps the runs, and the single retry between them is counted.
    const db::Error e = db::retryWhileBusy([&] {
        ++runs;
        db::Transaction t(*other);
        if (!t.beginError().ok())
            return t.beginError();
        const db::Error w = other->execute(QStringLiteral("UPDATE MASTERSISWA SET A_Agama = 'c' WHERE NIS = '1'"));
        return w.ok() ? t.commit() : w;
    }, 2);
    QVERIFY2(e.is(db::ErrorKind::Busy), qPrintable(e.message));
    QCOMPARE(runs, 2);
    QCOMPARE(db::busyRetries(), retriesBefore + 1);
    // Two lock waits must end well within 20 seconds.
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(c().commit().ok());
    // other reads b, so the writes that failed as busy left nothing behind.
    QCOMPARE(other->query(QStringLiteral("SELECT A_Agama FROM MASTERSISWA WHERE NIS = '1'")).rows.at(0).at(0).text(),
             QStringLiteral("b"));

    // Once the other one is done, the same write goes through.
    QVERIFY(db::retryWhileBusy([&] {
                return other->execute(QStringLiteral("UPDATE MASTERSISWA SET A_Agama = 'c' WHERE NIS = '1'"));
            }).ok());
}

void TestDatabase::portHarusBilanganUtuh_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("connects");
    // The real port comes from the environment, and the rows vary it.
    const QString real = qEnvironmentVariable("REGISTER_TEST_MYSQL_PORT");
    QTest::newRow("the port") << real << true;
    // A leading zero still reads as the same number, so the connection opens.
    QTest::newRow("leading zero") << QStringLiteral("0") + real << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("zero") << QStringLiteral("0") << false;
    QTest::newRow("above 65535") << QStringLiteral("65536") << false;
    // 2 to the 32nd power, one above the largest 32-bit unsigned value; it must be refused and not
    // wrap round.
    QTest::newRow("far above") << QStringLiteral("4294967296") << false;
    QTest::newRow("negative") << QStringLiteral("-1") << false;
    QTest::newRow("sign") << QStringLiteral("+") + real << false;
    // Anything besides digits is refused: a trailing blank, a fraction, a sign or extra options.
    QTest::newRow("blank") << real + QLatin1Char(' ') << false;
    QTest::newRow("fraction") << real + QStringLiteral(".0") << false;
    QTest::newRow("more options") << real + QStringLiteral(";DATABASE=mysql") << false;
    QTest::newRow("letters") << QStringLiteral("port") << false;
}

void TestDatabase::portHarusBilanganUtuh()
{
    SERVER_ONLY();
    QFETCH(QString, port);
    QFETCH(bool, connects);
    db::ServerAddress a = testing::TestServer::address(m_db->name());
    a.port = port;
    db::Error e;
    const db::ConnectionPtr opened = db::openServer(a, &e);
    // A refusal gives no connection and sets the error; a success gives a connection and no error.
    QCOMPARE(opened != nullptr, connects);
    QCOMPARE(e.ok(), connects);
}

void TestDatabase::nilaiKoneksiTerpisah()
{
    SERVER_ONLY();
    // Characters that would end or add an option in a connection string reach the server as they are.
    const QString suffix = QString::number(QRandomGenerator::global()->generate(), 16);
    // A random suffix keeps the account name new for each run.
    const QString user = QStringLiteral("t;UID=root;") + suffix;
    const QString password = QStringLiteral("p;PWD=x'\" =;{}") + suffix;
    // Quotes are doubled to make SQL string literals of the user and password in the statements
    // below.
    auto literal = [](QString s) {
        return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    };
    QVERIFY(
        c().execute(QStringLiteral("CREATE USER %1@'%' IDENTIFIED BY %2").arg(literal(user), literal(password))).ok());
    QVERIFY(c().execute(QStringLiteral("GRANT SELECT ON %1.* TO %2@'%'").arg(m_db->name(), literal(user))).ok());

    db::ServerAddress a = testing::TestServer::address(m_db->name());
    a.user = user;
    a.password = password;
    db::Error e;
    const db::ConnectionPtr opened = db::openServer(a, &e);
    // One character less must be refused, so the password was checked whole.
    a.password.chop(1);
    const db::ConnectionPtr refused = db::openServer(a);
    // Dropped before the checks, so a failed check leaves no account on the server.
    c().execute(QStringLiteral("DROP USER %1@'%'").arg(literal(user)));

    QVERIFY2(opened, qPrintable(e.message));
    QVERIFY(!refused);
    const db::Result who = opened->query(QStringLiteral("SELECT CURRENT_USER()"));
    // CURRENT_USER shows the whole name with ;UID=root; in it, so no part of it was read as
    // another option.
    QCOMPARE(who.rows.at(0).at(0).text(), user + QStringLiteral("@%"));
    // The error text must not carry the password.
    QVERIFY(!e.message.contains(password));
}

void TestDatabase::userKosongDitolak()
{
    SERVER_ONLY();
    // The client library would log in as the desktop's own user instead.
    db::ServerAddress a = testing::TestServer::address(m_db->name());
    a.user.clear();
    db::Error e;
    QVERIFY(!db::openServer(a, &e));
    QVERIFY(!e.ok());
    a.password.clear();
    // Refused also when the password is empty as well.
    QVERIFY(!db::openServer(a));
}

void TestDatabase::bacaanLambatDihentikan()
{
    SERVER_ONLY();
    // A server that stops answering in the middle of a statement: the wait ends and the connection counts as lost.
    const db::ServerTimeLimits before = db::serverTimeLimits();
    db::setServerTimeLimits({2, 1});
    db::ConnectionPtr slow = db::openServer(testing::TestServer::address(m_db->name()));
    db::setServerTimeLimits(before);
    QVERIFY(slow);
    QElapsedTimer timer;
    timer.start();
    // SLEEP(20) outlasts the short limits, and the read must end within 10 seconds.
    const db::Error e = slow->execute(QStringLiteral("SELECT SLEEP(20)"));
    QVERIFY(!e.ok());
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(e.is(db::ErrorKind::NotOpen));
    QVERIFY(!slow->isOpen());
}

void TestDatabase::transaksiPutusGagalSeluruhnya()
{
    SERVER_ONLY();
    // The transaction's work went with its connection: nothing of it moves to a new one.
    {
        db::Transaction t(c());
        QVERIFY(t.beginError().ok());
        QVERIFY(c().execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS) VALUES ('1')")).ok());
        // Kills c's connection on the server while the transaction is still open.
        QVERIFY(testing::TestServer::kill(c()));
        // Inside the broken transaction nothing reconnects: the next statements and the commit all
        // fail as NotOpen.
        QVERIFY(c().execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS) VALUES ('2')")).is(db::ErrorKind::NotOpen));
        QVERIFY(c().query(QStringLiteral("SELECT count(*) FROM MASTERSISWA")).error.is(db::ErrorKind::NotOpen));
        QVERIFY(t.commit().is(db::ErrorKind::NotOpen));
    }
    // Once it has ended, the next transaction runs on a new connection.
    {
        db::Transaction t(c());
        QVERIFY2(t.beginError().ok(), qPrintable(t.beginError().message));
        QVERIFY(c().execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS) VALUES ('3')")).ok());
        QVERIFY(t.commit().ok());
    }
    // Only 3 is stored, written on the new connection; 1 was lost with the killed one.
    const db::Result r = m_db->open()->query(QStringLiteral("SELECT NIS FROM MASTERSISWA"));
    QCOMPARE(r.rows.size(), std::size_t(1));
    QCOMPARE(r.rows[0][0].text(), QStringLiteral("3"));
}

void TestDatabase::putusSaatPerintahBerjalan_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("succeeds");
    // A read runs again on a new connection and sees what the other one committed.
    QTest::newRow("read") << "SELECT A_Agama FROM MASTERSISWA WHERE NIS = ? LOCK IN SHARE MODE" << true;
    // A write may have been done when its connection went: it fails, and is never sent again.
    QTest::newRow("write") << "UPDATE MASTERSISWA SET A_Agama = A_Agama || 'x' WHERE NIS = ?" << false;
}

void TestDatabase::putusSaatPerintahBerjalan()
{
    SERVER_ONLY();
    QFETCH(QString, statement);
    QFETCH(bool, succeeds);
    QVERIFY(c().execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS, A_Agama) VALUES ('1', 'a')")).ok());
    // Another connection holds the row, so the statement waits for it; meanwhile its connection is killed.
    db::ConnectionPtr holder = m_db->open();
    db::ConnectionPtr admin = testing::TestServer::admin();
    QVERIFY(holder && admin);
    // holder's open transaction keeps the row locked at b until the killer thread commits.
    QVERIFY(holder->begin().ok());
    QVERIFY(holder->execute(QStringLiteral("UPDATE MASTERSISWA SET A_Agama = 'b' WHERE NIS = '1'")).ok());
    const QString id = testing::TestServer::connectionId(c());
    std::atomic<bool> killed = false;
    std::thread killer([&] {
        // Polls every 20 ms, up to 1500 times, until c's connection is running a statement, then
        // kills it once.
        for (int i = 0; i < 1500 && !killed; ++i) {
            const db::Result underWay = admin->query(
                QStringLiteral(
                    "SELECT count(*) FROM information_schema.PROCESSLIST WHERE ID = ? AND COMMAND <> 'Sleep'"),
                {db::Value(id)});
            // A count of 1 means c's statement is under way on the server, waiting for the row
            // lock.
            if (underWay.ok() && underWay.rows.at(0).at(0).text() == QLatin1String("1"))
                killed = admin->execute(QStringLiteral("KILL ") + id).ok();
            else
                QThread::msleep(20);
        }
        // Committed after the loop, killed or not, so c's statement or its resent read can finish.
        holder->commit();
    });
    const db::Result r = c().query(statement, {db::Value("1")});
    killer.join();
    QVERIFY(killed);
    QCOMPARE(r.ok(), succeeds);
    if (succeeds)
        QCOMPARE(r.rows.at(0).at(0).text(), QStringLiteral("b"));
    else
        QVERIFY(r.error.is(db::ErrorKind::NotOpen));
    const db::Result stored = c().query(QStringLiteral("SELECT A_Agama FROM MASTERSISWA"));
    QVERIFY2(stored.ok(), qPrintable(stored.error.message));
    // Both rows find b stored: the write was not sent again, which would have appended x.
    QCOMPARE(stored.rows.at(0).at(0).text(), QStringLiteral("b"));
}

void TestDatabase::putusSaatBarisDiserahkan_data()
{
    QTest::addColumn<bool>("parameterised");
    QTest::newRow("text") << false;
    QTest::newRow("parameterised") << true;
}

// A read whose connection is killed while its rows are handed out fails as a
// lost connection, with its reason, and the next statement runs on a new one.
void TestDatabase::putusSaatBarisDiserahkan()
{
    SERVER_ONLY();
    QFETCH(bool, parameterised);
    // Some 100 MB, far more than the sockets' buffers hold: the server is still sending when the kill comes.
    const int total = 200000;
    // The filter is a placeholder only in the parameterised row, so both kinds of statement are
    // covered.
    const QString sql = QStringLiteral("SELECT seq, REPEAT('x', 500) FROM seq_1_to_%1 WHERE seq >= %2")
                            .arg(total)
                            .arg(parameterised ? QStringLiteral("?") : QStringLiteral("1"));
    const db::Params params = parameterised ? db::Params{db::Value("1")} : db::Params{};
    const QString id = testing::TestServer::connectionId(c());
    db::ConnectionPtr admin = testing::TestServer::admin();
    QVERIFY(admin && !id.isEmpty());

    int rows = 0;
    bool killed = false;
    const db::Error e = c().forEach(sql, params, [&](const db::RowCursor&) {
        if (++rows == 1)
            killed = admin->execute(QStringLiteral("KILL ") + id).ok() && testing::TestServer::waitUntilEnded(id);
        return true;
    });
    QVERIFY(killed);
    // Fewer than all 200000 rows arrived.
    QVERIFY2(rows < total, qPrintable(QString::number(rows)));
    QVERIFY2(e.is(db::ErrorKind::NotOpen), qPrintable(QStringLiteral("%1: %2").arg(int(e.kind)).arg(e.message)));
    QVERIFY(!e.message.isEmpty());
    QVERIFY(!c().isOpen());

    // MASTERSISWA has no rows in this test, so the count is 0. The changed connection id below
    // shows this read ran on a new connection.
    const db::Result next =
        c().query(QStringLiteral("SELECT count(*) FROM MASTERSISWA WHERE NIS <> ?"), {db::Value("")});
    QVERIFY2(next.ok(), qPrintable(next.error.message));
    QCOMPARE(next.rows.at(0).at(0).text(), QStringLiteral("0"));
    QVERIFY(testing::TestServer::connectionId(c()) != id);
}

void TestDatabase::sesiBaruDisiapkanSama()
{
    SERVER_ONLY();
    const db::ServerTimeLimits before = db::serverTimeLimits();
    db::setServerTimeLimits({2, 1});
    db::ConnectionPtr opened = db::openServer(testing::TestServer::address(m_db->name()));
    db::setServerTimeLimits(before);
    QVERIFY(opened);
    // These settings are read before and after the reconnect and must match, so the new connection
    // is prepared the same way.
    const QString session = QStringLiteral("SELECT @@SESSION.sql_mode, @@SESSION.innodb_lock_wait_timeout, "
                                           "@@SESSION.character_set_connection, DATABASE(), CURRENT_USER()");
    const db::Result first = opened->query(session);
    QVERIFY(first.ok());
    const QString id = testing::TestServer::connectionId(*opened);
    QVERIFY(testing::TestServer::kill(*opened));

    const db::Result again = opened->query(session);
    QVERIFY2(again.ok(), qPrintable(again.error.message));
    QCOMPARE(again.rows, first.rows);
    QVERIFY(testing::TestServer::connectionId(*opened) != id);
    // Statements still read as on the embedded engine.
    QVERIFY(opened->execute(QStringLiteral("INSERT INTO MASTERSISWA (NIS) VALUES ('1')")).ok());
    // Double quotes name a column, || joins texts, and a backslash in a literal stays a single
    // character, so the result is 1 followed by one backslash.
    QCOMPARE(opened->query(QStringLiteral("SELECT \"NIS\" || '\\' FROM MASTERSISWA")).rows.at(0).at(0).text(),
             QStringLiteral("1\\"));
    const QString tooLong(251, QLatin1Char('x'));
    QVERIFY(opened->execute(QStringLiteral("UPDATE MASTERSISWA SET A_Agama = ?"), {db::Value(tooLong)})
                .is(db::ErrorKind::ValueTooLong));

    // The read limit of the first connection holds too; a read that ran out of it is not sent again.
    const QString marker = QStringLiteral("/* %1 */").arg(QRandomGenerator::global()->generate64(), 0, 16);
    // A random comment marks the statement so the process list query below finds only it. The read
    // fails as NotOpen once its limit runs out.
    QVERIFY(opened->execute(QStringLiteral("SELECT SLEEP(20) ") + marker).is(db::ErrorKind::NotOpen));
    db::ConnectionPtr admin = testing::TestServer::admin();
    const db::Result sleeping = admin->query(
        QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE INFO LIKE ? AND ID <> CONNECTION_ID()"),
        {db::Value(QStringLiteral("%") + marker)});
    // Every match is killed to clean up before the count is checked.
    for (const db::Row& row : sleeping.rows)
        admin->execute(QStringLiteral("KILL ") + row.at(0).text());
    // Exactly one match: the read was sent once and not again after its limit ran out.
    QCOMPARE(sleeping.rows.size(), std::size_t(1));
}

void TestDatabase::bacaanTanpaMenunggu()
{
    if (m_db->engine() != db::Engine::Embedded)
        QSKIP("a server's reads wait for no writer");
    // A read that must not wait fails at once while another connection holds the
    // file; once it is over, reads wait again as they did. The holder lets go
    // after a while: a read that waited would get its rows, not Busy.
    const int before = db::embeddedBusyTimeout();
    // Only reader gets a 60 second busy wait, so a read that waited would last out the 2 second
    // hold and succeed.
    db::setEmbeddedBusyTimeout(60000);
    db::ConnectionPtr reader = m_db->open();
    db::setEmbeddedBusyTimeout(before);
    QVERIFY(reader);
    // c holds the file exclusively until the thread below rolls back after 2 seconds.
    QVERIFY(c().execute(QStringLiteral("BEGIN EXCLUSIVE")).ok());
    std::thread holder([this] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        c().execute(QStringLiteral("ROLLBACK"));
    });
    db::Result r;
    {
        // Inside this scope reader does not wait, so its read fails as Busy at once; the read
        // after the scope waits for the rollback and succeeds.
        const db::WithoutWaiting quick(*reader);
        r = reader->query(QStringLiteral("SELECT COUNT(*) FROM MASTERSISWA"));
    }
    const db::Result waited = reader->query(QStringLiteral("SELECT COUNT(*) FROM MASTERSISWA"));
    holder.join();
    QVERIFY2(r.error.is(db::ErrorKind::Busy), qPrintable(r.error.message));
    QVERIFY2(waited.ok(), qPrintable(waited.error.message));
}

void TestDatabase::serverTakTerjangkauDicobaLagi()
{
    SERVER_ONLY();
    // An account that cannot log in stands for a server that cannot be reached.
    const QString user = QStringLiteral("register_reopen_%1").arg(QRandomGenerator::global()->generate(), 0, 16);
    // A random account name keeps runs apart.
    QVERIFY(c().execute(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'sandi-uji'").arg(user)).ok());
    QVERIFY(c().execute(QStringLiteral("GRANT SELECT ON `%1`.* TO '%2'@'%'").arg(m_db->name(), user)).ok());
    db::ServerAddress a = testing::TestServer::address(m_db->name());
    a.user = user;
    a.password = QStringLiteral("sandi-uji");
    db::ConnectionPtr opened = db::openServer(a);
    QVERIFY(opened);
    // Locked after opening and then killed, so the reconnect on the next statement is refused.
    QVERIFY(c().execute(QStringLiteral("ALTER USER '%1'@'%' ACCOUNT LOCK").arg(user)).ok());
    QVERIFY(testing::TestServer::kill(*opened));

    // The refusal reads as a lost connection, without the password in its text, and leaves the
    // connection closed.
    const db::Error refused = opened->query(QStringLiteral("SELECT count(*) FROM MASTERSISWA")).error;
    QVERIFY(refused.is(db::ErrorKind::NotOpen));
    QVERIFY(!refused.message.contains(a.password));
    QVERIFY(!opened->isOpen());
    // A later statement tries again.
    QVERIFY(c().execute(QStringLiteral("ALTER USER '%1'@'%' ACCOUNT UNLOCK").arg(user)).ok());
    // After the unlock, the same connection object reconnects on its next statement.
    const db::Result r = opened->query(QStringLiteral("SELECT count(*) FROM MASTERSISWA"));
    // Dropped before the checks, so a failure leaves no account behind.
    c().execute(QStringLiteral("DROP USER '%1'@'%'").arg(user));
    QVERIFY2(r.ok(), qPrintable(r.error.message));
    QVERIFY(opened->isOpen());
}

// No windows here, so only a core application object is built.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
