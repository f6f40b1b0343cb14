#pragma once

#include "session/ui/Halaman.h"

#include <optional>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace platform {
class CandyButton;
class PictureBox;
class ZnFrame;
} // namespace platform

namespace settings::ui {

// The settings page: the operators and their rights, the title bar, the header
// lines, the version, the database location and the way into clearing data.
class FrmPengaturan : public session::ui::Halaman
{
    Q_OBJECT

public:
    explicit FrmPengaturan(QWidget* parent = nullptr);

    void muat() override;
    void aktif() override;

    // The account list.
    void IsiLV1();
    void TambahUserBaru();
    void EditingUserYangAda();
    void HapusItemTerpilih();

    void MenampilkanTitleBar();
    void MenyimpanTitleBar();
    void MenampilkanHeaderFooter();
    void MenyimpanHeaderFooter();

    // Sales settings. No control of the page raises these; the load runs the two show procedures.
    void TesCashDrawer();
    void SimpanCashDrawer();
    void MenyimpanRubahTanggalHarga();
    void MenampilkanRubahTanggalHarga();
    void MenyimpanPembulatanPenjualan();
    void MenampilkanPembulatanPenjualan();
    void PemicuRubahTanggalHarga1();
    void PemicuRubahTanggalHarga2();
    void PemicuRubahTanggalHarga3();
    void PemicuRubahTanggalHarga4();
    void PemicuRubahTanggalHarga5();
    void PemicuRubahTanggalHarga6();
    void PemicuPembulatanPenjualan();

    void CmdTitleBar_Click();
    void CmdHeader_Click();
    void CmdLokasiDatabase_Click();
    void CmdDatabaseHapus_Click();
    void CmdKeluar_Click();
    void CmdEdit_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void terapkanWarna(const QColor& back);
    // The settings right still held; when not, the user is told and the page's commands go.
    bool masihBoleh();

    platform::PictureBox* m_latar;
    platform::ZnFrame* m_frame1;
    QTreeWidget* m_lv1;
    platform::ZnFrame* m_znFrames1;
    QLineEdit* m_txtHeader[4];
    QGroupBox* m_frame10;
    QLineEdit* m_txtTitleBar;
    platform::ZnFrame* m_znFrames3;
    QLabel* m_txtJudulSoftware;
    QLabel* m_txtKodeSoftware;
    QLabel* m_txtVersiSoftware;
    QGroupBox* m_frame11;
    QLabel* m_txtLokasiDatabase;
    QLabel* m_txtLokasiDatabase2;
    QLabel* m_txtLokasiDatabase3;
    platform::CandyButton* m_cmdKeluar;

    // Values of the sales settings that nothing on the page sets or shows.
    QString m_portCashDrawer;
    QString m_kodeCashDrawer;
    QString m_teksPembulatanPenjualan;
    std::vector<std::optional<QString>> m_rubahTanggalHarga;
    double m_pembulatanPenjualan = 0;
};

} // namespace settings::ui
