#pragma once

#include "platform/db/Database.h"
#include "settings/BarisPengaturan.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the settings page reads and saves: the title bar, the header lines and
// where the database is.
namespace settings {

QString jenisTitleBar(); // "TitleBar"
QString jenisHeader();   // "Header"

// The stored values 1..count of a kind's first row; nothing where a value was never stored.
std::vector<std::optional<QString>> bacaNilai(db::Connection& connection, const QString& jenis, int count);

// A title under 5 characters after trimming makes the windows show the product title.
bool titleBarTerlaluPendek(const QString& title);

// Stored as typed.
HasilSimpan MenyimpanTitleBar(db::Connection& connection, const QString& title);
HasilSimpan MenyimpanHeaderFooter(db::Connection& connection, const QStringList& fourLines);

// The lines that say where the register lives: the file's path, or the server's
// host, port and user on the server back end (only the first line is shown).
struct LokasiDatabaseTeks
{
    QString baris1;
    QString baris2;
    QString baris3;
};
LokasiDatabaseTeks teksLokasiDatabase();

} // namespace settings
