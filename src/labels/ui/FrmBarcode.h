#pragma once

#include "session/ui/Halaman.h"

#include <QImage>

#include <array>

class QLineEdit;

namespace platform {
class CandyButton;
class PictureBox;
} // namespace platform

namespace labels::ui {

class KotakGambar;

// The barcode page: one typed code drawn at once as Code 39 in six heights,
// each height printed on a page of its own.
class FrmBarcode : public session::ui::Halaman
{
    Q_OBJECT

public:
    static constexpr int jumlahGambar = 6;

    explicit FrmBarcode(QWidget* parent = nullptr);

    void muat() override;
    bool dimaksimalkan() const override { return false; }

    void Text1_Change();
    // Prints picture i (0 for Picture1 up to 5 for Picture6) through the print canvas.
    void cetak(int i);
    void CmdKeluar_Click();
    void CopyKeClipboard();

    KotakGambar* gambar(int i) const { return m_picture[std::size_t(i)]; }

    // The print canvas with a picture on it: white, 9915 x 3060 twips, the
    // picture's image at 120, 240 twips, cut at 9495 x 1935 twips.
    static QImage kanvasCetak(const QImage& gambar);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    platform::PictureBox* m_latar;
    QLineEdit* m_text1;
    std::array<KotakGambar*, jumlahGambar> m_picture{};
    platform::CandyButton* m_cmdKeluar;
};

} // namespace labels::ui
