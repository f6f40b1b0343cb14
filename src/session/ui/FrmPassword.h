#pragma once

#include "session/ui/Halaman.h"

class QComboBox;
class QLineEdit;

namespace platform {
class CandyButton;
class PictureBox;
class ZnFrame;
} // namespace platform

namespace session::ui {

// The password page: a new password for an account whose old password the user knows.
class FrmPassword : public Halaman
{
    Q_OBJECT

public:
    explicit FrmPassword(QWidget* parent = nullptr);

    void muat() override;
    void aktif() override;

    void TampilkanUserName();
    void CekPasswordLamaApakahBenar();
    void CmdBatal_Click();
    void CmdKeluar_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    platform::PictureBox* m_latar;
    platform::ZnFrame* m_znFrames1;
    QComboBox* m_txtNama;
    QLineEdit* m_txtPasswordLama;
    QLineEdit* m_txtPasswordBaru1;
    QLineEdit* m_txtPasswordBaru2;
    platform::CandyButton* m_cmdKeluar;
};

} // namespace session::ui
