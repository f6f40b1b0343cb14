#pragma once

#include "session/ui/Halaman.h"

class QLabel;
class QLineEdit;

namespace platform {
class CandyButton;
class PictureBox;
class ZnFrame;
} // namespace platform

namespace settings::ui {

// The points conversion page: how much a customer spends on goods that carry
// points to earn one reward point, with the rule written out as a sentence.
class FrmPengaturanPoin : public session::ui::Halaman
{
    Q_OBJECT

public:
    explicit FrmPengaturanPoin(QWidget* parent = nullptr);

    void muat() override;

    void MenampilkanPoinKonversi();
    void MenyimpanPoinKonversi();
    void CmdKeluar_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void TxtPoinKonversi_Change();

    platform::PictureBox* m_latar;
    platform::ZnFrame* m_znFrames1;
    QLineEdit* m_txtPoinKonversi;
    QLabel* m_lblPoinKonversi;
    platform::CandyButton* m_cmdKeluar;
};

} // namespace settings::ui
