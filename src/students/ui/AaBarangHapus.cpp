/*
 * Shows a fixed-size confirmation window with labels for barcode, name and category and two
 * buttons, HAPUS and BATAL, placed in pixels from twip rectangles. buka centres it on the screen
 * and shows it. Closing it by any route re-enables the main window when one exists.
 */
#include "students/ui/AaBarangHapus.h"

#include "platform/ui/CandyButton.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/OwnedDialog.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowPlacement.h"
#include "session/ui/Halaman.h"

#include <QCloseEvent>
#include <QLabel>

namespace students::ui {

namespace {

using platform::twRect;

QLabel* label(QWidget* parent, const char* name, const char* text, const QRect& geometry, const QFont& font)
{
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    l->setFont(font);
    // Blue text on a transparent background, so the window's own background colour shows behind
    // each label.
    l->setStyleSheet(QStringLiteral("color: rgb(0,0,255); background: transparent;"));
    return l;
}

platform::CandyButton* tombol(QWidget* parent, const char* name, const char* caption, const QRect& geometry,
                              const QColor& bright)
{
    auto* b = new platform::CandyButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Unlike the editors' buttons, these receive their rectangle already in pixels, from twRect at
    // the call site.
    b->setGeometry(geometry);
    b->setFont(platform::designFont("Tahoma", 9));
    b->setStyle(7);
    b->setColorBright(bright);
    return b;
}

} // namespace

AaBarangHapus::AaBarangHapus(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AaBarangHapus"));
    platform::setFixedFrame(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Konfirmasi"));
    setFixedSize(platform::tw(6270), platform::tw(1950));
    setAutoFillBackground(true);
    setPalette(QPalette(QColor(255, 192, 192)));

    const QFont f12 = platform::designFont("MS Sans Serif", 12);
    label(this, "Label1", "Barcode", twRect(360, 120, 1215, 375), f12);
    label(this, "Label2", "Nama", twRect(360, 480, 1335, 375), f12);
    label(this, "Label4", "Kategori", twRect(360, 840, 1215, 375), f12);
    // Nothing fills the three values.
    label(this, "TxtKode", "-", twRect(1560, 120, 5055, 375), platform::designFont("MS Sans Serif", 13.5));
    label(this, "TxtNama", "-", twRect(1560, 480, 5055, 375), platform::designFont("MS Sans Serif", 12, true));
    label(this, "TxtKategori", "-", twRect(1560, 840, 5055, 375), platform::designFont("MS Sans Serif", 12, true));

    auto* hapus = tombol(this, "CmdHapus", "HAPUS", twRect(1560, 1320, 1335, 495), QColor(255, 192, 192));
    auto* batal = tombol(this, "CmdBatal", "BATAL", twRect(3600, 1320, 1335, 495), QColor(176, 237, 255));
    // Neither button touches any data.
    connect(hapus, &QAbstractButton::clicked, this, &QWidget::close);
    connect(batal, &QAbstractButton::clicked, this, &QWidget::close);
}

AaBarangHapus* AaBarangHapus::buka()
{
    // No parent, so it opens as a top-level window of its own and deletes itself on close.
    auto* w = new AaBarangHapus;
    platform::centreOnScreen(w);
    w->show();
    return w;
}

void AaBarangHapus::closeEvent(QCloseEvent* event)
{
    // The main window is looked up on each close; when instance() gives nothing, only the base
    // close handling runs, and QWidget::closeEvent accepts the event after the main window is
    // re-enabled.
    if (session::ui::JendelaUtama* utama = session::ui::JendelaUtama::instance())
        utama->setEnabled(true);
    QWidget::closeEvent(event);
}

} // namespace students::ui
