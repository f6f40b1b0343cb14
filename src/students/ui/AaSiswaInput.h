#pragma once

#include "students/RecordSiswa.h"
#include "students/SimpanSiswa.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QDateEdit;

namespace platform {
class CandyButton;
}

namespace students {
struct RecordTersimpan;
}

namespace students::ui {

class AaSiswa;

// The student input dialog: the numbers and section A on the left, one frame at
// a time on the right. It knows no mode of its own: the visible save button is
// the mode. Closing it in any way unloads it and gives the main window back.
class AaSiswaInput : public QWidget
{
    Q_OBJECT

public:
    explicit AaSiswaInput(AaSiswa* halaman);

    // The window that owns the dialogs of the list page: the main window, or the page's own window without one.
    static QWidget* pemilik(QWidget* halaman);

    // What the openers set before showing it.
    void aturStatus(const QString& status);
    void isiDari(const RecordTersimpan& record);
    void modeBaru();
    void modeEdit();

    void HideFrameBJ();
    void tampilkanFrame(Area area);
    QWidget* kontrol(const QString& kolom) const;

    // The values the controls hold, in the field order of the saves.
    IsianSiswa isian(bool edit) const;

    void CmdSimpan_Click();
    void CmdSimpanEdit_Click();
    void CmdKeluar_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buatKontrol();
    void simpan(bool edit);
    void fokusKe(int indeksInput);
    // The dialog's own keys; true when the dialog acted on the key, which then reaches no field.
    bool tanganiKunci(QKeyEvent* event);
    // A section button's click: its frame shown, the keyboard kept in a shown field.
    void tampilkanBagian(Area area);

    QPointer<AaSiswa> m_halaman;
    QHash<QString, QWidget*> m_kontrol; // by column, lower case
    QHash<int, QWidget*> m_frame;       // by area
    platform::CandyButton* m_cmdSimpan = nullptr;
    platform::CandyButton* m_cmdSimpanEdit = nullptr;
    platform::CandyButton* m_cmdKeluar = nullptr;
    QDateEdit* m_tanggalLahir = nullptr;
    bool m_tanggalDijaga = false; // the stored birth date is one the picker cannot show
    bool m_tanggalDiubah = false; // the user changed the picker
    bool m_mengisi = false;
    bool m_ditutup = false;
    bool m_sudahTampil = false;
};

} // namespace students::ui
