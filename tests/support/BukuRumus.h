#pragma once

// A sound sheet that inflates far, for the reader's tests and its benchmark: long
// cached formula strings, as a spreadsheet program writes them, shrink some 70
// times.

#include "support/BukuBermusuhan.h"

#include <QByteArray>
#include <QString>

namespace testing {

// The long text that the formula of row r (from 1) gives: one long sentence in
// every row, and a figure of the row's own.
inline QString formulaText(int row)
{
    static const QString sentence = [] {
        static const char* const words[] = {"Nilai", "ujian", "akhir", "semester", "ganjil", "rapor",    "kelas",
                                            "siswa", "hadir", "izin",  "sakit",    "tugas",  "harian",   "praktik",
                                            "sikap", "baik",  "cukup", "amat",     "perlu",  "bimbingan"};
        QString text;
        for (int i = 0; i < 190; ++i)
            text += QLatin1String(words[i * 7 % 20]) + u' ' + QLatin1String(words[(i * 3 + 1) % 20]) + u' ';
        return text;
    }();
    return sentence + QString::number(row * 7919 % 100003);
}

// One sheet "Data": a header of two shared strings, NIS and Keterangan, then rows
// of a number and a formula string with its cached text, 2,600 bytes to a row.
// Some 28,000 rows to 1 MB.
inline bool writeFormulaTextsXlsx(const QString& path, int rows)
{
    return writeSheetPackage(
        path,
        [rows](int i) -> QByteArray {
            if (i == 0)
                return "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                       "<c r=\"B1\" t=\"s\"><v>1</v></c></row>";
            if (i <= rows) {
                const QByteArray n = QByteArray::number(i + 1);
                return "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c><c r=\"B" + n +
                       "\" t=\"str\"><f>CONCATENATE(A" + n + ",&quot; &quot;,Laporan!B" + n + ")</f><v>" +
                       formulaText(i + 1).toUtf8() + "</v></c></row>";
            }
            return i == rows + 1 ? QByteArray("</sheetData></worksheet>") : QByteArray();
        },
        [](int i) {
            return i == 0 ? QByteArray("<sst><si><t>NIS</t></si><si><t>Keterangan</t></si></sst>") : QByteArray();
        });
}

} // namespace testing
