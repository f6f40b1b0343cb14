#pragma once

#include <QColor>

namespace session {

// The colour theme of the program: five swatches that windows copy as their back
// colour, and the ribbon theme the theme number gives.
class AaaaTheme
{
public:
    explicit AaaaTheme(qint16 nomorTema = 1) { load(nomorTema); }

    // 0 black, 2 silver; every other number takes the blue colours of theme 1.
    void load(qint16 nomorTema);

    QColor PictureInput() const { return m_input; }
    QColor PictureTransaksi() const { return m_transaksi; }
    QColor PictureLaporan() const { return m_laporan; }
    QColor PictureKonfirmasi() const { return m_konfirmasi; }
    QColor PictureRegistrasi() const { return m_registrasi; }

    // The ribbon knows themes 0, 1 and 2 and takes any other number as 0.
    int ribbonTheme() const { return m_ribbonTheme; }

    // Back colour of the ribbon in theme 1 (blue).
    static QColor blueRibbonBackColour() { return QColor(142, 176, 218); }

private:
    QColor m_input;
    QColor m_transaksi;
    QColor m_laporan;
    QColor m_konfirmasi;
    QColor m_registrasi;
    int m_ribbonTheme = 0;
};

// The palette of the whole run, loaded with NomorTema when first referenced.
AaaaTheme& aaaaTheme();

} // namespace session
