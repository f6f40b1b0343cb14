#pragma once

#include "platform/db/Database.h"

#include <QString>

#include <vector>

namespace platform {
class PrintJob;
}

// The goods price catalogue: search, the five lines of each goods row, printing.
namespace backoffice {

struct BarisKatalog
{
    enum Jenis { Kode, Nama, Harga, Deskripsi, Pemisah };
    int nomor = 0; // the goods row's number in the result, from 1
    QString kode;
    QString teks; // the visible text
    Jenis jenis = Kode;
};

// "Harga 1 " + the unit without blanks around it + " =  Rp. " + the price's
// leading number made whole and grouped in thousands. NULL as unit is the
// empty text; a NULL price shows no number.
QString teksHarga(const db::Value& satuan, const db::Value& hargaJual);

// The goods rows whose code, name and description, joined end to end (a NULL
// as the empty text), are LIKE "%keyword%"; the keyword untrimmed, its
// wildcards kept. A row of three NULLs matches nothing. Five lines per row, in
// the order the database returns them; nothing when the table cannot be read.
std::vector<BarisKatalog> cariKatalog(db::Connection& connection, const QString& keyword);

// The lines as printed: a blank, then the first 190 characters of the text.
QString barisCetakKatalog(const QString& teks);

// Prints the lines on the job, Arial 10, one per line, new pages where a page
// is full. False when the job did not go out whole.
bool cetakKatalog(platform::PrintJob& job, const std::vector<QString>& teks);

} // namespace backoffice
