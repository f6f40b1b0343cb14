/*
 * Keeps the one registered main window and sends a page's exit, its colours, the opening of other
 * windows and its dialogs' owner through it. Each helper looks at instance() first, and with no
 * main window it falls back or does nothing.
 */
#include "session/ui/Halaman.h"

#include "platform/ui/PictureBox.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Ribbon.h"
#include "session/AaaaTheme.h"

namespace session::ui {

// A QPointer, so instance() gives nullptr once the registered main window is destroyed, not a
// dangling pointer.
QPointer<JendelaUtama> JendelaUtama::s_utama;

JendelaUtama* JendelaUtama::instance()
{
    return s_utama;
}

void JendelaUtama::daftarkan(JendelaUtama* utama)
{
    s_utama = utama;
}

void Halaman::keluarKeBeranda()
{
    if (JendelaUtama* utama = JendelaUtama::instance()) {
        utama->tampilkanBeranda();
        utama->tutupHalaman(this);
    }
}

void ambilWarnaHalaman(QWidget* window, platform::PictureBox* latar)
{
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, aaaaTheme().PictureTransaksi());
    // Without a main window the theme's page colour stays, and the background box keeps its
    // picture.
    if (JendelaUtama* utama = JendelaUtama::instance()) {
        latar->setPicture(platform::windowBackground(utama->ribbon()->LoadBackground()),
                          platform::PictureBox::Fit::Stretch);
        pal.setColor(QPalette::Window, utama->ribbon()->BackColor());
    }
    window->setPalette(pal);
    latar->setBackColor(pal.color(QPalette::Window));
}

QWidget* bukaJendela(const QString& nama, const QString& argumen, QWidget* pemilik)
{
    JendelaUtama* utama = JendelaUtama::instance();
    return utama ? utama->buka(nama, argumen, pemilik) : nullptr;
}

QWidget* pemilikDialog(QWidget* page)
{
    if (JendelaUtama* utama = JendelaUtama::instance())
        return utama;
    return page ? page->window() : nullptr;
}

} // namespace session::ui
