/*
 * Asks whether to leave the program, in a fixed-size window measured in twips and centred on the
 * screen. "Ya" starts two helper programs minimised and then ends the application at once. "Tidak"
 * only closes the window, and every close passes through closeEvent, which gives the owner back
 * and brings the main window's home page forward. The window deletes itself when closed, so each
 * exit request from the main window builds a new one.
 */
#include "shell/ui/FrmUKeluar.h"

#include "platform/AppControl.h"
#include "platform/Launcher.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/OwnedDialog.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowPlacement.h"
#include "session/AaaaTheme.h"
#include "shell/ui/FrmUtama.h"

#include <QCloseEvent>
#include <QLabel>

namespace shell::ui {

FrmUKeluar::FrmUKeluar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmUKeluar"));
    platform::setFixedFrame(this);
    // Deleted on close, so a later exit request never finds an earlier confirmation still alive.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    setFixedSize(platform::tw(5655), platform::tw(1455));
    platform::centreOnScreen(this);
    setAutoFillBackground(true);
    setPalette(QPalette(session::aaaaTheme().PictureKonfirmasi()));

    auto* label = new QLabel(QStringLiteral("Keluar dari program ini ?"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setFont(platform::designFont("MS Sans Serif", 18));
    label->setStyleSheet(QStringLiteral("color: rgb(255,0,0); background: transparent;"));
    label->setGeometry(platform::twRect(480, 120, 6255, 495));

    auto* ya = new platform::CandyButton(QStringLiteral("Ya"), this);
    ya->setObjectName(QStringLiteral("CmdYa"));
    ya->setGeometry(platform::twRect(480, 840, 1815, 495));
    auto* tidak = new platform::CandyButton(QStringLiteral("Tidak"), this);
    tidak->setObjectName(QStringLiteral("CmDTidak"));
    tidak->setGeometry(platform::twRect(3360, 840, 1815, 495));
    for (platform::CandyButton* b : {ya, tidak}) {
        b->setStyle(5);
        b->setForeColor(Qt::black);
    }
    connect(ya, &QAbstractButton::clicked, this, &FrmUKeluar::CmdYa_Click);
    connect(tidak, &QAbstractButton::clicked, this, &FrmUKeluar::CmDTidak_Click);
}

void FrmUKeluar::CmdYa_Click()
{
    // The backup programs run on their own; missing ones are not reported.
    platform::Launcher::start(QStringLiteral("OstravelD.exe"), {}, platform::Launcher::Show::Minimized);
    platform::Launcher::start(QStringLiteral("OstravelE.exe"), {}, platform::Launcher::Show::Minimized);
    // Both starts are issued before this call, since the application ends here.
    platform::AppControl::exitNow();
}

void FrmUKeluar::CmDTidak_Click()
{
    // Goes through closeEvent, so "Tidak" has the same effect as closing the window any other way.
    close();
}

void FrmUKeluar::closeEvent(QCloseEvent* event)
{
    // The main window first, unless another dialog over it is still open: a
    // page comes to the front only in an enabled window.
    platform::releaseOwner(this);
    // With no main window loaded, only the owner is released.
    if (FrmUtama* utama = FrmUtama::instance())
        utama->tampilkanBeranda();
    event->accept();
}

} // namespace shell::ui
