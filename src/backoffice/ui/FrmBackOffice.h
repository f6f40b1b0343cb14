#pragma once

#include "session/ui/Halaman.h"

#include <QList>

namespace platform {
class CandyButton;
class LinkLabel;
class PictureBox;
} // namespace platform

namespace backoffice::ui {

// The back-office page of the retail tables: import and export links, the
// label and code windows, the wallpaper, and a backup behind a hidden button.
class FrmBackOffice : public session::ui::Halaman
{
    Q_OBJECT

public:
    explicit FrmBackOffice(QWidget* parent = nullptr);

    void muat() override;

    // Every link blue again.
    void BiruSemuaTombol();
    void FungsiRubahWallpaper();
    void FungsiBackUpDatabase();

    // Kept for the mouse moves of controls the page no longer has.
    void GeserBiruSemua(int, int, int, int, int) { BiruSemuaTombol(); }
    void SorotLabelTerhapus1(int, int, int, int) { BiruSemuaTombol(); }
    void SorotLabelTerhapus2(int, int, int, int) { BiruSemuaTombol(); }
    void SorotLabelTerhapus3(int, int, int, int) { BiruSemuaTombol(); }
    void SorotLabelTerhapus4(int, int, int, int) { BiruSemuaTombol(); }
    void SorotLabelTerhapus5(int, int, int, int) { BiruSemuaTombol(); }
    void SorotLabelTerhapus6(int, int, int, int) { BiruSemuaTombol(); }
    void SorotLabelTerhapus7(int, int, int, int) { BiruSemuaTombol(); }
    void SorotLabelTerhapus8(int, int, int, int) { BiruSemuaTombol(); }
    void SorotLabelTerhapus9(int, int, int, int) { BiruSemuaTombol(); }

    void A1_Click();
    // The export links A11 .. A20, by their place in the export panel.
    void eksporLink(int index);
    void CmdBarcode_Click();
    void CmdBarcode2_Click();
    void CmdKodeOtomatis_Click();
    void CmdKeluar_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    platform::LinkLabel* link(QWidget* panel, const char* name, const char* caption, int top, int width = 3405);

    platform::PictureBox* m_latar;
    QWidget* m_frame1;
    QWidget* m_frame2;
    QList<platform::LinkLabel*> m_links;
    platform::CandyButton* m_cmdKeluar;
};

} // namespace backoffice::ui
