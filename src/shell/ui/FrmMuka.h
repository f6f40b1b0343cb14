#pragma once

#include "session/ui/Halaman.h"

class QLabel;
class QTimer;

namespace platform {
class PictureBox;
}

namespace shell::ui {

// The home page: the wallpaper, the title with its decorative picture, and the clock.
class FrmMuka : public session::ui::Halaman
{
    Q_OBJECT

public:
    explicit FrmMuka(QWidget* parent = nullptr);

    void muat() override;
    void aktif() override;

    void MenampilkanTitleBar();
    void AturBackground();
    void AturPenampilanJam();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void letakkanJam();

    platform::PictureBox* m_latar;
    QLabel* m_image1;
    QLabel* m_judul;
    QLabel* m_kotak;
    QLabel* m_jam;
    QTimer* m_timerJam;
};

} // namespace shell::ui
