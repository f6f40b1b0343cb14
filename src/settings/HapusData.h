#pragma once

#include "platform/db/Database.h"

#include <QString>

#include <vector>

// Clearing one whole table of the register on request.
namespace settings {

struct EntriHapus
{
    QString nama; // the entry's control name, A1 .. A12
    QString caption;
    int top = 0; // twips inside the clearing frame
    int width = 0;
    QString tabel;
    QString pertanyaan;
    QString pesanBerhasil;
    QString judulBerhasil;
};

// The twelve entries in order: students, notes, then the retail tables.
const std::vector<EntriHapus>& daftarEntriHapus();

enum class HasilHapusData { Terhapus, TabelTidakAda, Gagal };

// Deletes every row of the table in one transaction: all of them or none.
HasilHapusData hapusSeluruhData(db::Connection& connection, const QString& tabel);

} // namespace settings
