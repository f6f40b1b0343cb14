#pragma once

#include <QStringList>

// The server back end's own table script.
namespace core {

// The script's 38 statements in the order they are sent.
const QStringList& perintahTabelMySQL();

// Sends every statement on the shared connection, skipping the ones that fail.
void BuatTabelMySQL();

} // namespace core
