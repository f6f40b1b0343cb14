/*
 * Builds the account editor window from design coordinates in twips and keeps at most one editor
 * open through a self-clearing pointer. An edit loads the stored rights: rights with a box on
 * screen go into their check boxes, and all others into a hidden map. On save, the settings right
 * is checked again and the fields are gathered by isian, which starts from the hidden map so
 * unseen rights are written back unchanged. The entries go to tambahAkun or simpanAkunEdit, and
 * tanggapi turns each result into a message. After the first account is saved by a session with no
 * user name, that session is ended so its user logs in.
 */
#include "session/ui/FrmOperator.h"

#include "core/Koneksi.h"
#include "core/Pesan.h"
#include "platform/MessageBox.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/OwnedDialog.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowPlacement.h"
#include "session/AaaaTheme.h"
#include "session/Sesi.h"
#include "session/ui/HakSekarang.h"
#include "session/ui/Halaman.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace session::ui {

namespace {

using platform::MessageBox;
using platform::twRect;

// QPointer nulls itself when the editor is deleted, and WA_DeleteOnClose deletes it after closing,
// so instance never hands out a dangling pointer.
QPointer<FrmOperator> g_editor;

// The style hint lets Qt choose a sans-serif substitute where MS Sans Serif is not installed.
QFont fontMsSansSerif(qreal size)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(size);
    return f;
}

// Geometry is in twips as drawn in the design; besar picks between 9.75 and 8.25 point captions.
struct KotakTampak
{
    const char* nama;
    const char* caption;
    int left, top, width, height;
    bool besar; // captioned at 9.75 points
};

// The boxes on the visible part of the editor.
constexpr KotakTampak kKotakTampak[] = {
    {"Siswa", "Jendela Siswa", 240, 1800, 2520, 375, true},
    {"SiswaA", "Tambah", 600, 2160, 2145, 255, false},
    {"SiswaB", "Edit", 600, 2400, 2145, 255, false},
    {"SiswaC", "Hapus", 600, 2640, 2145, 255, false},
    {"KatalogSiswa", "Katalog Siswa", 240, 3000, 2520, 375, true},
    {"Password", "Rubah Password", 2880, 2040, 2520, 375, true},
    {"Kalkulator", "Kalkulator", 2880, 2520, 2520, 375, true},
    {"Pengaturan", "Jendela Pengaturan", 2880, 3000, 2520, 375, true},
};

} // namespace

FrmOperator::FrmOperator(Mode mode, const QString& namaTerpilih, QWidget* parent)
    : QWidget(parent), m_mode(mode), m_namaTerpilih(namaTerpilih)
{
    setObjectName(QStringLiteral("FrmOperator"));
    platform::setFixedFrame(this, Qt::Tool);
    // Closing deletes the editor once control returns to the event loop, which also clears
    // g_editor.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    // The design's size, kept for the inside so that the buttons and the lower line show whole.
    setFixedSize(platform::tw(5790), platform::tw(4740));
    setAutoFillBackground(true);
    setPalette(QPalette(aaaaTheme().PictureInput()));

    auto* frame2 = new QGroupBox(QStringLiteral("Data Operator"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    frame2->setGeometry(twRect(240, 240, 4215, 1455));
    // The selector names Frame2 so the border and background match only the group box and not the
    // labels and edits inside it. margin-top leaves room for the title that sits in the margin.
    frame2->setStyleSheet(QStringLiteral("QGroupBox#Frame2 { background-color: %1; border: 1px solid rgb(160,160,160); "
                                         "margin-top: 6px; }"
                                         "QGroupBox#Frame2::title { subcontrol-origin: margin; left: 6px; "
                                         "padding: 0 2px; }")
                              .arg(aaaaTheme().PictureRegistrasi().name()));

    auto label = [frame2](const char* name, const char* caption, int top) {
        auto* l = new QLabel(QString::fromUtf8(caption), frame2);
        l->setObjectName(QString::fromUtf8(name));
        l->setFont(fontMsSansSerif(12));
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->move(platform::tw(120), platform::tw(top));
        // Only the label's position comes from the design; its size follows the caption text.
        l->adjustSize();
        return l;
    };
    auto box = [frame2](const char* name, int top, int height, QLineEdit::EchoMode echo) {
        auto* e = new QLineEdit(frame2);
        e->setObjectName(QString::fromUtf8(name));
        e->setGeometry(twRect(1200, top, 2805, height));
        e->setEchoMode(echo);
        // The mask character set here is the one showEvent re-applies after polishing.
        e->setStyleSheet(QStringLiteral("QLineEdit { background: white; lineedit-password-character: 42; }"));
        return e;
    };
    label("Label1", "Nama", 240);
    // Only the name box gets the 12-point font; the password boxes keep the inherited one.
    m_txtNama = box("TxtNama", 240, 345, QLineEdit::Normal);
    m_txtNama->setFont(fontMsSansSerif(12));
    label("Label3", "Password", 720);
    m_txtPassword1 = box("TxtPassword1", 720, 255, QLineEdit::Password);
    label("Label4", "Password", 1080);
    m_txtPassword2 = box("TxtPassword2", 1080, 255, QLineEdit::Password);

    // Each visible box is keyed by its name in m_kotak, and these are the keys isiDariAkun and
    // isian match against the stored rights.
    for (const KotakTampak& k : kKotakTampak) {
        auto* c = new QCheckBox(QString::fromUtf8(k.caption), this);
        const QString nama = QString::fromUtf8(k.nama);
        c->setObjectName(nama);
        c->setGeometry(twRect(k.left, k.top, k.width, k.height));
        c->setAutoFillBackground(true);
        c->setPalette(QPalette(QColor(230, 245, 250)));
        QFont f = fontMsSansSerif(k.besar ? 9.75 : 8.25);
        // CmdSimpan_Click looks up this box by the name "Pengaturan" and dereferences it, so that
        // entry must stay in kKotakTampak.
        if (nama == QLatin1String("Pengaturan")) {
            f.setBold(true);
            QPalette pal = c->palette();
            pal.setColor(QPalette::WindowText, QColor(192, 0, 0));
            c->setPalette(pal);
        }
        c->setFont(f);
        m_kotak.insert(nama, c);
    }

    for (auto [name, top] : {std::pair{"Line1", 3960}, std::pair{"Line2", 4560}}) {
        auto* line = new QWidget(this);
        line->setObjectName(QString::fromUtf8(name));
        // Each line is two pixels high and spans from 240 to 5400 twips.
        line->setGeometry(platform::tw(240), platform::tw(top), platform::tw(5400 - 240), 2);
        line->setAutoFillBackground(true);
        line->setPalette(QPalette(Qt::red));
    }

    // Both save buttons share one rectangle and only the one for the mode is visible, so each mode
    // reaches its own click handler.
    auto* simpan = new platform::CandyButton(QStringLiteral("Simpan"), this);
    simpan->setObjectName(QStringLiteral("CmdSimpan"));
    simpan->setGeometry(twRect(240, 4080, 1095, 375));
    auto* simpanEdit = new platform::CandyButton(QStringLiteral("Simpan"), this);
    simpanEdit->setObjectName(QStringLiteral("CmdSimpanEdit"));
    simpanEdit->setGeometry(twRect(240, 4080, 1095, 375));
    auto* keluar = new platform::CandyButton(QStringLiteral("Keluar"), this);
    keluar->setObjectName(QStringLiteral("CmdKeluar"));
    keluar->setGeometry(twRect(4200, 4080, 1095, 375));
    simpan->setVisible(mode == Mode::Tambah);
    simpanEdit->setVisible(mode == Mode::Edit);

    connect(simpan, &QAbstractButton::clicked, this, &FrmOperator::CmdSimpan_Click);
    connect(simpanEdit, &QAbstractButton::clicked, this, &FrmOperator::CmdSimpanEdit_Click);
    connect(keluar, &QAbstractButton::clicked, this, &FrmOperator::CmdKeluar_Click);

    // The newest editor becomes the tracked one; buka has already closed any earlier open editor.
    g_editor = this;
}

void FrmOperator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Polishing under Frame2's own style sheet leaves the password boxes with the
    // base style's mask character; they take the sheet's "*" again once told.
    for (QLineEdit* e : {m_txtPassword1, m_txtPassword2}) {
        QEvent changed(QEvent::StyleChange);
        QCoreApplication::sendEvent(e, &changed);
    }
}

FrmOperator* FrmOperator::instance()
{
    // A closed editor lingers until its deletion; it is no longer the open one.
    return g_editor && g_editor->isVisible() ? g_editor.data() : nullptr;
}

FrmOperator* FrmOperator::buka(Mode mode, const QString& namaTerpilih, const std::optional<AkunTersimpan>& akun,
                               QWidget* owner)
{
    // Every opening starts from a fresh editor; closing the old one gives the owner back first.
    if (FrmOperator* lama = instance())
        lama->close();
    auto* editor = new FrmOperator(mode, namaTerpilih);
    // The editor is filled before it is shown; a Tambah opening passes no account, so every box
    // starts unchecked and both text fields empty.
    if (akun)
        editor->isiDariAkun(*akun);
    platform::centreOnScreen(editor);
    platform::showOwned(editor, owner);
    return editor;
}

void FrmOperator::isiDariAkun(const AkunTersimpan& akun)
{
    m_txtNama->setText(akun.nama);
    // Passwords are kept as hashes and never shown: both boxes stay empty.
    for (auto it = akun.kotak.cbegin(); it != akun.kotak.cend(); ++it) {
        // A key with a visible box sets that box. Any other key is kept in m_hakTersembunyi to be
        // written back as it was. A visible box missing from akun.kotak stays unchecked.
        if (QCheckBox* c = m_kotak.value(it.key()))
            c->setChecked(it.value());
        else
            m_hakTersembunyi.insert(it.key(), it.value());
    }
}

IsianAkun FrmOperator::isian() const
{
    IsianAkun i;
    i.nama = m_txtNama->text();
    i.password1 = m_txtPassword1->text();
    i.password2 = m_txtPassword2->text();
    // The hidden rights go in first and the visible boxes are inserted after, so for the same key
    // the box's state wins.
    i.kotak = m_hakTersembunyi;
    for (auto it = m_kotak.cbegin(); it != m_kotak.cend(); ++it)
        i.kotak.insert(it.key(), it.value()->isChecked());
    return i;
}

bool FrmOperator::masihBoleh()
{
    // Accounts are the settings right's: it may have been taken away since the
    // editor opened. Nothing is written then; the editor keeps what was typed,
    // and its save, for a try once the right is back.
    return periksaHak(QStringLiteral("Pengaturan"));
}

void FrmOperator::CmdSimpan_Click()
{
    if (!masihBoleh())
        return;
    QCheckBox* pengaturan = m_kotak.value(QStringLiteral("Pengaturan"));
    // When the rule demands it, the box is checked for the user and nothing is saved; pressing
    // Simpan again then goes ahead.
    if (periksaAkunPertama(*core::KoneksiDatabase(), pengaturan->isChecked()) ==
        AturanAkunPertama::HarusCentangPengaturan) {
        MessageBox::show(QStringLiteral("Anda harus mencentang Pengaturan untuk membuat usernama baru. Username yang "
                                        "anda buat pertama kali adalah username utama yang berwenang penuh terhadap "
                                        "akses program ini."),
                         QStringLiteral("Tamrivo"));
        pengaturan->setChecked(true);
        return;
    }
    TambahUserBaruFresh();
}

void FrmOperator::CmdSimpanEdit_Click()
{
    if (!masihBoleh())
        return;
    SimpanUserEdit();
}

void FrmOperator::CmdKeluar_Click()
{
    close();
}

void FrmOperator::TambahUserBaruFresh()
{
    tanggapi(tambahAkun(*core::KoneksiDatabase(), isian()));
}

void FrmOperator::SimpanUserEdit()
{
    // simpanAkunEdit fills namaLama, and the test below compares that name with the session's.
    QString namaLama;
    const IsianAkun baru = isian();
    const HasilSimpanAkun hasil = simpanAkunEdit(*core::KoneksiDatabase(), m_namaTerpilih, baru, &namaLama);
    // The session follows its own account's new name.
    if (hasil == HasilSimpanAkun::Tersimpan && !NamaUser().isEmpty() &&
        namaLama.compare(NamaUser(), Qt::CaseInsensitive) == 0)
        NamaUser() = baru.nama;
    tanggapi(hasil);
}

void FrmOperator::tanggapi(HasilSimpanAkun hasil)
{
    const bool tambah = m_mode == Mode::Tambah;
    // Every failure case returns with the editor open and its text kept; only Tersimpan reaches
    // the code after the switch. The NamaKosong and PasswordBeda messages differ between modes
    // only in padding.
    switch (hasil) {
    case HasilSimpanAkun::NamaKosong:
        MessageBox::show(tambah ? QStringLiteral("        Isikan nama operator      ")
                                : QStringLiteral("    Isikan nama operator   "));
        m_txtNama->setFocus();
        return;
    case HasilSimpanAkun::PasswordBeda:
        MessageBox::show(tambah ? QStringLiteral("    Password harus diketik 2 kali yang sama      ")
                                : QStringLiteral("   Password harus diketik 2 kali yang sama      "));
        return;
    case HasilSimpanAkun::NamaTerlaluPanjang:
        core::tampilkanIsianTerlaluPanjang();
        m_txtNama->setFocus();
        return;
    case HasilSimpanAkun::PasswordTerlaluPanjang:
        core::tampilkanIsianTerlaluPanjang();
        m_txtPassword1->setFocus();
        return;
    case HasilSimpanAkun::TanpaPengatur:
        MessageBox::show(pesanSimpanTanpaPengatur(), QString(), MessageBox::Warning);
        return;
    case HasilSimpanAkun::Sibuk:
        // Nothing was written; the editor keeps what was typed for another try.
        core::tampilkanDatabaseSibuk();
        return;
    case HasilSimpanAkun::Terputus:
        core::tampilkanKoneksiTerputus();
        return;
    case HasilSimpanAkun::Gagal:
        MessageBox::show(
            QStringLiteral("Nama operator yang sama sudah ada dalam daftar, coba dengan nama yang lain     "),
            QString(), MessageBox::Critical);
        return;
    case HasilSimpanAkun::Tersimpan:
        break;
    }
    // A session that no login opened held every right only while there was no
    // account; with the first one saved it holds none, and its user logs in.
    const bool akunPertama = tambah && NamaUser().isEmpty();
    MessageBox::show(akunPertama ? pesanAkunPertamaTersimpan()
                                 : QStringLiteral("     Data operator berhasil disimpan        "),
                     QString(), MessageBox::Information);
    emit tersimpan();
    close();
    if (akunPertama)
        if (JendelaUtama* utama = JendelaUtama::instance())
            utama->akhiriSesi(m_txtNama->text());
}

} // namespace session::ui
