#include "core/Koneksi.h"

#include "core/Konstanta.h"
#include "core/ServerMySQL.h"
#include "core/Teks.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/RegularFile.h"
#include "platform/SettingsStore.h"
#include "platform/db/EmbeddedDatabase.h"

#include <QRegularExpression>

namespace core {

namespace {

const QString kIniName = QStringLiteral("database.ini");
const QString kDriverBaru = QStringLiteral("Microsoft Access Driver (*.mdb, *.accdb)");
const QString kDriverLama = QStringLiteral("Microsoft Access Driver (*.mdb)");

QList<PercobaanKoneksi> g_percobaan;

QString stringKoneksi(const QString& driver)
{
    return QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=") +
           QStringLiteral("DBQ=") + LokasiDatabase() + QStringLiteral(";Driver={") + driver +
           QStringLiteral("};DriverId=25;FIL=MS Access;FILEDSN=;MaxBufferSize=2048;MaxScanRows=8;PageTimeout=5;"
                          "SafeTransactions=0;Threads=3;UID=admin;UserCommitSync=Yes;\"");
}

// One attempt on the connection object just made: both drivers reach the embedded engine.
bool coba(const QString& driver, const platform::Setting& password)
{
    StringKoneksi() = stringKoneksi(driver);
    UserDatabase() = QStringLiteral("admin");
    db::ConnectionPtr opened = db::openEmbedded(LokasiDatabase(), platform::SettingsStore::value(password));
    g_percobaan.append(PercobaanKoneksi{driver, password.key, opened != nullptr});
    if (!opened)
        return false;
    KoneksiDatabase() = opened;
    return true;
}

// The first attempt's password: chosen by the last three characters of the path.
const platform::Setting& passwordPercobaanPertama(const QString& lokasi)
{
    const QString akhir = trimBlanks(lokasi).right(3).toLower();
    return akhir == QLatin1String("mdb") ? platform::settings::passwordDatabaseMdb()
                                         : platform::settings::passwordDatabaseLain();
}

// The location database.ini names, as the start takes it; false when there is
// no file the start would read, and lokasi is then left as it is.
bool bacaIni(QString& lokasi)
{
    // A pipe, a device or an oversized file is read as a missing one would be.
    QByteArray bytes;
    if (platform::readRegularFile(platform::ProgramFolder::filePath(kIniName),
                                  platform::maxFileBytes(platform::FileKind::DatabaseIni),
                                  bytes) != platform::FileCheck::Ok)
        return false;
    const QString text = QString::fromUtf8(bytes);

    // Each line replaces the value taken so far; a line break at the very end starts no new line.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    QString value;
    for (const QString& line : std::as_const(lines)) {
        value = trimBlanks(line);
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
    }
    lokasi = value;
    return true;
}

} // namespace

db::ConnectionPtr& KoneksiDatabase()
{
    static db::ConnectionPtr connection = db::notOpenConnection();
    return connection;
}

QString& LokasiDatabase()
{
    static QString value;
    return value;
}

QString& StringKoneksi()
{
    static QString value;
    return value;
}

QString& UserDatabase()
{
    static QString value;
    return value;
}

bool BukaKoneksi()
{
    if (pakaiServer())
        return BukaKoneksiMySQL();
    return BukaKoneksiAccess();
}

bool BukaKoneksiAccess()
{
    // A new connection object every time: a failed call leaves one that is not open.
    KoneksiDatabase() = db::notOpenConnection();
    g_percobaan.clear();

    if (coba(kDriverBaru, passwordPercobaanPertama(LokasiDatabase())))
        return true;
    if (coba(kDriverLama, platform::settings::passwordDatabaseMdb()))
        return true;
    return coba(kDriverLama, platform::settings::passwordDatabaseCadangan());
}

void siapkanKunciAccess()
{
    if (!pakaiServer())
        db::prepareEmbeddedKey(LokasiDatabase(),
                               platform::SettingsStore::value(passwordPercobaanPertama(LokasiDatabase())));
}

void BacaLokasiDatabase()
{
    bacaIni(LokasiDatabase());
}

bool SimpanLokasiDatabase()
{
    return platform::writeFileAtomically(platform::ProgramFolder::filePath(kIniName),
                                         LokasiDatabase().toUtf8() + QByteArrayLiteral("\r\n"));
}

QString lokasiMulaiBerikutnya()
{
    QString lokasi;
    if (!bacaIni(lokasi) || lokasi.isEmpty())
        return QString();
    // The start's three attempts, on connections of their own.
    const platform::Setting* passwords[] = {&passwordPercobaanPertama(lokasi),
                                            &platform::settings::passwordDatabaseMdb(),
                                            &platform::settings::passwordDatabaseCadangan()};
    for (const platform::Setting* password : passwords) {
        if (db::openEmbedded(lokasi, platform::SettingsStore::value(*password)))
            return lokasi;
    }
    return QString();
}

const QList<PercobaanKoneksi>& percobaanTerakhir()
{
    return g_percobaan;
}

} // namespace core
