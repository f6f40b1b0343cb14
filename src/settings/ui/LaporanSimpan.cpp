/*
 * Turns the outcome of a settings save into the one message the user sees for it, and for an
 * over-long value also puts the focus in the box that holds it.
 */
#include "settings/ui/LaporanSimpan.h"

#include "core/Pesan.h"
#include "platform/MessageBox.h"

#include <QLineEdit>

namespace settings::ui {

void laporkanSimpan(const HasilSimpan& hasil, const QString& pesanBerhasil, const QList<QLineEdit*>& kotak)
{
    using platform::MessageBox;
    switch (hasil.status) {
    case HasilSimpan::Tersimpan:
        MessageBox::show(pesanBerhasil, QString(), MessageBox::Information);
        return;
    case HasilSimpan::TerlaluPanjang:
        core::tampilkanIsianTerlaluPanjang();
        // nilaiTerlaluPanjang counts boxes from 1, so 2 focuses kotak[1]; zero, a number past the
        // list's end, or the default empty list moves no focus.
        if (hasil.nilaiTerlaluPanjang >= 1 && hasil.nilaiTerlaluPanjang <= kotak.size())
            kotak.at(hasil.nilaiTerlaluPanjang - 1)->setFocus();
        return;
    // Gagal leaves the switch and falls through to the failure message below.
    case HasilSimpan::Gagal:
        break;
    }
    MessageBox::show(QStringLiteral("Pengaturan gagal disimpan ke database pusat"));
}

} // namespace settings::ui
