#pragma once

#include "platform/db/Database.h"

#include <QString>

// The server back end: its connection values, read from the settings store
// (section "SERVER"), and the connection sequence without its windows.
namespace core {

QString& ServerMySQL();
QString& PortMySQL();
QString& UserMySQL();
QString& PasswordMySQL();
// Always "NamaDatabase" once the settings are read.
QString& NamaDatabaseMySQL();
// The connection to the server without a database, used only to create the database.
db::ConnectionPtr& KoneksiServer();

// Reads the four settings (the password unprotected) and sets NamaDatabaseMySQL.
// A value that cannot be read leaves its process-wide value as it was.
void BacaPengaturanServer();
// Writes the four settings, the password only in protected form, each tried
// whatever became of the others; false when any of them was not stored.
bool simpanPengaturanServer();

// Replaces KoneksiServer with a new connection; false when the server cannot be reached.
bool BukaKoneksiServerMySQL();
// Creates the database on KoneksiServer when it is missing; a failure is skipped.
void BuatDatabaseMySQL();
// Replaces KoneksiDatabase with a new connection opened on the database; false when it failed.
bool BukaKoneksiMySQL();

// The connection sequence up to the windows: server connection, database, shared
// connection, the register's tables, the server's table script and the column
// pass. False only when the server connection failed; every later step that
// fails is skipped.
bool siapkanServerMySQL();

} // namespace core
