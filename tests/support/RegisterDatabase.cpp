/*
 * Makes and removes the databases tests run against, on either engine, and points the program's
 * shared connection at them. The test server's address comes only from the REGISTER_TEST_MYSQL_*
 * variables. TestServer opens an administrative connection without a database, which it uses to
 * create, drop and kill. RegisterDatabase makes a uniquely named file or server database in its
 * constructor and can fill in the schema. Its destructor lets go of its connection, undoes
 * useForProgram and drops the server database. addEngineRows and currentEngine tie each test
 * function to one engine through Qt Test's global data.
 */
#include "support/RegisterDatabase.h"

#include "core/Koneksi.h"
#include "core/Konstanta.h"
#include "core/ServerMySQL.h"
#include "core/Tabel.h"
#include "platform/SettingsStore.h"
#include "platform/db/EmbeddedDatabase.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

namespace testing {

namespace {

// An unset variable reads as an empty string, which available() takes as no server.
QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

void buildSchema(const db::ConnectionPtr& c)
{
    // The server's create statements make each table whole, so its add-column pass
    // (221 statements that all fail) is left out, all but the indexes at its end. One transaction on the embedded
    // file: it syncs once instead of once per statement.
    c->begin();
    core::kirimPerintah(c, core::perintahBuatTabel(c->engine()));
    // The embedded engine gets the add-column pass after the create statements; the server gets
    // only the index statements that close that pass.
    if (c->engine() != db::Engine::Server)
        core::kirimPerintah(c, core::perintahTambahKolom(c->engine()));
    else
        core::kirimPerintah(c, core::perintahIndeks(c->engine()));
    c->commit();
}

// Quotes a name as a MySQL identifier by doubling each backquote inside it, so a`b becomes `a``b`.
QString quoted(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + q + QLatin1Char('`');
}

} // namespace

bool TestServer::available()
{
    return !env("REGISTER_TEST_MYSQL_HOST").isEmpty();
}

bool TestServer::required()
{
    return env("REGISTER_TEST_SERVER_REQUIRED") == QLatin1String("1");
}

QString TestServer::skipReason()
{
    return QStringLiteral("no test server: REGISTER_TEST_MYSQL_HOST is not set (scripts/test starts one)");
}

db::ServerAddress TestServer::address(const QString& database)
{
    return db::ServerAddress{env("REGISTER_TEST_MYSQL_HOST"), env("REGISTER_TEST_MYSQL_PORT"),
                             env("REGISTER_TEST_MYSQL_USER"), env("REGISTER_TEST_MYSQL_PASSWORD"), database};
}

db::ConnectionPtr TestServer::admin()
{
    if (!available())
        return nullptr;
    // address() with no database name, so this connection selects no database and can create or
    // drop any of them.
    db::ConnectionPtr c = db::openServer(address());
    // Dropping a database waits for locks; a test that left a transaction open should fail, not hang.
    if (c)
        c->execute(QStringLiteral("SET SESSION lock_wait_timeout = 20"));
    return c;
}

QString TestServer::connectionId(db::Connection& connection)
{
    const db::Result r = connection.query(QStringLiteral("SELECT CONNECTION_ID()"));
    // Empty when the query fails or returns no row; kill and waitUntilEnded both treat that as
    // failure.
    return r.ok() && !r.rows.empty() ? r.rows[0].at(0).text() : QString();
}

bool TestServer::waitUntilEnded(const QString& id)
{
    db::ConnectionPtr c = admin();
    if (!c || id.isEmpty())
        return false;
    // 1500 tries 20 ms apart make the 30 s limit, plus the time the queries themselves take.
    for (int i = 0; i < 1500; ++i) {
        const db::Result r = c->query(
            QStringLiteral("SELECT count(*) FROM information_schema.PROCESSLIST WHERE ID = ?"), {db::Value(id)});
        // A failed query ends the wait with false instead of trying again.
        if (!r.ok())
            return false;
        if (r.rows.at(0).at(0).text() == QLatin1String("0"))
            return true;
        QThread::msleep(20);
    }
    return false;
}

bool TestServer::kill(db::Connection& connection)
{
    const QString id = connectionId(connection);
    db::ConnectionPtr c = admin();
    // The id is read before KILL. The short-circuit sends no KILL without an admin connection and
    // an id, and reports success only once the server has let the connection go.
    return c && !id.isEmpty() && c->execute(QStringLiteral("KILL ") + id).ok() && waitUntilEnded(id);
}

void addEngineRows()
{
    QTest::addColumn<db::Engine>("engine");
    QTest::newRow("embedded") << db::Engine::Embedded;
    QTest::newRow("server") << db::Engine::Server;
}

db::Engine currentEngine()
{
    // Reads the "engine" column of the current global data row, so addEngineRows must have run in
    // initTestCase_data.
    QFETCH_GLOBAL(db::Engine, engine);
    return engine;
}

QString engineName(db::Engine engine)
{
    switch (engine) {
    case db::Engine::Embedded:
        return QStringLiteral("embedded");
    case db::Engine::Server:
        return QStringLiteral("server");
    case db::Engine::None:
        break;
    }
    return QStringLiteral("none");
}

QString keyColumnType(db::Engine engine)
{
    // The server keys only sized text; the embedded file takes plain text.
    return engine == db::Engine::Server ? QStringLiteral("VARCHAR(250)") : QStringLiteral("text");
}

RegisterDatabase::RegisterDatabase(db::Engine engine, const QString& folder, bool withSchema) : m_engine(engine)
{
    // A random 64-bit number in hex keeps file and database names from clashing between tests and
    // between runs.
    const QString unique = QString::number(QRandomGenerator::global()->generate64(), 16);
    db::Error error;
    if (engine == db::Engine::Embedded) {
        m_name = QDir(folder).filePath(QStringLiteral("register-%1.mdb").arg(unique));
        // The file is keyed with the key the settings hold for .mdb databases, the same key open()
        // uses later.
        const QString key = platform::SettingsStore::value(platform::settings::passwordDatabaseMdb());
        m_connection = db::createEmbedded(m_name, key, &error);
    } else if (engine == db::Engine::Server) {
        // Only this path sets m_skipped, which is what lets SKIP_UNLESS_READY skip instead of
        // fail.
        if (!TestServer::available()) {
            m_skipped = true;
            m_reason = TestServer::skipReason();
            return;
        }
        m_name = QStringLiteral("register_test_%1").arg(unique);
        db::ConnectionPtr admin = TestServer::admin();
        if (!admin) {
            // The admin connection gives no error text, so the address is opened once more only to
            // read why it fails.
            db::openServer(TestServer::address(), &error);
            m_reason = QStringLiteral("the test server does not answer: %1").arg(error.message);
            return;
        }
        // The test's connection is opened only after CREATE DATABASE succeeds; otherwise error
        // keeps the CREATE failure for the reason below.
        error = admin->execute(QStringLiteral("CREATE DATABASE %1").arg(quoted(m_name)));
        if (error.ok())
            m_connection = db::openServer(TestServer::address(m_name), &error);
    }
    // Reached after a failed create or open, and for db::Engine::None, where error is left as
    // default-constructed.
    if (!m_connection) {
        m_reason = QStringLiteral("no %1 database: %2").arg(engineName(engine), error.message);
        return;
    }
    if (withSchema)
        buildSchema(m_connection);
}

RegisterDatabase::~RegisterDatabase()
{
    // Lets go of this object's own connection before the database is dropped below.
    m_connection.reset();
    if (m_usedForProgram) {
        // Both shared connections are reset, whichever engine was used, and the kind saved by the
        // first useForProgram call is put back.
        core::KoneksiDatabase() = db::notOpenConnection();
        core::KoneksiServer() = db::notOpenConnection();
        core::konstanta().JenisDatabase = m_previousKind;
    }
    // m_name stays empty when no test server was given, so nothing is dropped then.
    if (m_engine == db::Engine::Server && !m_name.isEmpty()) {
        if (db::ConnectionPtr admin = TestServer::admin())
            admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoted(m_name)));
    }
}

std::unique_ptr<RegisterDatabase> RegisterDatabase::forCurrentEngine(const QString& folder, bool withSchema)
{
    return std::make_unique<RegisterDatabase>(currentEngine(), folder, withSchema);
}

db::ConnectionPtr RegisterDatabase::open() const
{
    // Each call opens a new connection; the embedded one uses the same settings key as the
    // constructor.
    if (m_engine == db::Engine::Server)
        return db::openServer(TestServer::address(m_name));
    return db::openEmbedded(m_name, platform::SettingsStore::value(platform::settings::passwordDatabaseMdb()));
}

db::ConnectionPtr RegisterDatabase::openWaitingBriefly() const
{
    // These limits are process-wide, so they are saved, shortened only around this one open and
    // restored before returning, leaving later opens with the normal waits.
    const int fileWait = db::embeddedBusyTimeout();
    const db::ServerTimeLimits serverWait = db::serverTimeLimits();
    db::setEmbeddedBusyTimeout(200);
    db::setServerTimeLimits({2, 2});
    db::ConnectionPtr c = open();
    db::setEmbeddedBusyTimeout(fileWait);
    db::setServerTimeLimits(serverWait);
    return c;
}

void RegisterDatabase::useForProgram()
{
    // Only the first call saves the kind, so a second call cannot record the test's own "mysql" or
    // "access" as the value to restore.
    if (!m_usedForProgram)
        m_previousKind = core::konstanta().JenisDatabase;
    m_usedForProgram = true;
    if (m_engine == db::Engine::Server) {
        // Host, port, user and password come from the environment, like the admin connection's;
        // only the database name is this object's.
        const db::ServerAddress a = TestServer::address();
        core::konstanta().JenisDatabase = QStringLiteral("mysql");
        core::ServerMySQL() = a.host;
        core::PortMySQL() = a.port;
        core::UserMySQL() = a.user;
        core::PasswordMySQL() = a.password;
        core::NamaDatabaseMySQL() = m_name;
    } else {
        core::konstanta().JenisDatabase = QStringLiteral("access");
        core::LokasiDatabase() = m_name;
    }
}

} // namespace testing
