#pragma once

#include "shell/ui/Halaman.h"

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
class FrmPengaturan : public shell::ui::Halaman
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
};

} // namespace settings::ui
