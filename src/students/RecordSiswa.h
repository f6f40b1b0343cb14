#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// The student record: the 81 columns of MASTERSISWA in their order, each with its
// area of the input dialog, its label, its control and where that control stands.
// The list, the sheet, the dialog, the saves and the loader all read this table.
namespace students {

enum class Area { Nomor, Status, A, B, C, D, E, F, G, H, I, J };

enum class Kontrol {
    Tidak,     // no control: the dialog neither shows nor writes the column
    Teks,      // single-line text box
    TeksBaris, // multi-line text box
    Combo,     // editable combo box
    Tanggal    // date picker
};

// Twips, within the control's container: the dialog for the numbers and
// section A, the area's frame for the others.
struct Posisi
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct KolomSiswa
{
    QString kolom; // the column, and the name of its control
    Area area;
    QString label; // left of the control; empty when there is none of its own
    Kontrol kontrol;
    QStringList item; // a combo box's list
    QString awal;     // a combo box's start text
    Posisi posisi;
    QString subJudul; // the sub-heading that begins above this field
};

struct AreaSiswa
{
    Area area;
    QString frame;  // "FrameA" to "FrameJ"; empty for the always shown areas
    QString tombol; // its section button
    QString captionTombol;
    QString judul;  // the heading label
    int tinggi = 0; // the frame's height in twips
};

// The 81 columns in table order.
const std::vector<KolomSiswa>& recordSiswa();
QStringList namaKolomSiswa();
// The 78 columns that have a control, in table order: the field order of the saves.
const std::vector<const KolomSiswa*>& kolomInput();
// nullptr when the name is not a column of the record (compared without regard to case).
const KolomSiswa* kolomSiswa(const QString& nama);
// Index in kolomInput(), -1 when the column has no control.
int indeksInput(const QString& nama);

// The twelve areas: numbers, status, then sections A to J.
const std::vector<AreaSiswa>& areaSiswa();
const AreaSiswa& areaDari(Area area);

// A sub-heading bar stands this many twips above the first field it heads.
constexpr int jarakSubJudul = 360;

// The date picker's start value.
QDate tanggalAwalPicker();

} // namespace students
