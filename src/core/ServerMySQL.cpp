/*
 * Holds the server connection values in function-local statics shared by the whole process, loads
 * and stores them through the settings store, and opens connections from them.
 * BacaPengaturanServer must run before the open functions, which read the statics through alamat.
 * siapkanServerMySQL chains the steps: a connection without a database, creating the database,
 * opening the database connection, then creating missing tables and columns.
 */
#include "core/ServerMySQL.h"

#include "core/Koneksi.h"
#include "core/Tabel.h"
#include "core/TabelMySQL.h"
#include "platform/SecretProtector.h"
#include "platform/SettingsStore.h"
#include "platform/db/ServerDatabase.h"

namespace core {

namespace {

const QString kAwalString =
    QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=Driver=MySQL ODBC 5.1 "
                   "Driver;SERVER=");

// Built from the current statics on every call, so a change to them takes effect at the next open;
// BukaKoneksiServerMySQL passes an empty database name.
db::ServerAddress alamat(const QString& database)
{
    return db::ServerAddress{ServerMySQL(), PortMySQL(), UserMySQL(), PasswordMySQL(), database};
}

} // namespace

QString& ServerMySQL()
{
    static QString value;
    return value;
}

QString& PortMySQL()
{
    static QString value;
    return value;
}

QString& UserMySQL()
{
    static QString value;
    return value;
}

QString& PasswordMySQL()
{
    static QString value;
    return value;
}

QString& NamaDatabaseMySQL()
{
    static QString value;
    return value;
}

db::ConnectionPtr& KoneksiServer()
{
    static db::ConnectionPtr connection = db::notOpenConnection();
    return connection;
}

void BacaPengaturanServer()
{
    using platform::SettingsStore;
    ServerMySQL() = SettingsStore::value(platform::settings::mySqlServer());
    PortMySQL() = SettingsStore::value(platform::settings::mySqlPort());
    UserMySQL() = SettingsStore::value(platform::settings::mySqlUser());
    if (const auto password = platform::SecretProtector::value(platform::settings::mySqlPassword()))
        PasswordMySQL() = *password;
    // The database name comes from no setting; each read fixes it to this value.
    NamaDatabaseMySQL() = QStringLiteral("NamaDatabase");
}

bool simpanPengaturanServer()
{
    using platform::SettingsStore;
    bool disimpan = SettingsStore::setValue(platform::settings::mySqlServer(), ServerMySQL());
    // Each write comes before the && so that an earlier failure cannot short-circuit the later
    // writes; disimpan only gathers the results.
    disimpan = SettingsStore::setValue(platform::settings::mySqlPort(), PortMySQL()) && disimpan;
    disimpan = SettingsStore::setValue(platform::settings::mySqlUser(), UserMySQL()) && disimpan;
    disimpan = platform::SecretProtector::setValue(platform::settings::mySqlPassword(), PasswordMySQL()) && disimpan;
    return disimpan;
}

bool BukaKoneksiServerMySQL()
{
    // The string only records the attempt; the values reach the client library apart, the password never in it.
    StringKoneksi() =
        kAwalString + ServerMySQL() + QStringLiteral(";UID=") + UserMySQL() + QStringLiteral(";PORT=") + PortMySQL();
    // Reset before opening, so a failed open leaves the not-open connection in place rather than
    // the previous one.
    KoneksiServer() = db::notOpenConnection();
    db::ConnectionPtr opened = db::openServer(alamat(QString()));
    if (!opened)
        return false;
    KoneksiServer() = opened;
    return true;
}

void BuatDatabaseMySQL()
{
    QString nama = NamaDatabaseMySQL();
    // Doubling backticks keeps the name inside the quoted identifier, so a`b becomes `a``b`.
    nama.replace(QLatin1Char('`'), QLatin1String("``"));
    KoneksiServer()->execute(QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1`").arg(nama));
}

bool BukaKoneksiMySQL()
{
    StringKoneksi() = kAwalString + ServerMySQL() + QStringLiteral(";UID=") + UserMySQL() +
                      QStringLiteral(";DATABASE=") + NamaDatabaseMySQL() + QStringLiteral(";PORT=") + PortMySQL();
    // As with the server connection, the old database connection is dropped before the new one is
    // tried.
    KoneksiDatabase() = db::notOpenConnection();
    db::ConnectionPtr opened = db::openServer(alamat(NamaDatabaseMySQL()));
    if (!opened)
        return false;
    KoneksiDatabase() = opened;
    return true;
}

bool siapkanServerMySQL()
{
    if (!BukaKoneksiServerMySQL())
        return false;
    BuatDatabaseMySQL();
    BukaKoneksi();
    // The register's four tables first, whole and keyed as on the embedded engine,
    // so that the table script below leaves them as they are.
    kirimPerintah(KoneksiDatabase(),
                  perintahTabelYangBelumAda(*KoneksiDatabase(), perintahBuatTabel(db::Engine::Server)));
    // The server's table script and the column pass run only after the register's tables exist, so
    // the pass finds every table it alters.
    BuatTabelMySQL();
    TambahKolom();
    return true;
}

} // namespace core
