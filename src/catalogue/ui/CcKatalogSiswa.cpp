/*
 * Builds and runs the student catalogue window. A number in the NIS box, whether typed or written
 * there by the picker, is looked up on every change. The window then shows that student's profile
 * list or notes list, with the commands for the view on screen. One window lives at a time,
 * reached through g_katalog, and muat must run once after construction. Which view is shown is
 * held only in which controls are visible, so every switch ends with terapkanHak, which reads that
 * visibility together with m_tanpaHak. Each write, delete, print and export checks the right
 * through periksaHak when it is asked for.
 */
#include "catalogue/ui/CcKatalogSiswa.h"

#include "catalogue/Catatan.h"
#include "catalogue/CetakKatalog.h"
#include "catalogue/EksporKatalog.h"
#include "catalogue/ModelDaftar.h"
#include "catalogue/ProfilSiswa.h"
#include "catalogue/ui/CcKatalogSiswaCari.h"
#include "catalogue/ui/CcKatalogSiswaCatatan.h"
#include "catalogue/ui/DaftarView.h"
#include "core/Koneksi.h"
#include "platform/MessageBox.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/DesignLabel.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/OwnedDialog.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "session/ui/HakSekarang.h"
#include "session/ui/Halaman.h"
#include "session/ui/Tampilan.h"
#include "settings/Pengaturan.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPointer>

namespace catalogue::ui {

namespace {

// The name of the right that every write, delete, print and export in this file checks, and whose
// presence at each read sets m_tanpaHak.
const QString kHakKatalog = QStringLiteral("KatalogSiswa");

using platform::tw;
using platform::twRect;

// The single open catalogue. Being a QPointer, it turns null by itself once the window is deleted,
// so the next tampilkan builds and loads a fresh window.
QPointer<CcKatalogSiswa> g_katalog;

const QColor kBiruTua(0, 0, 192);
const QColor kBiru(0, 0, 255);
// Light blue shared by the window, the background picture, the NISN box and the name label, so the
// read-only fields match the background.
const QColor kLatarIsian(200, 226, 255);

// Makes one bold Arial entry box with the given base colour and black text; the geometry it
// receives is already converted from twips.
QLineEdit* kotak(QWidget* parent, const char* name, const QRect& geometry, const QColor& back)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(geometry);
    e->setFont(platform::designFont("Arial", 15.75, true));
    e->setTextMargins(2, 0, 2, 0);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Text, Qt::black);
    e->setPalette(p);
    return e;
}

// The title strip: light on the left, fading into the background on the right.
QPixmap gambarJudul()
{
    // A 512 by 25 strip whose white alpha falls from 210 at the left edge to 120 at 55% (about x
    // 282) and to 0 at the right, with a faint dark blue 2-pixel line along the bottom; the
    // PictureBox stretches it to its own size.
    QPixmap strip(512, 25);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    QLinearGradient g(0, 0, strip.width(), 0);
    g.setColorAt(0.0, QColor(255, 255, 255, 210));
    g.setColorAt(0.55, QColor(255, 255, 255, 120));
    g.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(strip.rect(), g);
    p.fillRect(QRect(0, strip.height() - 2, strip.width(), 2), QColor(0, 0, 192, 60));
    return strip;
}

} // namespace

CcKatalogSiswa::CcKatalogSiswa(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CcKatalogSiswa"));
    // Closing deletes the window, which is how g_katalog comes back to null and tampilkan comes to
    // build a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("KATALOG DATA SISWA"));
    setWindowIcon(platform::mainImage(34));
    // Where it stands when the user restores it from maximised.
    setGeometry(twRect(60, 450, 15990, 7305));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kLatarIsian);
    setPalette(pal);

    m_imageBack = new platform::PictureBox(this);
    m_imageBack->setObjectName(QStringLiteral("ImageBack"));
    m_imageBack->setBackColor(kLatarIsian);
    // This is only the starting size; resizeEvent stretches the background picture to the whole
    // window.
    m_imageBack->setGeometry(twRect(0, 0, 15735, 4455));
    m_imageBackJudul = new platform::PictureBox(this);
    m_imageBackJudul->setObjectName(QStringLiteral("ImageBackJudul"));
    m_imageBackJudul->setBackColor(Qt::transparent);
    m_imageBackJudul->setPicture(gambarJudul(), platform::PictureBox::Fit::Stretch);
    // Its left edge sits 120 twips outside the window; resizeEvent keeps its height and widens it
    // with the window.
    m_imageBackJudul->setGeometry(twRect(-120, 120, 15735, 375));

    platform::designLabel(this, QStringLiteral("Label1"), QStringLiteral("KATALOG DATA SISWA"), 480, 0,
                          platform::designFont("Arial Black", 18, true), kBiruTua);
    const QFont labelFont = platform::designFont("Arial", 14.25);
    platform::designLabel(this, QStringLiteral("Label2"), QStringLiteral("NIS"), 480, 720, labelFont, kBiruTua);
    platform::designLabel(this, QStringLiteral("Label3"), QStringLiteral("NISN"), 480, 1200, labelFont, kBiruTua);
    platform::designLabel(this, QStringLiteral("Label5"), QStringLiteral("NAMA"), 480, 1680, labelFont, kBiruTua);

    m_txtNIS = kotak(this, "TxtNIS", twRect(1440, 720, 3975, 390), Qt::white);
    m_txtNISN = kotak(this, "TxtNISN", twRect(1440, 1200, 3975, 390), kLatarIsian);
    // NISN is written only by the lookup and the picker. It takes the focus by a click but not by
    // Tab.
    m_txtNISN->setReadOnly(true);
    m_txtNISN->setFocusPolicy(Qt::ClickFocus);

    // The name is a label, not a box, so only LakukanPencarianNIS sets it; nama(), the note editor
    // and the prints read it back.
    m_txtNama = new QLabel(this);
    m_txtNama->setObjectName(QStringLiteral("TxtNama"));
    m_txtNama->setTextFormat(Qt::PlainText);
    m_txtNama->setFont(platform::designFont("MS Sans Serif", 13.5));
    m_txtNama->setFrameShape(QFrame::Box);
    m_txtNama->setIndent(2);
    m_txtNama->setAutoFillBackground(true);
    QPalette nama = m_txtNama->palette();
    nama.setColor(QPalette::Window, kLatarIsian);
    nama.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
    m_txtNama->setPalette(nama);
    m_txtNama->setGeometry(twRect(1440, 1680, 3975, 375));

    // Four header lines, each showing "-" until MenampilkanHeaderFooter finds a stored value for
    // it; only the fourth is not bold.
    const struct
    {
        const char* name;
        int left;
        int top;
        qreal size;
        bool bold;
    } headers[] = {{"TxtHeader01", 7200, 600, 21.75, true},
                   {"TxtHeader02", 7200, 1080, 15.75, true},
                   {"TxtHeader03", 7200, 1440, 15.75, true},
                   {"TxtHeader04", 7215, 1800, 14.25, false}};
    for (int i = 0; i < 4; ++i) {
        const auto& h = headers[i];
        m_txtHeader[i] = platform::designLabel(this, QString::fromLatin1(h.name), QStringLiteral("-"), h.left, h.top,
                                               platform::designFont("Arial", h.size, h.bold), kBiru);
    }

    m_cmdNIS = tombol("CmdNIS", "Cari", 5520, 720, 735, 375);
    m_cmdNIS->setStyle(3);
    m_cmdNIS->setColorButtonHover(QColor(144, 192, 255));
    m_cmdProfil = tombol("CmdProfil", "Profil", 1440, 2160, 1935, 495);
    m_cmdCatatan = tombol("CmdCatatan", "Catatan", 3480, 2160, 1935, 495);
    for (platform::CandyButton* b : {m_cmdProfil, m_cmdCatatan}) {
        b->setStyle(1);
        b->setColorScheme(1);
        b->setColorButtonUp(QColor(32, 103, 208));
        b->setColorButtonDown(QColor(16, 103, 160));
        b->setColorButtonHover(QColor(80, 153, 233));
    }
    m_cmdEksportProfil = tombol("CmdEksportProfil", "Eksport Profil ke Excel", 6960, 2400, 2295, 255);
    m_cmdCetakProfil = tombol("CmdCetakProfil", "Cetak Profil", 9360, 2400, 1575, 255);
    m_cmdBuatCatatanBaru = tombol("CmdBuatCatatanBaru", "Buat Catatan Baru", 1440, 2880, 2535, 495);
    m_cmdBuatCatatanBaru->setStyle(7);
    m_cmdBuatCatatanBaru->setColorButtonUp(QColor(255, 255, 192));
    m_cmdBuatCatatanBaru->setColorButtonDown(QColor(224, 224, 224));
    m_cmdBuatCatatanBaru->setColorButtonHover(QColor(224, 224, 224));
    m_cmdBuatCatatanBaru->setColorBright(QColor(224, 224, 224));
    m_cmdEksportCatatan = tombol("CmdEksportCatatan", "Eksport Catatan ke Excel", 7080, 3120, 2295, 255);
    m_cmdCetakCatatan = tombol("CmdCetakCatatan", "Cetak Catatan", 9480, 3120, 1575, 255);
    // Their design's light violet caption cannot be read on this face colour: the
    // button picks a caption colour that can.
    for (platform::CandyButton* b : {m_cmdEksportProfil, m_cmdCetakProfil, m_cmdEksportCatatan, m_cmdCetakCatatan})
        b->setStyle(1);

    // Profile rows: six columns without headings, the first and last of width 0.
    // LakukanPencarianNIS fills it, and the profile print reads it as shown.
    m_profil = new ModelDaftar({{QStringLiteral(" "), 0},
                                {QStringLiteral(" "), 450},
                                {QStringLiteral(" "), 5000},
                                {QStringLiteral(" "), 400},
                                {QStringLiteral(" "), 9000},
                                {QStringLiteral(" "), 0}},
                               false, this);
    // Notes rows: columns 0 and 1 have width 0. Column 1 holds the note's code that viewing and
    // deleting look up; columns 2 and 3 hold the date and text quoted in the delete question.
    m_catatan = new ModelDaftar(
        {{QString(), 0}, {QString(), 0}, {QStringLiteral("Tanggal"), 2500}, {QStringLiteral("Catatan"), 20000}}, true,
        this);
    m_lv1 = new DaftarView(QStringLiteral("LV1"), this);
    m_lv1->setFont(platform::designFont("Arial", 12, true));
    m_lv1->setGeometry(twRect(480, 2760, 6615, 2655));
    // Its column headers are blank.
    m_lv1->horizontalHeader()->hide();
    m_lvCatatan = new DaftarView(QStringLiteral("LVCatatan"), this);
    m_lvCatatan->setFont(platform::designFont("Arial", 9.75));
    m_lvCatatan->setGeometry(twRect(480, 3480, 6615, 2655));

    // Tambah and Edit are built but hidden, so Hapus is the only item on show.
    m_mnuMenu = new QMenu(QStringLiteral("Menu"), this);
    m_mnuMenu->setObjectName(QStringLiteral("mnuMenu"));
    QAction* tambah = m_mnuMenu->addAction(QStringLiteral("Tambah"));
    tambah->setObjectName(QStringLiteral("mnuTambah"));
    tambah->setVisible(false);
    QAction* edit = m_mnuMenu->addAction(QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    edit->setVisible(false);
    QAction* hapus = m_mnuMenu->addAction(QStringLiteral("Hapus"));
    hapus->setObjectName(QStringLiteral("mnuHapus"));
    connect(tambah, &QAction::triggered, this, &CcKatalogSiswa::CmdBuatCatatanBaru_Click);
    connect(hapus, &QAction::triggered, this, &CcKatalogSiswa::mnuHapus_Click);

    // Every view and its commands start hidden; a found student brings back the profile view.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_cmdProfil, m_cmdCatatan, m_cmdBuatCatatanBaru, m_cmdEksportProfil,
                                         m_cmdCetakProfil, m_cmdEksportCatatan, m_cmdCetakCatatan, m_lv1, m_lvCatatan})
        w->hide();

    const auto buttons = findChildren<platform::CandyButton*>();
    for (platform::CandyButton* b : buttons)
        session::ui::muatkanTeks(b, b->text(), b->width() - 6);

    // Every change to the NIS box runs a lookup, whether typed or set by code, so each setText
    // from the picker is a search of its own.
    connect(m_txtNIS, &QLineEdit::textChanged, this, &CcKatalogSiswa::LakukanPencarianNIS);
    connect(m_cmdNIS, &QAbstractButton::clicked, this, &CcKatalogSiswa::CmdNIS_Click);
    connect(m_cmdProfil, &QAbstractButton::clicked, this, &CcKatalogSiswa::CmdProfil_Click);
    connect(m_cmdCatatan, &QAbstractButton::clicked, this, &CcKatalogSiswa::CmdCatatan_Click);
    connect(m_cmdBuatCatatanBaru, &QAbstractButton::clicked, this, &CcKatalogSiswa::CmdBuatCatatanBaru_Click);
    connect(m_cmdCetakProfil, &QAbstractButton::clicked, this, &CcKatalogSiswa::CetakProfil);
    connect(m_cmdEksportProfil, &QAbstractButton::clicked, this, &CcKatalogSiswa::EksportProfil);
    connect(m_cmdCetakCatatan, &QAbstractButton::clicked, this, &CcKatalogSiswa::CetakCatatan);
    connect(m_cmdEksportCatatan, &QAbstractButton::clicked, this, &CcKatalogSiswa::EksportCatatan);
    // A double-click on a profile row does nothing.
    connect(m_lvCatatan, &QAbstractItemView::doubleClicked, this, &CcKatalogSiswa::LVCatatan_DblClick);
    // Every mouse press on the notes list reaches tampilkanMenu, which opens the menu only for a
    // right press.
    connect(m_lvCatatan, &DaftarView::mouseDitekan, this, &CcKatalogSiswa::tampilkanMenu);
    // The notes are written and deleted under the catalogue's right, as every read of it finds it.
    connect(&session::ui::PengamatHak::instance(), &session::ui::PengamatHak::dibaca, this,
            [this](const session::ui::HakSekarang& hak) {
                m_tanpaHak = !hak.punya(kHakKatalog);
                terapkanHak();
            });
}

CcKatalogSiswa::~CcKatalogSiswa()
{
    // Clears the shared pointer only when it holds this window, so a second catalogue built
    // directly cannot blank the registered one.
    if (g_katalog == this)
        g_katalog = nullptr;
}

CcKatalogSiswa* CcKatalogSiswa::instance()
{
    return g_katalog;
}

CcKatalogSiswa* CcKatalogSiswa::tampilkan()
{
    // muat runs only for a new window; a window already open keeps its student, view and list as
    // they were.
    if (!g_katalog) {
        g_katalog = new CcKatalogSiswa;
        g_katalog->muat();
    }
    g_katalog->showMaximized();
    g_katalog->raise();
    // While a dialog of the catalogue is open, that dialog takes the keyboard.
    platform::activateWindowOrDialog(g_katalog);
    return g_katalog;
}

platform::CandyButton* CcKatalogSiswa::tombol(const char* name, const char* caption, int left, int top, int width,
                                              int height)
{
    auto* b = new platform::CandyButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(twRect(left, top, width, height));
    b->setBorderBrightness(0);
    b->setDisplayHand(false);
    return b;
}

void CcKatalogSiswa::muat()
{
    Header();
    session::ui::ambilWarnaHalaman(this, m_imageBack);
    // The connection is opened before the header lines, because they are read through
    // KoneksiDatabase.
    core::BukaKoneksi();
    MenampilkanHeaderFooter();
}

void CcKatalogSiswa::Header()
{
    m_lv1->setModelDaftar(m_profil);
    m_lvCatatan->setModelDaftar(m_catatan);
}

void CcKatalogSiswa::MenampilkanHeaderFooter()
{
    // Reads four stored header values. A missing one leaves its label at "-", and adjustSize
    // widens each filled label to its new text.
    const auto lines = settings::bacaNilai(*core::KoneksiDatabase(), settings::jenisHeader(), 4);
    for (int i = 0; i < 4; ++i) {
        if (!lines[std::size_t(i)])
            continue;
        m_txtHeader[i]->setText(*lines[std::size_t(i)]);
        m_txtHeader[i]->adjustSize();
    }
}

QString CcKatalogSiswa::nama() const
{
    return m_txtNama->text();
}

void CcKatalogSiswa::LakukanPencarianNIS()
{
    // Looks up the student for the text now in the NIS box; found.ada tells whether one matched.
    ProfilSiswa found = bacaProfil(*core::KoneksiDatabase(), m_txtNIS->text());
    // The window passes through the state "no student" on every change; what it
    // shows in between is never drawn, so each control is set once, to where it ends.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_cmdBuatCatatanBaru, m_lvCatatan, m_cmdEksportCatatan, m_cmdCetakCatatan})
        w->hide();
    // The notes side is dropped first, so a changed number never leaves the previous student's
    // notes on the list; kosongkan runs only when there are rows.
    if (m_catatan->rowCount() > 0)
        m_catatan->kosongkan();
    // A found student always lands on the profile view. terapkanHak must follow, because it judges
    // by which list is visible and may take back the profile commands just shown when the right is
    // missing.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_cmdProfil, m_cmdCatatan, m_lv1, m_cmdEksportProfil, m_cmdCetakProfil})
        w->setVisible(found.ada);
    terapkanHak();
    // No student: the NISN, the name and the profile rows are emptied so nothing of the last
    // student remains.
    if (!found.ada) {
        m_txtNISN->clear();
        m_txtNama->clear();
        if (m_profil->rowCount() > 0)
            m_profil->kosongkan();
        return;
    }
    m_txtNISN->setText(found.nisn);
    m_txtNama->setText(found.nama);
    // The rows are moved into the model, leaving found.baris empty.
    m_profil->isi(std::move(found.baris));
}

void CcKatalogSiswa::IsiLVCatatan()
{
    // Rereads the notes for the number in the box and replaces the whole list. It runs when the
    // notes view opens and after each save or delete.
    SelDaftar rows;
    bacaDaftarCatatan(*core::KoneksiDatabase(), m_txtNIS->text(), rows);
    m_catatan->isi(std::move(rows));
}

void CcKatalogSiswa::CmdProfil_Click()
{
    // Shows the profile list and its commands and hides the notes side; terapkanHak comes last so
    // it judges the view now shown.
    m_lv1->show();
    m_cmdBuatCatatanBaru->hide();
    m_lvCatatan->hide();
    m_cmdEksportProfil->show();
    m_cmdCetakProfil->show();
    m_cmdEksportCatatan->hide();
    m_cmdCetakCatatan->hide();
    terapkanHak();
}

void CcKatalogSiswa::CmdCatatan_Click()
{
    // The notes are read afresh each time the view opens, before it is shown.
    IsiLVCatatan();
    m_lv1->hide();
    m_cmdBuatCatatanBaru->show();
    m_lvCatatan->show();
    m_cmdEksportProfil->hide();
    m_cmdCetakProfil->hide();
    m_cmdEksportCatatan->show();
    m_cmdCetakCatatan->show();
    terapkanHak();
}

void CcKatalogSiswa::terapkanHak()
{
    // Only the view shown offers its commands; each goes while the right is not held.
    const bool boleh = !m_tanpaHak;
    // isHidden tests the widget's own flag, so this works even before the window itself is on
    // screen.
    if (!m_lv1->isHidden()) {
        session::ui::tampilkanPerintah(m_cmdEksportProfil, boleh, m_lv1);
        session::ui::tampilkanPerintah(m_cmdCetakProfil, boleh, m_lv1);
    }
    if (!m_lvCatatan->isHidden()) {
        for (QWidget* perintah : {m_cmdBuatCatatanBaru, m_cmdEksportCatatan, m_cmdCetakCatatan})
            session::ui::tampilkanPerintah(perintah, boleh, m_lvCatatan);
    }
}

void CcKatalogSiswa::CmdNIS_Click()
{
    // The picker is a separate top-level window owned by this one; its choice comes back through
    // the NIS box.
    platform::showOwned(new CcKatalogSiswaCari(this), this);
}

bool CcKatalogSiswa::bolehMenulisCatatan()
{
    return session::ui::periksaHak(kHakKatalog);
}

void CcKatalogSiswa::CmdBuatCatatanBaru_Click()
{
    // A fresh read of the right; when it is gone, no editor opens.
    if (!bolehMenulisCatatan())
        return;
    auto* editor = new CcKatalogSiswaCatatan(this);
    // The editor takes the number and name as they stand now and saves the note under them.
    editor->modeBaru(m_txtNIS->text(), m_txtNama->text());
    platform::showOwned(editor, this);
}

void CcKatalogSiswa::LVCatatan_DblClick()
{
    const int row = m_lvCatatan->barisTerpilih();
    // Nothing opens on an empty list or when the row is negative, meaning no row is selected.
    if (m_catatan->rowCount() == 0 || row < 0)
        return;
    // The stored note is looked up by the code in column 1; the editor then only shows it.
    const CatatanTersimpan note = bacaCatatan(*core::KoneksiDatabase(), m_catatan->subItem(row, 1));
    auto* editor = new CcKatalogSiswaCatatan(this);
    editor->modeLihat(note);
    platform::showOwned(editor, this);
}

// The popup needs a right press, at least one row, and m_tanpaHak clear; which row is deleted is
// settled later by the selection.
void CcKatalogSiswa::tampilkanMenu(Qt::MouseButton button, const QPoint& globalPos)
{
    // The menu's one item is the deletion.
    if (button == Qt::RightButton && m_catatan->rowCount() > 0 && !m_tanpaHak)
        m_mnuMenu->popup(globalPos);
}

void CcKatalogSiswa::mnuHapus_Click()
{
    // Deletion works on the selected row, not the row under the pointer; nothing happens without a
    // selection or without the right.
    const int row = m_lvCatatan->barisTerpilih();
    if (row < 0 || !bolehMenulisCatatan())
        return;
    const QString kode = m_catatan->subItem(row, 1);
    // The question quotes the code, date and text of the row, and No is the default answer.
    const auto answer = platform::MessageBox::show(
        pertanyaanHapusCatatan(kode, m_catatan->subItem(row, 2), m_catatan->subItem(row, 3)), QStringLiteral("Hapus"),
        platform::MessageBox::Question, platform::MessageBox::Yes | platform::MessageBox::No, platform::MessageBox::No);
    // Read again once answered: the right may have gone while the question was open.
    if (answer == platform::MessageBox::Yes && bolehMenulisCatatan())
        hapusCatatan(*core::KoneksiDatabase(), kode);
    // The list is read again whatever the answer, so it shows what the database now holds.
    IsiLVCatatan();
}

// What the catalogue prints and exports leaves the register under its right,
// read when the data is about to go out; a print reads it as it starts too, so
// that nobody is asked where to keep a printout that cannot be made.
void CcKatalogSiswa::CetakProfil()
{
    if (!session::ui::periksaHak(kHakKatalog))
        return;
    // The print gets the three identity texts and the profile model as shown; the lambda is how it
    // reads the right again later.
    catalogue::CetakProfil({m_txtNIS->text(), m_txtNISN->text(), m_txtNama->text()}, *m_profil,
                           [] { return session::ui::periksaHak(kHakKatalog); });
}

void CcKatalogSiswa::CetakCatatan()
{
    if (!session::ui::periksaHak(kHakKatalog))
        return;
    // sekarang() gives the printed-at time.
    catalogue::CetakCatatan({m_txtNIS->text(), m_txtNISN->text(), m_txtNama->text()}, *m_catatan, sekarang(),
                            [] { return session::ui::periksaHak(kHakKatalog); });
}

void CcKatalogSiswa::EksportProfil()
{
    // Exports read from the database by the number in the box, not from the lists on screen.
    if (session::ui::periksaHak(kHakKatalog))
        catalogue::EksportProfil(*core::KoneksiDatabase(), m_txtNIS->text());
}

void CcKatalogSiswa::EksportCatatan()
{
    if (session::ui::periksaHak(kHakKatalog))
        catalogue::EksportCatatan(*core::KoneksiDatabase(), m_txtNIS->text());
}

void CcKatalogSiswa::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // In twips; a size that would come out negative is not applied.
    const int w = width() * 15;
    const int h = height() * 15;
    auto ukuran = [](QWidget* list, int heightTwips, int widthTwips) {
        QSize s = list->size();
        if (heightTwips >= 0)
            s.setHeight(tw(heightTwips));
        if (widthTwips >= 0)
            s.setWidth(tw(widthTwips));
        list->resize(s);
    };
    ukuran(m_lv1, h - 3500, w - 1500);
    ukuran(m_lvCatatan, h - 4500, w - 1500);
    m_imageBack->resize(width(), height());
    m_imageBackJudul->resize(width(), m_imageBackJudul->height());
    // Each export button keeps its right edge on its list's right edge, and each print button sits
    // 1700 twips left of the export button's left edge.
    m_cmdEksportProfil->move(m_lv1->x() + m_lv1->width() - m_cmdEksportProfil->width(), m_cmdEksportProfil->y());
    m_cmdCetakProfil->move(m_cmdEksportProfil->x() - tw(1700), m_cmdCetakProfil->y());
    m_cmdEksportCatatan->move(m_lvCatatan->x() + m_lvCatatan->width() - m_cmdEksportCatatan->width(),
                              m_cmdEksportCatatan->y());
    m_cmdCetakCatatan->move(m_cmdEksportCatatan->x() - tw(1700), m_cmdCetakCatatan->y());
}

} // namespace catalogue::ui
