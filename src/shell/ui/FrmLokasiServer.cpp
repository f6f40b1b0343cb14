/*
 * Builds and runs the server dialog. Frame1 holds four boxes for server, port, user and password;
 * to its right are a help panel and example hints, which the ? button reveals by widening the
 * window. tampilkan records the new dialog in a file-wide QPointer, which instance and
 * tutupYangTerbuka read. It then runs muat, which logs the session out and fills the boxes from
 * the core server values, and shows the dialog. Ok writes the boxes back to those values, connects
 * and saves them. Cancel or a title-bar close ends the program, and tutup clears the record and
 * sets m_bolehTutup before closing.
 */
#include "shell/ui/FrmLokasiServer.h"

#include "core/Pesan.h"
#include "core/ServerMySQL.h"
#include "core/Teks.h"
#include "platform/AppControl.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/OwnedDialog.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/ZnFrame.h"
#include "shell/ui/DialogLokasi.h"
#include "shell/ui/frmLogin.h"
#include "shell/ui/MulaiMySQL.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

namespace shell::ui {

namespace {

QPointer<FrmLokasiServer>& terbuka()
{
    // A QPointer turns null by itself when the dialog is deleted, so instance never hands back a
    // deleted dialog after WA_DeleteOnClose.
    static QPointer<FrmLokasiServer> dialog;
    return dialog;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top, const QColor& colour)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(colour.name()));
    // Labels are only placed here; callers size them with adjustSize or resize.
    l->move(platform::tw(left), platform::tw(top));
    return l;
}

QLineEdit* kotak(QWidget* parent, const char* name, const QRect& where)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(where);
    e->setFont(platform::designFont("Verdana", 12, false));
    // Every box gets a white ground and the same font, and the style also sets the character used
    // in Password echo mode; only the password box switches to that mode.
    e->setStyleSheet(QStringLiteral("QLineEdit { background: white; lineedit-password-character: 35; }"));
    return e;
}

platform::CandyButton* tombol(QWidget* parent, const char* name, const QString& caption, const QRect& where)
{
    auto* b = new platform::CandyButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(where);
    return b;
}

const QColor kLabelField(0, 0, 192);
const QColor kTeksBantuan(0, 0, 128);
const QColor kPetunjuk(192, 192, 255);
// The window width with the help panel shown, given in the same units as the other layout numbers
// passed to platform::tw.
constexpr int kLebarBantuan = 9195;

} // namespace

FrmLokasiServer::FrmLokasiServer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmLokasiServer"));
    platform::setFixedFrame(this, Qt::Tool);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Lokasi Server MySQL"));

    // The help panel and the hints lie to the right of Frame1; the dialog opens as wide as Frame1.
    m_picture1 = new QWidget(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setGeometry(platform::twRect(3840, 0, 5295, 1095));
    m_picture1->setAutoFillBackground(true);
    QLabel* label5 =
        label(m_picture1, "Label5",
              QStringLiteral("Software ini memerlukan server database MySQL yang bisa diinstal di komputer "
                             "ini sendiri atau dalam komputer jaringan yang dijadikan server"),
              120, 120, kTeksBantuan);
    label5->setWordWrap(true);
    label5->setFont(platform::designFont("MS Sans Serif", 7.5, false));
    label5->resize(platform::tw(5280), platform::tw(435));
    QLabel* label6 = label(m_picture1, "Label6",
                           QStringLiteral("Dalam komputer ini harus diinstal MySQL Connector/ODBC versi 5.1 yang bisa "
                                          "didownload dari http://dev.mysql.com/downloads/"),
                           120, 600, kTeksBantuan);
    label6->setWordWrap(true);
    label6->setFont(platform::designFont("MS Sans Serif", 7.5, false));
    label6->resize(platform::tw(4215), platform::tw(435));
    // The fonts here run wider than the design's: the help texts take the lines they need.
    label5->resize(m_picture1->width() - 2 * label5->x(), label5->height());
    // heightForWidth gives the height the wrapped text needs at that width; the larger of that and
    // the design height is kept, so the label only grows.
    label5->resize(label5->width(), std::max(label5->height(), label5->heightForWidth(label5->width())));
    // Label6 moves down only if Label5 has grown past its design top.
    label6->move(label6->x(), std::max(label6->y(), label5->geometry().bottom() + 1));
    label6->resize(label6->width(), std::max(label6->height(), label6->heightForWidth(label6->width())));
    // The panel grows to cover Label6 plus a small margin, and never shrinks below its design
    // height.
    m_picture1->resize(m_picture1->width(), std::max(m_picture1->height(), label6->geometry().bottom() + 3));

    const struct
    {
        const char* name;
        const char* text;
        int top;
    } petunjuk[] = {{"Label15", "Server, contoh: localhost", 1320},
                    {"Label16", "Port, contoh: 3306", 1800},
                    {"Label17", "User, contoh: root", 2280},
                    {"Label18", "Password, contoh: ", 2760}};
    // The hints are children of the dialog itself, placed at 4560, past Frame1's right edge at
    // 3855, so they are visible only while the window is widened.
    for (const auto& p : petunjuk)
        label(this, p.name, QString::fromLatin1(p.text), 4560, p.top, kPetunjuk)->adjustSize();

    m_frame1 = new platform::ZnFrame(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(platform::twRect(0, 0, 3855, 3615));

    const struct
    {
        const char* name;
        const char* text;
        int top;
    } field[] = {
        {"Label1", "Server", 720}, {"Label2", "Port", 1200}, {"Label3", "User", 1680}, {"Label4", "Password", 2160}};
    for (const auto& f : field) {
        QLabel* l = label(m_frame1, f.name, QString::fromLatin1(f.text), 240, f.top, kLabelField);
        l->setFont(platform::designFont("Verdana", 9.75, true));
        l->adjustSize();
    }
    m_txtServer = kotak(m_frame1, "TxtDatabaseServer", platform::twRect(1320, 720, 2055, 375));
    m_txtPort = kotak(m_frame1, "TxtDatabasePort", platform::twRect(1320, 1200, 1215, 375));
    m_txtUser = kotak(m_frame1, "TxtDatabaseUser", platform::twRect(1320, 1680, 2055, 375));
    m_txtPassword = kotak(m_frame1, "TxtDatabasePassword", platform::twRect(1320, 2160, 2055, 375));
    m_txtPassword->setEchoMode(QLineEdit::Password);

    auto* ok = tombol(m_frame1, "CmdOk", QStringLiteral("Ok"), platform::twRect(1320, 2760, 855, 375));
    auto* cancel = tombol(m_frame1, "CmdCancel", QStringLiteral("Cancel"), platform::twRect(2520, 2760, 855, 375));
    for (auto* b : {ok, cancel}) {
        b->setFont(platform::designFont("Tahoma", 9.75, true));
        b->setForeColor(kLabelField);
    }
    auto* bantuan = tombol(m_frame1, "CandyButton1", QStringLiteral("?"), platform::twRect(3480, 120, 255, 255));
    bantuan->setStyle(6);

    // The window starts exactly as large as Frame1, which lies above Picture1 and leaves the panel
    // and hints outside the window until CandyButton1 widens it.
    setFixedSize(m_frame1->width(), m_frame1->height());

    connect(ok, &QAbstractButton::clicked, this, &FrmLokasiServer::CmdOk_Click);
    connect(cancel, &QAbstractButton::clicked, this, &FrmLokasiServer::CmdCancel_Click);
    connect(bantuan, &QAbstractButton::clicked, this, &FrmLokasiServer::CandyButton1_Click);
}

FrmLokasiServer* FrmLokasiServer::tampilkan()
{
    auto* dialog = new FrmLokasiServer;
    // The record is set before muat, so it is already in place while muat closes the session's
    // windows.
    terbuka() = dialog;
    dialog->muat();
    platform::centreOnScreen(dialog);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

FrmLokasiServer* FrmLokasiServer::instance()
{
    return terbuka();
}

void FrmLokasiServer::tutupYangTerbuka()
{
    // With no dialog open, or once the open one is deleted, the QPointer reads null and nothing
    // happens.
    if (FrmLokasiServer* dialog = terbuka())
        dialog->tutup();
}

void FrmLokasiServer::muat()
{
    setAutoFillBackground(true);
    setPalette(QPalette(QColor(140, 170, 220)));
    // Choosing the server logs the user out.
    tutupJendelaSesi(this);
    // Picture1 gets a lighter blue than the dialog through its own palette; it fills its
    // background because autoFillBackground was set in the constructor.
    QPalette panel = m_picture1->palette();
    panel.setColor(QPalette::Window, QColor(200, 226, 255));
    m_picture1->setPalette(panel);
    TampilkanServer();
}

void FrmLokasiServer::TampilkanServer()
{
    // The boxes show what core holds at this moment, so a second opening shows the values stored
    // by the previous Ok.
    m_txtServer->setText(core::ServerMySQL());
    m_txtPort->setText(core::PortMySQL());
    m_txtUser->setText(core::UserMySQL());
    m_txtPassword->setText(core::PasswordMySQL());
}

void FrmLokasiServer::SimpanServer()
{
    // A failed store only shows a message; the values already written to core stay in use for this
    // run.
    if (!core::simpanPengaturanServer())
        core::tampilkanPengaturanGagalDisimpan();
}

void FrmLokasiServer::CmdOk_Click()
{
    // Server and port are trimmed of blanks, while user and password are kept exactly as typed,
    // spaces included.
    core::ServerMySQL() = core::trimBlanks(m_txtServer->text());
    core::PortMySQL() = core::trimBlanks(m_txtPort->text());
    core::UserMySQL() = m_txtUser->text();
    core::PasswordMySQL() = m_txtPassword->text();
    // Closes this dialog; it is deleted only once this click has finished.
    HubungkanServerMySQL();
    // The values typed are kept also when the server could not be reached.
    SimpanServer();
}

void FrmLokasiServer::CmdCancel_Click()
{
    // tutup first, so closeEvent sees an intended close and does not call exitNow a second time.
    tutup();
    platform::AppControl::exitNow();
}

void FrmLokasiServer::CandyButton1_Click()
{
    // This is a toggle. If the window is wider than Frame1, the help is showing and the window
    // shrinks back to Frame1's width. At Frame1's width it grows to tw(kLebarBantuan).
    const int lebar = width() != m_frame1->width() ? m_frame1->width() : platform::tw(kLebarBantuan);
    setFixedWidth(lebar);
}

void FrmLokasiServer::tutup()
{
    m_bolehTutup = true;
    // The record is cleared only when it points to this dialog, so a record of a newer dialog is
    // left alone.
    if (terbuka() == this)
        terbuka() = nullptr;
    close();
}

void FrmLokasiServer::closeEvent(QCloseEvent* event)
{
    // Every close is accepted, whether it came through tutup or from the title bar.
    event->accept();
    // Closed from its title bar: every other window was closed when it opened, so
    // the program would go on without a window. It ends, as with Cancel.
    if (!m_bolehTutup) {
        // Set before exitNow, so a further closeEvent while the program ends does not take this
        // branch again.
        m_bolehTutup = true;
        if (terbuka() == this)
            terbuka() = nullptr;
        platform::AppControl::exitNow();
    }
}

} // namespace shell::ui
