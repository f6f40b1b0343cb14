/*
 * Fills the five window swatches and the ribbon theme from a theme number, and keeps one palette
 * for the whole run.
 */
#include "session/AaaaTheme.h"

#include "core/Konstanta.h"

namespace session {

void AaaaTheme::load(qint16 nomorTema)
{
    // Ribbon theme and colours can differ: theme 5 gives the blue swatches of theme 1 but ribbon
    // theme 0.
    m_ribbonTheme = (nomorTema >= 0 && nomorTema <= 2) ? nomorTema : 0;
    switch (nomorTema) {
    case 0:
        m_input = QColor(130, 130, 130);
        m_transaksi = QColor(130, 130, 130);
        m_laporan = QColor(170, 170, 170);
        m_konfirmasi = QColor(180, 180, 180);
        m_registrasi = QColor(180, 180, 180);
        break;
    case 2:
        m_input = QColor(200, 200, 200);
        m_transaksi = QColor(180, 180, 180);
        m_laporan = QColor(220, 220, 220);
        m_konfirmasi = QColor(230, 230, 230);
        m_registrasi = QColor(220, 220, 220);
        break;
    default:
        m_input = QColor(200, 226, 255);
        m_transaksi = QColor(140, 170, 210);
        m_laporan = QColor(216, 229, 248);
        m_konfirmasi = QColor(200, 226, 255);
        m_registrasi = QColor(160, 200, 240);
        break;
    }
}

AaaaTheme& aaaaTheme()
{
    // Built once, on the first call, with NomorTema as it stands then; a later change of theme
    // reaches the palette only through load.
    static AaaaTheme palette(core::konstanta().NomorTema);
    return palette;
}

} // namespace session
