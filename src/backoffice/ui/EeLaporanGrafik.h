#pragma once

#include "session/ui/Halaman.h"

class QChart;
class QChartView;
class QComboBox;
class QFrame;
class QLabel;

namespace platform {
class CandyButton;
class PictureBox;
} // namespace platform

namespace backoffice::ui {

// The monthly charts page: one bar per day of the chosen quantity, month and year.
class EeLaporanGrafik : public session::ui::Halaman
{
    Q_OBJECT

public:
    explicit EeLaporanGrafik(QWidget* parent = nullptr);

    void muat() override;
    void aktif() override;

    // Chooses the kind and draws it; every change of a box runs it once.
    void GambarGrafik();
    void GrafikOMZET();
    void GrafikLABA();
    void GrafikJUMLAHTRANSAKSIPENJUALAN();
    void GrafikTOTALPEMBELIAN();

    void CmdKopi_Click();
    void CmdKeluar_Click();

    // How many times the chart was drawn.
    int jumlahGambar() const { return m_jumlahGambar; }
    QChart* chart() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void gambar(int jenis);
    void setTeks(QComboBox* box, const QString& text);

    platform::PictureBox* m_picture1;
    QLabel* m_txtHeader;
    QComboBox* m_txtJenis;
    QComboBox* m_txtBulan;
    QComboBox* m_txtTahun;
    QChartView* m_grafik1;
    QFrame* m_line1;
    QFrame* m_line2;
    platform::CandyButton* m_cmdKeluar;
    int m_jumlahGambar = 0;
};

} // namespace backoffice::ui
