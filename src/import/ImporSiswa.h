#pragma once

#include "platform/db/Database.h"

#include <QString>

// Appending the preview's rows to the student table.
namespace importer {

class ModelPratinjau;

struct HasilImpor
{
    enum Status { Selesai, Gagal };
    Status status = Gagal;
    int tersimpan = 0; // rows stored
    int ditolak = 0;   // rows refused, the rest going on
};

// Every preview row becomes a new student, its values trimmed of blanks, an empty
// value stored as empty text. A row is refused whole, and the run goes on, when
// its NIS is empty, is stored already or came earlier in the sheet, or one of its
// values is longer than a column holds. A stored student is never changed. The
// rows go in one transaction: when the table cannot be written at all, nothing is
// stored and the run fails.
HasilImpor imporSiswa(db::Connection& connection, const ModelPratinjau& pratinjau);

QString pertanyaanImpor();
QString pesanImporSelesai();
QString pesanImporGagal();
QString judulStatusImpor();
// A chosen workbook or sheet that cannot be opened or read.
QString pesanBukuTidakTerbaca();

} // namespace importer
