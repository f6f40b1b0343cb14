/*
 * Builds the login window, fills its name list from the database and checks the name and password
 * typed. tampilkanBaru is the entry point: it replaces any earlier login window and records the
 * new one in g_login. Through muat it reads the accounts, which leads to one of three outcomes:
 * the main window opens at once when there are no accounts, the location dialog opens when the
 * list cannot be read, or this window is shown. A successful check, from the Login button or Enter
 * in the password field, stores the user name, shows the main window and closes this one. "Batal"
 * ends the application.
 */
#include "shell/ui/frmLogin.h"

#include "core/Koneksi.h"
#include "core/Konstanta.h"
#include "core/ModFungsi.h"
#include "core/Tabel.h"
#include "platform/AppControl.h"
#include "platform/MessageBox.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowPlacement.h"
#include "session/Sesi.h"
#include "shell/ui/DialogLokasi.h"
#include "shell/ui/FrmUtama.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace shell::ui {

namespace {

// The window tampilkanBaru registered last. QPointer turns it null once that widget is destroyed.
QPointer<frmLogin> g_login;

// The border and pressed colours are c darkened by factor 130, which divides the brightness by
// 1.3. For example, a value of 255 becomes about 196.
QString warnaTombol(const QColor& c)
{
    return QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; border-radius: 3px; }"
                          "QPushButton:pressed { background-color: %2; }")
        .arg(c.name(), c.darker(130).name());
}

} // namespace

// Builds widgets only and needs no database. Reading the accounts waits until tampilkanBaru calls
// muat.
frmLogin::frmLogin(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Login User"));
    setFixedSize(platform::tw(6870), platform::tw(2685));
    setAutoFillBackground(true);
    setPalette(QPalette(QColor(192, 255, 192)));

    m_frame1 = new platform::PictureBox(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setBackColor(QColor(255, 128, 0));
    m_frame1->setGeometry(platform::twRect(120, 120, 6615, 2415));

    m_picture1 = new platform::PictureBox(m_frame1);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setBackColor(QColor(0, 192, 0));
    m_picture1->setGeometry(platform::twRect(120, 120, 6405, 2175));

    m_picture2 = new platform::PictureBox(m_picture1);
    m_picture2->setObjectName(QStringLiteral("Picture2"));
    m_picture2->setBackColor(QColor(192, 255, 192));
    m_picture2->setGeometry(platform::twRect(0, 240, 6375, 1335));

    auto label = [this](const char* name, const char* text, QRect where) {
        auto* l = new QLabel(QString::fromUtf8(text), m_picture2);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(platform::designFont("MS Sans Serif", 9.75, true));
        l->setStyleSheet(QStringLiteral("color: rgb(0,0,128); background: transparent;"));
        l->setGeometry(where);
    };
    label("Label2", "User Name", platform::twRect(480, 240, 1335, 375));
    label("Label3", "Password", platform::twRect(480, 720, 1215, 375));

    m_txtNama = new QComboBox(m_picture2);
    m_txtNama->setObjectName(QStringLiteral("TxtNama"));
    m_txtNama->setEditable(true);
    // A typed name is never added to the list, but currentText still returns it.
    m_txtNama->setInsertPolicy(QComboBox::NoInsert);
    m_txtNama->setFont(platform::designFont("MS Sans Serif", 12, true));
    m_txtNama->setGeometry(platform::twRect(1920, 120, 2775, 420));

    m_txtPassword = new QLineEdit(m_picture2);
    m_txtPassword->setObjectName(QStringLiteral("TxtPassword"));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    m_txtPassword->setFont(platform::designFont("MS Sans Serif", 13.5));
    m_txtPassword->setStyleSheet(QStringLiteral("QLineEdit { background: white; lineedit-password-character: 42; }"));
    m_txtPassword->setGeometry(platform::twRect(1920, 720, 2775, 400));
    // Lets eventFilter treat Enter in the password field as a click on Login.
    m_txtPassword->installEventFilter(this);

    m_cmdLogin = new QPushButton(QStringLiteral("Login"), m_picture1);
    m_cmdLogin->setObjectName(QStringLiteral("CmdLogin"));
    m_cmdBatal = new QPushButton(QStringLiteral("Batal"), m_picture1);
    m_cmdBatal->setObjectName(QStringLiteral("CmdBatal"));
    for (QPushButton* b : {m_cmdLogin, m_cmdBatal}) {
        b->setFont(platform::designFont("MS Sans Serif", 9.75));
        // With no auto-default button, the event filter is the only path by which Enter submits.
        b->setAutoDefault(false);
        b->setStyleSheet(warnaTombol(QColor(128, 255, 128)));
    }
    m_cmdLogin->setGeometry(platform::twRect(1920, 1680, 1215, 375));
    m_cmdBatal->setGeometry(platform::twRect(3360, 1680, 1215, 375));

    connect(m_cmdLogin, &QPushButton::clicked, this, &frmLogin::CekNamaDanPassword);
    // Ends the whole application, not only this window.
    connect(m_cmdBatal, &QPushButton::clicked, this, [] { platform::AppControl::exitNow(); });
    connect(m_txtNama, &QComboBox::activated, this, [this] { m_txtPassword->setFocus(); });

    // The skin needs no database: it is laid on while the window is built, which
    // at start-up is while the database key is being derived.
    AturSKIN();
}

// Clears g_login only when it still points here, so deleting an older window leaves a newer
// registration in place.
frmLogin::~frmLogin()
{
    if (g_login == this)
        g_login = nullptr;
}

frmLogin* frmLogin::instance()
{
    return g_login;
}

// m_namaAwal is set before muat because TampilkanUserName reads it. The return is nullptr in both
// cases where the window is not shown.
frmLogin* frmLogin::tampilkanBaru(frmLogin* dibuat, const QString& nama)
{
    if (g_login) {
        // The old window deletes itself on close, and it is unregistered before the new one takes
        // its place.
        g_login->close();
        g_login = nullptr;
    }
    // A window built ahead of time, as at start-up, is used as it is.
    auto* login = dibuat ? dibuat : new frmLogin;
    g_login = login;
    login->m_namaAwal = nama;
    login->muat();
    // g_login is still set here, and QPointer clears it when the closed window is deleted.
    if (login->m_tanpaLogin) {
        // No accounts: the main window has taken over; this window is not needed.
        login->close();
        return nullptr;
    }
    if (login->m_daftarGagal) {
        // An account list that cannot be read is a failed start: nobody gets in
        // without logging in, so the location dialog takes over.
        login->close();
        shell::ui::tampilkanDialogLokasi();
        return nullptr;
    }
    platform::centreOnScreen(login);
    login->show();
    login->raise();
    login->activateWindow();
    // The name is already chosen, so focus goes to the password.
    login->m_txtPassword->setFocus();
    return login;
}

// The connection opens before the user list is read. Table and column creation follow the read, so
// when there are no accounts the main window is shown before these two steps.
void frmLogin::muat()
{
    core::CekRegionalSetting();
    core::BukaKoneksi();
    TampilkanUserName();
    core::BuatTabel();
    core::TambahKolom();
}

void frmLogin::AturSKIN()
{
    // The ribbon of the theme in use lends its colour and picture. It is never shown and
    // neither depends on its layout, so it is not laid out: that was some 7% of the window's making.
    platform::Ribbon donor;
    // The theme number must already be set in the constants, as IsiVariabelGlobal does at
    // start-up.
    donor.setTheme(core::konstanta().NomorTema);
    const QColor back = donor.BackColor();
    const QPixmap picture = donor.LoadBackground();

    QPalette pal = palette();
    pal.setColor(QPalette::Window, back);
    setPalette(pal);
    m_picture1->setBackColor(back);
    m_picture2->setBackColor(back);
    m_picture2->setPicture(picture);
    // Replaces the fixed green the constructor gave the buttons with the theme colour.
    for (QPushButton* b : {m_cmdLogin, m_cmdBatal})
        b->setStyleSheet(warnaTombol(back));
}

void frmLogin::TampilkanUserName()
{
    const session::DaftarUser daftar = session::bacaDaftarUser(*core::KoneksiDatabase());
    // A failed read counts as a failure unless the result reports that no accounts exist.
    if (!daftar.terbaca && !daftar.tanpaAkun()) {
        m_daftarGagal = true;
        return;
    }
    // With no names, no login is needed: the user name is cleared and the main window opens.
    if (daftar.nama.isEmpty()) {
        session::NamaUser().clear();
        m_tanpaLogin = true;
        hide();
        FrmUtama::tampilkan();
        return;
    }
    m_txtNama->addItems(daftar.nama);
    // Preselects the last name. With the list a, b, c, index 2 gives c.
    m_txtNama->setCurrentIndex(m_txtNama->count() - 1);
    if (!m_namaAwal.isEmpty()) {
        // Needs an exact, case-sensitive match. A name that is not in the list is placed in the
        // edit text instead.
        const int i = m_txtNama->findText(m_namaAwal, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (i >= 0)
            m_txtNama->setCurrentIndex(i);
        else
            m_txtNama->setEditText(m_namaAwal);
    }
}

void frmLogin::CekNamaDanPassword()
{
    const session::HasilLogin hasil =
        session::cekNamaDanPassword(*core::KoneksiDatabase(), m_txtNama->currentText(), m_txtPassword->text());
    switch (hasil.status) {
    case session::HasilLogin::NamaKosong:
        platform::MessageBox::show(QStringLiteral("        Isikan Username Anda         "));
        return;
    case session::HasilLogin::Salah:
        platform::MessageBox::show(QStringLiteral("         Kombinasi Nama dan Password Salah        "));
        m_txtPassword->setFocus();
        return;
    case session::HasilLogin::Benar:
        // Stores the name returned in hasil, not the text typed.
        session::NamaUser() = hasil.namaTersimpan;
        // The main window is shown before this window closes.
        FrmUtama::tampilkan();
        close();
        return;
    }
}

bool frmLogin::eventFilter(QObject* watched, QEvent* event)
{
    // Only Return and Enter in the password field are handled. They are consumed, so the field
    // never receives them.
    if (watched == m_txtPassword && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            CekNamaDanPassword();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmLogin::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Each time the window is activated, focus returns to the password field.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_txtPassword->setFocus();
}

} // namespace shell::ui
