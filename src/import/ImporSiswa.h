#pragma once

#include "platform/MessageBox.h"
#include "platform/db/Database.h"

#include <QString>

#include <vector>

// Appending the preview's rows to the student table.
namespace importer {

class ModelPratinjau;

// A row of the sheet the import left out, and why.
struct BarisDitolak
{
    enum Alasan { NisKosong, NisSudahAda, NisSamaDengan, IsianTerlaluPanjang };
    int baris = 0; // its number as the spreadsheet shows it
    Alasan alasan = NisKosong;
    int barisSama = 0; // NisSamaDengan: the earlier row that stored that NIS
    QString kolom;     // IsianTerlaluPanjang: the column's name as the sheet has it
};

struct HasilImpor
{
    enum Status { Selesai, TidakAdaData, Sibuk, Gagal };
    Status status = Gagal;
    int tersimpan = 0;                 // rows stored
    std::vector<BarisDitolak> ditolak; // rows refused, the rest going on; in sheet order
};

// Every preview row becomes a new student, its values trimmed of blanks, an empty
// value stored as empty text; a row whose every cell is empty is skipped. A row is
// refused whole, and the run goes on, when its NIS is empty, is stored already or
// came earlier in the sheet, or one of its values is longer than a column holds. A
// stored student is never changed. The rows go in one transaction, tried again
// whole while the database is busy: when the table cannot be written, nothing is
// stored and the run fails (Sibuk when the database stayed busy).
HasilImpor imporSiswa(db::Connection& connection, const ModelPratinjau& pratinjau);

// The box that ends a run: what was stored, which rows were refused and why; a
// run that refused every row is reported as failed.
platform::MessageBox::Request laporanImpor(const HasilImpor& hasil);
// The refused rows named one by one in the report; the rest are counted.
constexpr int barisDitolakTerlapor = 20;

QString pertanyaanImpor();
QString pesanImporSelesai();
QString pesanImporGagal();
QString pesanTidakAdaData();
QString judulStatusImpor();
// A chosen workbook or sheet that cannot be opened or read.
QString pesanBukuTidakTerbaca();

} // namespace importer
