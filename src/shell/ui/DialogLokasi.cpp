#include "shell/ui/DialogLokasi.h"

#include "core/Konstanta.h"
#include "session/Sesi.h"
#include "shell/ui/frmLogin.h"
#include "shell/ui/FrmLokasiDatabase.h"
#include "shell/ui/FrmLokasiServer.h"
#include "shell/ui/FrmUtama.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace shell::ui {

QWidget* tampilkanDialogLokasi()
{
    if (core::pakaiServer())
        return FrmLokasiServer::tampilkan();
    return FrmLokasiDatabase::tampilkan();
}

void tutupJendelaSesi(QWidget* dialog)
{
    session::CegahTutupUtama() = 0;
    if (FrmUtama* utama = FrmUtama::instance())
        utama->close();
    // The login window may be hidden behind the main window: it goes as well.
    if (frmLogin* login = frmLogin::instance())
        login->close();

    // Windows that a window of the session opened without an owner outlive it:
    // the catalogue, its note editor and picker would still show the last
    // user's student, and would write to the register chosen next.
    QList<QPointer<QWidget>> sisa;
    const QWidgetList jendela = QApplication::topLevelWidgets();
    for (QWidget* w : jendela) {
        const Qt::WindowType jenis = w->windowType();
        if (w == dialog || !w->isVisible() || jenis == Qt::Popup || jenis == Qt::ToolTip)
            continue;
        sisa << w;
    }
    for (const QPointer<QWidget>& w : sisa) {
        if (!w)
            continue;
        w->close();
        // A window that keeps itself open is still taken out of the user's way.
        if (w && w->isVisible())
            w->hide();
    }
}

} // namespace shell::ui
