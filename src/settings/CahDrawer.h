#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Opening the cash drawer through the receipt printer's port.
namespace settings {

// The bytes of a kick: ESC "@" (the printer's reset), then one byte per piece of
// the comma-separated code list, the piece's leading number made whole. Nothing
// when a piece lies outside 0 to 255. An empty list gives ESC "@" alone.
std::optional<QByteArray> bytesLaciKas(const QString& kode);

// Sends the kick to the port: an existing character device, opened for writing
// only, never created or emptied. The write must finish within the time limit;
// the port is closed on every path. True when every byte went out.
bool BukaLaciKas(const QString& port, const QString& kode, int batasMs = 2000);

} // namespace settings
