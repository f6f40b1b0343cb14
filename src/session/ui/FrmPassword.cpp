/*
 * Builds the password page and its change form, and runs a password change for a named account.
 * muat applies the main window's background and colours, and opens the connection. aktif refills
 * the name list and focuses the old-password box. The Rubah button follows the psw right each time
 * PengamatHak reports a read. CekPasswordLamaApakahBenar checks that right again, calls
 * rubahPassword, and maps each result to a message. On success it clears the fields and returns to
 * the home page.
 */
#include "session/ui/FrmPassword.h"

#include "core/Koneksi.h"
#include "core/Pesan.h"
#include "platform/MessageBox.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/ZnFrame.h"
#include "session/AaaaTheme.h"
#include "session/GantiPassword.h"
#include "session/Sesi.h"
#include "session/ui/HakSekarang.h"
#include "session/ui/Halaman.h"
#include "session/ui/Tampilan.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace session::ui {

namespace {

using platform::MessageBox;
using platform::tw;
using platform::twRect;

void keBeranda()
{
    // Without a main window there is nowhere to return to, and nothing happens.
    if (JendelaUtama* utama = JendelaUtama::instance())
        utama->tampilkanBeranda();
}

} // namespace

FrmPassword::FrmPassword(QWidget* parent) : Halaman(parent)
{
    setWindowTitle(QString());
    m_latar = new platform::PictureBox(this);
    m_latar->setObjectName(QStringLiteral("Latar"));

    auto* label7 = new QLabel(QStringLiteral("PASSWORD"), this);
    label7->setObjectName(QStringLiteral("Label7"));
    // The page heading is placed at the top edge and sized to its text.
    label7->setFont(platform::designFont("Arial Black", 26.25, true));
    QPalette p7 = label7->palette();
    p7.setColor(QPalette::WindowText, QColor(0, 0, 192));
    label7->setPalette(p7);
    label7->move(tw(120), 0);
    label7->adjustSize();

    m_znFrames1 = new platform::ZnFrame(QStringLiteral("RUBAH PASSWORD"), this);
    m_znFrames1->setObjectName(QStringLiteral("znFrames1"));
    m_znFrames1->setGeometry(twRect(600, 1080, 6015, 3255));

    auto label = [this](const char* name, const char* caption, int top) {
        auto* l = new QLabel(QString::fromUtf8(caption), m_znFrames1);
        l->setObjectName(QString::fromUtf8(name));
        l->setFont(platform::designFont("MS Sans Serif", 9.75));
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
        l->setPalette(pal);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setGeometry(twRect(480, top, 1455, 375));
        // A wider stand-in font must not cut the caption short.
        l->resize(qMax(l->width(), l->sizeHint().width()), l->height());
    };
    auto password = [this](const char* name, int top) {
        auto* e = new QLineEdit(m_znFrames1);
        e->setObjectName(QString::fromUtf8(name));
        e->setGeometry(twRect(2040, top, 2895, 375));
        e->setFont(platform::designFont("MS Sans Serif", 18, true));
        e->setEchoMode(QLineEdit::Password);
        // The sheet sets the white background and the password mask character for each of the
        // three password boxes.
        e->setStyleSheet(QStringLiteral("QLineEdit { background: white; lineedit-password-character: 42; }"));
        return e;
    };

    label("Label4", "Nama", 720);
    m_txtNama = new QComboBox(m_znFrames1);
    m_txtNama->setObjectName(QStringLiteral("TxtNama"));
    // The box is editable with NoInsert, so a typed name is not added to the list; currentText,
    // typed or picked, is the account name passed to rubahPassword.
    m_txtNama->setEditable(true);
    m_txtNama->setInsertPolicy(QComboBox::NoInsert);
    m_txtNama->setFont(platform::designFont("Verdana", 9.75));
    m_txtNama->setGeometry(twRect(2040, 600, 2895, 360));
    label("Label1", "Password Lama", 1200);
    m_txtPasswordLama = password("TxtPasswordLama", 1200);
    label("Label2", "Password Baru", 1680);
    m_txtPasswordBaru1 = password("TxtPasswordBaru1", 1680);
    label("Label3", "Password Baru", 2160);
    m_txtPasswordBaru2 = password("TxtPasswordBaru2", 2160);

    auto* rubah = new platform::CandyButton(QStringLiteral("Rubah"), m_znFrames1);
    rubah->setObjectName(QStringLiteral("CmdRubah"));
    rubah->setGeometry(twRect(2040, 2640, 1095, 375));
    auto* batal = new platform::CandyButton(QStringLiteral("Batal"), m_znFrames1);
    batal->setObjectName(QStringLiteral("CmdBatal"));
    batal->setGeometry(twRect(3840, 2640, 1095, 375));
    // Keluar belongs to the page rather than the frame; only its size is set here, and resizeEvent
    // places it.
    m_cmdKeluar = new platform::CandyButton(QStringLiteral("Keluar"), this);
    m_cmdKeluar->setObjectName(QStringLiteral("CmdKeluar"));
    m_cmdKeluar->resize(tw(1095), tw(375));

    connect(rubah, &QAbstractButton::clicked, this, &FrmPassword::CekPasswordLamaApakahBenar);
    // The change is the password right's, as every read of the rights finds it.
    connect(&PengamatHak::instance(), &PengamatHak::dibaca, rubah, [this, rubah](const HakSekarang& hak) {
        tampilkanPerintah(rubah, hak.punya(QStringLiteral("psw")), m_txtPasswordLama);
    });
    connect(batal, &QAbstractButton::clicked, this, &FrmPassword::CmdBatal_Click);
    connect(m_cmdKeluar, &QAbstractButton::clicked, this, &FrmPassword::CmdKeluar_Click);
}

void FrmPassword::muat()
{
    QColor back = aaaaTheme().PictureTransaksi();
    // Without a main window the theme's colour is used and no picture is loaded.
    if (JendelaUtama* utama = JendelaUtama::instance()) {
        m_latar->setPicture(utama->ribbon()->LoadBackground());
        back = utama->ribbon()->BackColor();
    }
    m_latar->setBackColor(back);
    m_znFrames1->setBackColor(back);
    m_znFrames1->setFillColor(back);
    core::BukaKoneksi();
    // Only the edit text is set here; the list itself is filled by TampilkanUserName when the page
    // becomes active.
    m_txtNama->setEditText(NamaUser());
}

void FrmPassword::aktif()
{
    m_txtPasswordLama->setFocus();
    TampilkanUserName();
}

void FrmPassword::TampilkanUserName()
{
    // clear() also empties the edit text, so NamaUser is restored after the list is refilled.
    m_txtNama->clear();
    // A failed read gives an empty list, since bacaDaftarUser clears it, and the box then holds
    // only the session's name.
    m_txtNama->addItems(bacaDaftarUser(*core::KoneksiDatabase()).nama);
    m_txtNama->setEditText(NamaUser());
}

void FrmPassword::CekPasswordLamaApakahBenar()
{
    // The right may have been taken away since the page opened; nothing is stored then.
    if (!periksaHak(QStringLiteral("psw")))
        return;
    // Checking the old password and hashing the new one take a second or so.
    platform::WaitCursor tunggu;
    const HasilRubahPassword hasil =
        rubahPassword(*core::KoneksiDatabase(), m_txtNama->currentText(), m_txtPasswordLama->text(),
                      m_txtPasswordBaru1->text(), m_txtPasswordBaru2->text());
    // The wait cursor is ended before any message box, so the user is not shown a busy cursor
    // while reading it.
    tunggu.done();
    // Every failure leaves the typed passwords in place for another try; only LamaSalah and
    // BaruTerlaluPanjang move the focus.
    switch (hasil) {
    case HasilRubahPassword::LamaSalah:
        MessageBox::show(QStringLiteral(" Password Lama Salah !!!          "), QStringLiteral("GAGAL"),
                         MessageBox::Warning);
        m_txtPasswordLama->setFocus();
        return;
    case HasilRubahPassword::BaruBeda:
        MessageBox::show(QStringLiteral("     Password baru harus diketik dua kali yang sama      "));
        return;
    case HasilRubahPassword::BaruTerlaluPanjang:
        core::tampilkanIsianTerlaluPanjang();
        m_txtPasswordBaru1->setFocus();
        return;
    case HasilRubahPassword::Gagal:
        MessageBox::show(QStringLiteral("Eksekusi tidak dapat dijalankan.."));
        return;
    case HasilRubahPassword::Berhasil:
        break;
    }
    MessageBox::show(QStringLiteral("  Password berhasil dirubah          "), QString(), MessageBox::Information);
    // The boxes are cleared so that a later return to the page shows no password.
    m_txtPasswordLama->clear();
    m_txtPasswordBaru1->clear();
    m_txtPasswordBaru2->clear();
    keBeranda();
}

void FrmPassword::CmdBatal_Click()
{
    keBeranda();
}

void FrmPassword::CmdKeluar_Click()
{
    keluarKeBeranda();
}

void FrmPassword::resizeEvent(QResizeEvent* event)
{
    Halaman::resizeEvent(event);
    // The background covers the whole page and is lowered beneath every other child.
    m_latar->setGeometry(rect());
    m_latar->lower();
    // Keluar keeps a fixed distance from the bottom-right corner: 1600 twips from the right edge
    // and 1000 from the bottom.
    m_cmdKeluar->move(width() - tw(1600), height() - tw(1000));
}

} // namespace session::ui
