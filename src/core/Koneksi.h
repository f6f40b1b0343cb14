#pragma once

#include "platform/db/Database.h"

#include <QList>
#include <QString>

// The one shared database connection and the location of the database file.
namespace core {

// Replaced by every call of BukaKoneksi; not open before the first call and
// after a call whose attempts all failed.
db::ConnectionPtr& KoneksiDatabase();
QString& LokasiDatabase();
QString& StringKoneksi();
QString& UserDatabase();

// Opens a fresh shared connection for the configured kind of database.
// False when no attempt succeeded.
bool BukaKoneksi();
// The embedded file at LokasiDatabase, in up to three attempts.
bool BukaKoneksiAccess();

// Starts deriving the key that the first attempt on LokasiDatabase will use, on a
// helper thread, so that the start can build its first window meanwhile.
void siapkanKunciAccess();

// Reads LokasiDatabase from database.ini in the program's folder; never fails.
void BacaLokasiDatabase();
// Writes LokasiDatabase to database.ini, replacing the file whole; false when it could not.
bool SimpanLokasiDatabase();
// The location the next start will open, from database.ini as it stands: the one
// it names when that opens, otherwise none (the start then asks for one). Opens
// it on a connection of its own; KoneksiDatabase and LokasiDatabase stay as they are.
QString lokasiMulaiBerikutnya();

// What the attempts of the latest BukaKoneksiAccess did (never the key itself).
struct PercobaanKoneksi
{
    QString driver;
    QString passwordSetting; // the key of the setting whose value was used
    bool berhasil = false;
};
const QList<PercobaanKoneksi>& percobaanTerakhir();

} // namespace core
