#pragma once

#include "session/ui/Halaman.h"

class QLineEdit;

namespace platform {
class CandyButton;
class PictureBox;
} // namespace platform

namespace labels::ui {

// The code generator page: a run of prefixed sequential codes, kept in the
// code table in place of the last run and handed over as a workbook. The
// page's caption tells how far a run has come.
class FrmKodeOtomatis : public session::ui::Halaman
{
    Q_OBJECT

public:
    explicit FrmKodeOtomatis(QWidget* parent = nullptr);

    void muat() override;
    bool dimaksimalkan() const override { return false; }

    void CmdEksport_Click();
    void CmdKeluar_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    platform::PictureBox* m_latar;
    QLineEdit* m_txtFront;
    QLineEdit* m_txtBanyak;
    QLineEdit* m_txtKode;
    platform::CandyButton* m_cmdKeluar;
};

} // namespace labels::ui
