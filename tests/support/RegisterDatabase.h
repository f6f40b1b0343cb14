#pragma once

#include "platform/db/Database.h"
#include "platform/db/ServerDatabase.h"

#include <QMetaType>
#include <QString>

#include <memory>

Q_DECLARE_METATYPE(db::Engine)

// One test body, both engines.
//
//   void initTestCase_data() { testing::addEngineRows(); }
//   void init()
//   {
//       m_env = std::make_unique<testing::SandboxEnvironment>();
//       m_db = testing::RegisterDatabase::forCurrentEngine(m_env->path(QString()));
//       SKIP_UNLESS_READY(*m_db);
//   }
//
// Every test function then runs once per engine ("embedded", "server"). On the
// server row the test is skipped, with the reason, when no test server's address
// is given; under scripts/test (REGISTER_TEST_SERVER_REQUIRED=1) it fails
// instead, so that a server that never reached the tests cannot pass as green.
namespace testing {

// The test server that scripts/test starts: REGISTER_TEST_MYSQL_HOST, _PORT, _USER, _PASSWORD.
class TestServer
{
public:
    static bool available();
    // Set by scripts/test: a missing address is a failure, not a reason to skip.
    static bool required();
    static QString skipReason();
    static db::ServerAddress address(const QString& database = QString());
    // A connection to the test server without a database (for creating and dropping them).
    static db::ConnectionPtr admin();
    // The server's id of a connection (CONNECTION_ID()); empty when it cannot be read.
    static QString connectionId(db::Connection& connection);
    // Waits until the server has ended the connection of that id; false when it is still there after 30 s.
    static bool waitUntilEnded(const QString& id);
    // Ends a connection from another one (KILL), as an administrator does, and
    // waits until the server has let it go; nothing is sent on the connection itself.
    static bool kill(db::Connection& connection);
};

// The global test data: one row per engine.
void addEngineRows();
db::Engine currentEngine();
QString engineName(db::Engine engine);
// The column type a test's own key column needs: the server keys only sized text.
QString keyColumnType(db::Engine engine);

// A fresh register database on one engine, removed again with the object: on
// the embedded engine a keyed file in the given folder, on the server a database
// of its own on the test server, dropped in the destructor.
class RegisterDatabase
{
public:
    RegisterDatabase(db::Engine engine, const QString& folder, bool withSchema = true);
    ~RegisterDatabase();
    RegisterDatabase(const RegisterDatabase&) = delete;
    RegisterDatabase& operator=(const RegisterDatabase&) = delete;

    static std::unique_ptr<RegisterDatabase> forCurrentEngine(const QString& folder, bool withSchema = true);

    // False when it could not be made; reason() says why. skipped(): only because there is no test server.
    bool ready() const { return m_connection != nullptr; }
    bool skipped() const { return m_skipped; }
    QString reason() const { return m_reason; }

    db::Engine engine() const { return m_engine; }
    // The file path (embedded) or the database name (server).
    QString name() const { return m_name; }
    const db::ConnectionPtr& connection() const { return m_connection; }
    // Another connection to the same database.
    db::ConnectionPtr open() const;
    // The same, giving up soon on a lock another connection holds (200 ms on the
    // file, 2 s on the server), for tests of a database kept busy.
    db::ConnectionPtr openWaitingBriefly() const;

    // Points the program's own shared connection at this database, so that
    // core::BukaKoneksi() opens it: on the embedded engine LokasiDatabase (keyed
    // with the default key for .mdb names), on the server JenisDatabase "mysql",
    // the server values and NamaDatabaseMySQL. Undone by the destructor.
    void useForProgram();

private:
    db::Engine m_engine;
    QString m_name;
    db::ConnectionPtr m_connection;
    bool m_skipped = false;
    bool m_usedForProgram = false;
    QString m_previousKind;
    QString m_reason;
};

} // namespace testing

// Skips the current test when the database could not be made for want of a test
// server (fails it when the server is required); fails it for any other reason.
#define SKIP_UNLESS_READY(database)                                                                                    \
    do {                                                                                                               \
        if (!(database).ready()) {                                                                                     \
            if ((database).skipped() && !testing::TestServer::required())                                              \
                QSKIP(qPrintable((database).reason()));                                                                \
            QFAIL(qPrintable((database).reason()));                                                                    \
        }                                                                                                              \
    } while (false)

// For a test that needs the test server itself: skipped without one, failed when it is required.
#define SKIP_UNLESS_TEST_SERVER()                                                                                      \
    do {                                                                                                               \
        if (!testing::TestServer::available()) {                                                                       \
            if (!testing::TestServer::required())                                                                      \
                QSKIP(qPrintable(testing::TestServer::skipReason()));                                                  \
            QFAIL(qPrintable(testing::TestServer::skipReason()));                                                      \
        }                                                                                                              \
    } while (false)
