/*
 * Reads and saves the settings page's values as rows keyed by their kind text, through bacaBaris
 * and simpanBaris. bacaNilai turns a kind's row into optional strings. The title and header savers
 * pass their text on untouched. teksLokasiDatabase chooses between the file path and the server
 * details according to the back end in use.
 */
#include "settings/Pengaturan.h"

#include "core/Koneksi.h"
#include "core/Konstanta.h"
#include "core/ServerMySQL.h"
#include "core/Teks.h"

namespace settings {

QString jenisTitleBar()
{
    return QStringLiteral("TitleBar");
}

QString jenisHeader()
{
    return QStringLiteral("Header");
}

std::vector<std::optional<QString>> bacaNilai(db::Connection& connection, const QString& jenis, int count)
{
    // A negative count gives an empty vector. Without a row, every slot stays empty.
    std::vector<std::optional<QString>> out(std::size_t(qMax(count, 0)));
    const auto baris = bacaBaris(connection, jenis);
    if (!baris)
        return out;
    // Columns are read from 1, so out[0] holds column 1. A NULL column stays empty rather than
    // becoming an empty string.
    for (int i = 1; i <= count; ++i) {
        const db::Value v = (*baris)[i];
        if (!v.isNull())
            out[std::size_t(i - 1)] = v.text();
    }
    return out;
}

bool titleBarTerlaluPendek(const QString& title)
{
    // For example, "  abc  " trims to 3 characters and counts as too short.
    return core::trimBlanks(title).size() < 5;
}

HasilSimpan MenyimpanTitleBar(db::Connection& connection, const QString& title)
{
    return simpanBaris(connection, jenisTitleBar(), {title});
}

HasilSimpan MenyimpanHeaderFooter(db::Connection& connection, const QStringList& fourLines)
{
    // At most the first four lines are stored; a shorter list is passed on as it is.
    return simpanBaris(connection, jenisHeader(), fourLines.mid(0, 4));
}

LokasiDatabaseTeks teksLokasiDatabase()
{
    LokasiDatabaseTeks t;
    if (core::pakaiServer()) {
        t.baris1 = QStringLiteral("Server MySQL: ") + core::ServerMySQL();
        t.baris2 = QStringLiteral("Port MySQL: ") + core::PortMySQL();
        t.baris3 = QStringLiteral("User MySQL: ") + core::UserMySQL();
    } else {
        t.baris1 = core::LokasiDatabase();
    }
    return t;
}

} // namespace settings
