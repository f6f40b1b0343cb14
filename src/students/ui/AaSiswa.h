#pragma once

#include "session/ui/HakSekarang.h"
#include "session/ui/Halaman.h"
#include "students/DaftarSiswa.h"

class QLabel;
class QLineEdit;
class QTableView;
class QTimer;

namespace platform {
class CandyButton;
class PictureBox;
} // namespace platform

namespace students {
class ModelSiswa;
}

namespace students::ui {

// The student list page: filters by status and group, search, and the way into
// adding, editing, deleting and exporting students.
class AaSiswa : public session::ui::Halaman
{
    Q_OBJECT

public:
    explicit AaSiswa(QWidget* parent = nullptr);

    void muat() override;
    void aktif() override;

    void Header();
    void IsiLV1();
    void LakukanPencarian();
    // Reads the user's rights afresh and shows the buttons they grant; the rights read.
    session::ui::HakSekarang AturKetersediaanTombol();
    // The rights of adding, editing and deleting, in that order.
    static QStringList kolomHak();
    // Shows the add, edit, delete and import buttons that the rights grant.
    void terapkanHak(const session::ui::HakSekarang& hak);

    // What the input dialog uses of the page.
    void tampilkanInformasi(const QString& text);
    void sembunyikanInformasi();
    int barisTerpilih() const; // -1 when no row is selected
    QString nisTerpilih() const;
    ModelSiswa* model() const { return m_model; }
    FilterSiswa filter() const;

    // Hidden: nothing on the page shows its button.
    void CmdCetakBarcode2_Click();
    void CmdTambah_Click();
    void CmdRubah_Click();
    void CmdHapus_Click();
    void CmdEksportFilter_Click();
    void CmdKeluar_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    platform::CandyButton* tombol(const char* name, const char* caption, int left, int top, int width, int height);
    void aturFilter(QLabel* label, const QString& text);
    // The page's own keys; true when the page acted on the key, which then reaches no control.
    bool tanganiKunci(QKeyEvent* event);

    ModelSiswa* m_model;
    platform::PictureBox* m_imageBack;
    QLabel* m_txtJudul;
    QLabel* m_x;
    QLabel* m_txtInformasi;
    QTableView* m_lv1;
    QLineEdit* m_txtCari;
    platform::CandyButton* m_cmdTambah;
    platform::CandyButton* m_cmdRubah;
    platform::CandyButton* m_cmdHapus;
    platform::CandyButton* m_cmdKeluar;
    platform::CandyButton* m_cmdImportExcel;
    platform::CandyButton* m_cmdEksportFilter;
    QTimer* m_timerIsiLV1Load;
    QTimer* m_timerInformasi;
    bool m_ditutup = false;
};

} // namespace students::ui
