/*
 * Builds and runs the dialog that picks the database file. tampilkan creates the dialog and runs
 * muat, which paints it in the theme colour, logs the session out and fills the box with the
 * stored location; then it is shown modeless. Browse fills the box from a file dialog. Ok stores
 * the trimmed path in core::LokasiDatabase, tests the connection, opens the login window and saves
 * the location; Cancel exits. m_bolehTutup lets the dialog's own buttons close it, while a close
 * from the window manager ends the program instead.
 */
#include "shell/ui/FrmLokasiDatabase.h"

#include "core/Koneksi.h"
#include "core/Pesan.h"
#include "core/Teks.h"
#include "platform/AppControl.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/OwnedDialog.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/ZnFrame.h"
#include "session/AaaaTheme.h"
#include "shell/ui/DialogLokasi.h"
#include "shell/ui/frmLogin.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>

namespace shell::ui {

namespace {

// The file dialog keeps the last file chosen in this run.
QString& namaFileTerakhir()
{
    // A function-local static, so the name survives this dialog and later ones for the rest of the
    // run; it is empty until a file is first chosen.
    static QString name;
    return name;
}

QLabel* teks(QWidget* parent, const char* name, const QString& text, QRect where, bool wrap)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("background: transparent;"));
    l->setWordWrap(wrap);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A rectangle with a real size fixes the label's geometry. A zero size, as in QRect(x, y, 0,
    // 0), only places the label and lets adjustSize fit it to its text.
    if (where.size().isValid() && !where.size().isEmpty())
        l->setGeometry(where);
    else {
        l->move(where.topLeft());
        l->adjustSize();
    }
    return l;
}

} // namespace

FrmLokasiDatabase::FrmLokasiDatabase(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmLokasiDatabase"));
    // CloseBox::Hidden asks for a frame without a close box; closeEvent still handles a close that
    // arrives anyway.
    platform::setFixedFrame(this, Qt::Dialog, platform::CloseBox::Hidden);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Select Database Location"));
    setFixedSize(platform::tw(11205), platform::tw(3510));

    auto* frame = new platform::ZnFrame(this);
    frame->setObjectName(QStringLiteral("znFrames1"));
    // The frame is sized from rect() after setFixedSize, so it covers the whole window.
    frame->setGeometry(rect());

    teks(frame, "Label1", QStringLiteral("Database location"), QRect(platform::tw(120), platform::tw(120), 0, 0),
         false);
    m_txtLokasi = new QLineEdit(frame);
    m_txtLokasi->setObjectName(QStringLiteral("TxtLokasi"));
    m_txtLokasi->setGeometry(platform::twRect(120, 360, 9855, 360));

    auto* cari = new platform::CandyButton(QStringLiteral("Browse"), frame);
    cari->setObjectName(QStringLiteral("CmdCari"));
    cari->setGeometry(platform::twRect(10080, 360, 975, 345));

    m_txtPassword = new QLineEdit(frame);
    m_txtPassword->setObjectName(QStringLiteral("TxtPassword"));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    m_txtPassword->setFrame(false);
    m_txtPassword->setGeometry(platform::twRect(120, 720, 1455, 195));
    m_txtPassword->setText(platform::SettingsStore::value(platform::settings::passwordDatabaseMdb()));
    m_txtPassword->hide();

    auto* keluar = new platform::CandyButton(QStringLiteral("Cancel"), frame);
    keluar->setObjectName(QStringLiteral("CmdKeluar"));
    keluar->setGeometry(platform::twRect(7200, 960, 1215, 375));
    auto* ok = new platform::CandyButton(QStringLiteral("Ok"), frame);
    ok->setObjectName(QStringLiteral("CmdOK"));
    ok->setGeometry(platform::twRect(8760, 960, 1215, 375));

    QLabel* label2 = teks(
        frame, "Label2",
        QStringLiteral("Software ini menggunakan file database Access sebagai media penyimpanan datanya. File database "
                       "bisa berupa file database Access 2003 ke bawah dengan ekstensi *.mdb atau file database access "
                       "2007 ke atas dengan ekstensi *.accdb. Lokasi database bisa anda tentukan di dalam komputer ini "
                       "sendiri atau di drive atau folder di jaringan yang di sharing secara penuh (boleh baca dan "
                       "modifikasi)."),
        platform::twRect(120, 1920, 10695, 615), true);
    // Both explanatory texts use this smaller font, set after teks has already applied their
    // geometry.
    const QFont small = platform::designFont("Microsoft Sans Serif", 8.25);
    label2->setFont(small);

    auto* line = new QFrame(frame);
    line->setObjectName(QStringLiteral("Line1"));
    // The line is one pixel high and spans from 120 to 10920 in the layout's units, dividing the
    // Indonesian text from the English one.
    line->setGeometry(platform::tw(120), platform::tw(2640), platform::tw(10920 - 120), 1);
    line->setStyleSheet(QStringLiteral("background: rgb(128,128,255);"));

    QLabel* label3 = teks(
        frame, "Label3",
        QStringLiteral("This software uses the Access database file as a data storage medium. Database files can be a "
                       "file under the Access 2003 database with the extension *. Mdb database or file access 2007 to "
                       "the top with the extension *. Accdb. You can specify the database location within the computer "
                       "itself or on the drive or folder on the network in sharing in full (may read and modify)."),
        platform::twRect(120, 2760, 10695, 615), true);
    label3->setFont(small);

    connect(cari, &QAbstractButton::clicked, this, &FrmLokasiDatabase::CmdCari_Click);
    connect(keluar, &QAbstractButton::clicked, this, &FrmLokasiDatabase::CmdKeluar_Click);
    connect(ok, &QAbstractButton::clicked, this, &FrmLokasiDatabase::CmdOK_Click);
}

FrmLokasiDatabase* FrmLokasiDatabase::tampilkan(QWidget* owner)
{
    // The dialog has no parent and deletes itself on close, so the returned pointer is good only
    // until it closes.
    auto* dialog = new FrmLokasiDatabase;
    // muat runs before show, so the session's windows are already closed when the dialog appears.
    dialog->muat();
    platform::centreOnScreen(dialog);
    platform::keepAboveOwner(dialog, owner);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void FrmLokasiDatabase::muat()
{
    const QColor back = session::aaaaTheme().PictureTransaksi();
    setAutoFillBackground(true);
    setPalette(QPalette(back));
    // The frame paints its own colours, so the window palette alone would not reach it; it is
    // looked up by its object name.
    if (auto* frame = findChild<platform::ZnFrame*>(QStringLiteral("znFrames1"))) {
        frame->setBackColor(back);
        frame->setFillColor(back);
    }
    // Choosing a location logs the user out.
    tutupJendelaSesi(this);
    // BacaLokasiDatabase runs before LokasiDatabase is read, so the box shows the location it has
    // just loaded.
    core::BacaLokasiDatabase();
    m_txtLokasi->setText(core::LokasiDatabase());
}

void FrmLokasiDatabase::CmdCari_Click()
{
    platform::FileDialog::Request request;
    request.title = QStringLiteral("Lokasi File Database");
    request.folder = platform::ProgramFolder::path();
    request.filter = QStringLiteral("File Database Access 2000-2007  (*.mdb *.accdb)");
    request.initialName = namaFileTerakhir();
    const QString chosen = platform::FileDialog::choose(this, request);
    // A null result leaves the remembered name as it was. The box is still set from that name, so
    // the text typed in the box is replaced by the last file chosen in this run, or cleared if no
    // file was chosen yet.
    if (!chosen.isNull())
        namaFileTerakhir() = chosen;
    m_txtLokasi->setText(namaFileTerakhir());
}

void FrmLokasiDatabase::CmdKeluar_Click()
{
    // tutup sets m_bolehTutup first, so closeEvent accepts this close as one of the dialog's own.
    tutup();
    platform::AppControl::exitNow();
}

void FrmLokasiDatabase::CmdOK_Click()
{
    // Only a truly empty box is refused here; a box of blanks passes this check and is trimmed on
    // the next line.
    if (m_txtLokasi->text().isEmpty()) {
        platform::MessageBox::show(QStringLiteral("Please select the database location"));
        m_txtLokasi->setFocus();
        return;
    }
    core::LokasiDatabase() = core::trimBlanks(m_txtLokasi->text());
    // On failure TesKon has already reported the error and asked for a restart; the return keeps
    // this click from going further.
    if (!TesKon())
        return;
    // After a successful test the connection is opened for the session and the login window is
    // shown; only then does this dialog close.
    core::BukaKoneksi();
    shell::ui::frmLogin::tampilkanBaru();
    tutup();
    // A successful save needs no message; the next start will read the location just chosen.
    if (core::SimpanLokasiDatabase())
        return;
    // The user is told what the next start will do with database.ini as it is left.
    const QString berikutnya = core::lokasiMulaiBerikutnya();
    // An empty result brings the not-saved message. A result that differs from the location just
    // chosen brings the old-location message. A result equal to it shows nothing.
    if (berikutnya.isEmpty())
        core::tampilkanLokasiGagalDisimpan();
    else if (berikutnya != core::LokasiDatabase())
        core::tampilkanLokasiLamaDipakai();
}

bool FrmLokasiDatabase::TesKon()
{
    // The test is the same call that opens the connection, so success leaves the connection open.
    if (core::BukaKoneksi())
        return true;
    KoneksiGagalMulaiUlang();
    return false;
}

void FrmLokasiDatabase::tutup()
{
    // The flag must be set before close(), because closeEvent reads it to decide whether to
    // accept.
    m_bolehTutup = true;
    close();
}

void FrmLokasiDatabase::closeEvent(QCloseEvent* event)
{
    // The dialog has no close box, but a window manager may draw one all the
    // same (openbox does): closed from there it ends the program, as Cancel.
    // Closed otherwise, it closes only through its own buttons.
    if (!m_bolehTutup && event->spontaneous()) {
        // Set before exitNow, so any further close this window receives while the program ends is
        // accepted.
        m_bolehTutup = true;
        platform::AppControl::exitNow();
    }
    // After a window-manager close the flag is already true here, so that close is accepted. A
    // close from code that does not come through tutup is ignored, and the dialog stays open.
    if (m_bolehTutup)
        event->accept();
    else
        event->ignore();
}

void KoneksiGagalMulaiUlang()
{
    // The dialog only reports the failure; the restart below follows whatever the user clicks.
    platform::MessageBox::show(
        QStringLiteral("Lokasi database yang anda pilih tidak bisa diakses, koneksi gagal !         "),
        QStringLiteral("Koneksi Gagal"), platform::MessageBox::Warning, platform::MessageBox::Ok);
    // A new instance is started before this one exits, so the user is taken back to a fresh start
    // of the program.
    platform::AppControl::startNewInstance();
    platform::AppControl::exitNow();
}

} // namespace shell::ui
