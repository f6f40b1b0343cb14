/*
 * Builds the back-office page: a title, an import panel and an export panel of link labels, and a
 * column of buttons that open other windows by name, change the wallpaper or back up the database.
 * The export links come from daftarLinkEkspor(), and each one calls eksporLink with its position
 * in that list. Link highlighting is shared state: every link is kept in m_links, hovering a link
 * turns all of them blue and then that one red, and moving over the bare page turns them all blue.
 * muat() recolours the page and opens the database connection that the exports read. resizeEvent
 * keeps the background full-size and behind everything, and pins the exit button to the bottom
 * right.
 */
#include "backoffice/ui/FrmBackOffice.h"

#include "backoffice/EksporRetail.h"
#include "backoffice/Wallpaper.h"
#include "core/Koneksi.h"
#include "core/Konstanta.h"
#include "platform/DocumentOpener.h"
#include "platform/MessageBox.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/LinkLabel.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WaitCursor.h"
#include "session/AaaaTheme.h"
#include "session/ui/Halaman.h"
#include "settings/CadanganDatabase.h"

#include <QDir>
#include <QLabel>
#include <QMouseEvent>

namespace backoffice::ui {

namespace {

using platform::tw;
using platform::twRect;

// kBiru is the resting colour of every link; kMerah marks the single link under the mouse.
const QColor kBiru(0, 0, 255);
const QColor kMerah(255, 0, 0);

// Makes a white panel whose header picture carries an "Index" property (0 for import, 1 for
// export). The title label is created after the header, so as a later sibling it paints on top of
// it.
QWidget* panel(QWidget* parent, const char* name, const QRect& geometry, const char* judul, const char* namaJudul,
               int index)
{
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(geometry);
    p->setAutoFillBackground(true);
    p->setPalette(QPalette(Qt::white));

    auto* header = new QLabel(p);
    header->setObjectName(QStringLiteral("Header"));
    header->setProperty("Index", index);
    // The geometry is set before the picture, so headerPicture receives the header's final size.
    // The width of 3360 matches both panels.
    header->setGeometry(twRect(0, 0, 3360, 555));
    header->setScaledContents(true);
    header->setPixmap(platform::headerPicture(header->size()));

    auto* l = new QLabel(QString::fromLatin1(judul), p);
    l->setObjectName(QString::fromLatin1(namaJudul));
    l->setFont(platform::designFont("Verdana", 12, true));
    // The transparent background lets the header picture show through behind the title text.
    l->setStyleSheet(QStringLiteral("color: rgb(0,0,192); background: transparent;"));
    l->move(tw(120), tw(120));
    // Only a position is given, so adjustSize fits the label to its text.
    l->adjustSize();
    return p;
}

// Every button shares left 7080 and size 3000 x 405, so only top varies; callers step it by 600 to
// stack them in one column.
platform::CandyButton* tombol(QWidget* parent, const char* name, const char* caption, int top)
{
    auto* b = new platform::CandyButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(platform::designFont("Tahoma", 9));
    b->setGeometry(twRect(7080, top, 3000, 405));
    return b;
}

} // namespace

FrmBackOffice::FrmBackOffice(QWidget* parent) : Halaman(parent)
{
    setMouseTracking(true);
    // Created first so that later children stack above it; resizeEvent also lowers it each time.
    m_latar = new platform::PictureBox(this);
    m_latar->setObjectName(QStringLiteral("Latar"));
    // This colour lasts only until muat() replaces it with the theme or ribbon colour.
    m_latar->setBackColor(QColor(142, 176, 218));
    // The page's own surface: moves over it reach the page.
    m_latar->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* label7 = new QLabel(QStringLiteral("BACK OFFICE"), this);
    label7->setObjectName(QStringLiteral("Label7"));
    label7->setFont(platform::designFont("Arial Black", 26.25, true));
    label7->setStyleSheet(QStringLiteral("color: rgb(0,0,192); background: transparent;"));
    label7->move(tw(120), 0);
    label7->adjustSize();

    m_frame1 = panel(this, "Frame1", twRect(120, 720, 3360, 2175), "Import Data dari Excel", "Label2", 0);
    m_frame2 = panel(this, "Frame2", twRect(3600, 720, 3360, 4335), "Eksport ke Excel", "Label16", 1);

    // The panel is lower than its last links: A4 shows its top edge only, A5 not at all.
    connect(link(m_frame1, "A1", "Import Data Barang", 720), &platform::LinkLabel::clicked, this,
            &FrmBackOffice::A1_Click);
    link(m_frame1, "A2", "Import Data Suplier", 1080);
    link(m_frame1, "A3", "Import Data Pelanggan", 1440);
    link(m_frame1, "A6", "Import Data Sales", 1800);
    link(m_frame1, "A4", "Import Data Dokter", 2160);
    link(m_frame1, "A5", "Import Data Etiket", 2520);
    // eksporLink looks its index up in this same list again, so the list must keep the same order
    // between building the links and clicking them. The QByteArrays live for the whole iteration,
    // so their constData() pointers stay valid while link() copies them.
    const auto& ekspor = daftarLinkEkspor();
    for (int i = 0; i < int(ekspor.size()); ++i) {
        const LinkEkspor& e = ekspor[std::size_t(i)];
        const QByteArray nama = e.nama.toLatin1();
        const QByteArray caption = e.caption.toLatin1();
        platform::LinkLabel* l =
            link(m_frame2, nama.constData(), caption.constData(), e.top, e.nama == QLatin1String("A15") ? 3765 : 3405);
        // i is captured by value, so each link keeps its own position.
        connect(l, &platform::LinkLabel::clicked, this, [this, i] { eksporLink(i); });
    }

    connect(tombol(this, "CmdBarcode", "PEMBUATAN BARCODE (Many)", 720), &QAbstractButton::clicked, this,
            &FrmBackOffice::CmdBarcode_Click);
    connect(tombol(this, "CmdBarcode2", "PEMBUATAN BARCODE (One)", 1320), &QAbstractButton::clicked, this,
            &FrmBackOffice::CmdBarcode2_Click);
    connect(tombol(this, "CmdKodeOtomatis", "Buat Kode Otomatis", 1920), &QAbstractButton::clicked, this,
            &FrmBackOffice::CmdKodeOtomatis_Click);
    connect(tombol(this, "CmdWallpaper", "Ubah &Walpaper", 2520), &QAbstractButton::clicked, this,
            &FrmBackOffice::FungsiRubahWallpaper);
    // The backup button is connected but hidden, so FungsiBackUpDatabase runs from here only if
    // the button is shown.
    auto* backup = tombol(this, "CmdBackUpDatabase", "Backup &Database", 3120);
    connect(backup, &QAbstractButton::clicked, this, &FrmBackOffice::FungsiBackUpDatabase);
    backup->hide();
    tombol(this, "CmdStokOpname", "Stok Opname", 3720)->hide();

    // Only its size is set here; resizeEvent positions it from the page's current size.
    m_cmdKeluar = new platform::CandyButton(QStringLiteral("Keluar"), this);
    m_cmdKeluar->setObjectName(QStringLiteral("CmdKeluar"));
    m_cmdKeluar->setFont(platform::designFont("Tahoma", 9));
    m_cmdKeluar->resize(tw(1095), tw(375));
    connect(m_cmdKeluar, &QAbstractButton::clicked, this, &FrmBackOffice::CmdKeluar_Click);

    // The design size. The background and the exit button are laid out by resizeEvent for whatever
    // size the page ends up with.
    resize(tw(14880), tw(8115));
}

// Every link sits at left 240 with height 375 and a default width of 3405, inside the given panel.
// Each one is appended to m_links so that BiruSemuaTombol can reset all of them.
platform::LinkLabel* FrmBackOffice::link(QWidget* panel, const char* name, const char* caption, int top, int width)
{
    auto* l = new platform::LinkLabel(QString::fromLatin1(caption), panel);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(platform::designFont("MS Sans Serif", 9.75));
    l->setGeometry(twRect(240, top, width, 375));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setTextColor(kBiru);
    l->setCursor(Qt::PointingHandCursor);
    connect(l, &platform::LinkLabel::hovered, this, [this, l] {
        // Resetting everything first means at most one link is red, even when the mouse passes
        // from one link straight to another.
        BiruSemuaTombol();
        l->setTextColor(kMerah);
    });
    m_links << l;
    return l;
}

void FrmBackOffice::muat()
{
    // The theme colour applies when there is no main window; otherwise the ribbon's background
    // picture and colour override it just below.
    m_latar->setBackColor(session::aaaaTheme().PictureTransaksi());
    for (QWidget* p : {m_frame1, m_frame2})
        p->setPalette(QPalette(QColor(216, 229, 248)));
    if (session::ui::JendelaUtama* utama = session::ui::JendelaUtama::instance()) {
        m_latar->setPicture(utama->ribbon()->LoadBackground());
        m_latar->setBackColor(utama->ribbon()->BackColor());
    }
    // eksporLink dereferences core::KoneksiDatabase(), so the connection is opened here before any
    // export link can be used.
    core::BukaKoneksi();
}

void FrmBackOffice::BiruSemuaTombol()
{
    // std::as_const stops the range-for from detaching the QList.
    for (platform::LinkLabel* l : std::as_const(m_links))
        l->setTextColor(kBiru);
}

void FrmBackOffice::mouseMoveEvent(QMouseEvent* event)
{
    // Moves over a panel, a title or a button come here too; only the page's own surface turns the links blue.
    if (!childAt(event->position().toPoint()))
        BiruSemuaTombol();
    Halaman::mouseMoveEvent(event);
}

void FrmBackOffice::resizeEvent(QResizeEvent* event)
{
    Halaman::resizeEvent(event);
    // The background is stretched over the whole page and lowered, so children added or raised
    // later still show above it.
    m_latar->setGeometry(rect());
    m_latar->lower();
    // The exit button stays 1600 from the right edge and 1000 from the bottom, in the same units
    // as tw.
    m_cmdKeluar->move(width() - tw(1600), height() - tw(1000));
}

void FrmBackOffice::eksporLink(int index)
{
    const auto& ekspor = daftarLinkEkspor();
    // The index comes from a lambda built from the same list; an out-of-range value does nothing.
    if (index < 0 || index >= int(ekspor.size()))
        return;
    const LinkEkspor& e = ekspor[std::size_t(index)];
    QString path;
    // Goods go through eksporBarang with no wait cursor; every other table uses eksporTabel under
    // a WaitCursor, which restores the cursor when the block ends, before the file opens.
    if (e.tabel == QLatin1String("MASTERBARANG")) {
        path = eksporBarang(*core::KoneksiDatabase());
    } else {
        platform::WaitCursor tunggu;
        path = eksporTabel(*core::KoneksiDatabase(), e.tabel);
    }
    // An empty path means no file was produced, so nothing is opened.
    if (!path.isEmpty())
        platform::DocumentOpener::open(path);
}

void FrmBackOffice::FungsiRubahWallpaper()
{
    platform::FileDialog::Request request;
    // Only .jpg files are offered.
    request.filter = QStringLiteral("File Gambar JPG (*.jpg)");
    const QString chosen = platform::FileDialog::choose(this, request);
    // A cancel, an unreadable file or one that is no picture changes nothing.
    if (chosen.isEmpty() || !gantiWallpaper(chosen))
        return;
    if (session::ui::JendelaUtama* utama = session::ui::JendelaUtama::instance()) {
        // The home page is shown and refreshed so that the new wallpaper appears at once.
        utama->tampilkanBeranda();
        utama->segarkanBeranda();
    }
}

void FrmBackOffice::FungsiBackUpDatabase()
{
    // The server keeps its own data: there is no file to copy.
    if (core::pakaiServer())
        return;
    // One name, built from today's date and the back-office suffix, serves both as the dialog's
    // suggested file name and as the name of the copy in the working folder.
    const QString nama = settings::namaCadangan(settings::tanggalHariIni(), settings::akhiranCadanganBackOffice());
    platform::FileDialog::Request request;
    request.title = QStringLiteral("Backup Database");
    request.filter = QStringLiteral("File Database (*.mdb)");
    request.initialName = nama;
    request.save = true;
    const QString target = platform::FileDialog::choose(this, request);
    // A cancel copies nothing, not even to the working folder, and leaves the connection as it is.
    if (target.isEmpty())
        return;
    // Only the copy the user asked for is reported; the working folder's copy is made quietly.
    if (!settings::cadangkanDatabase({QDir::current().absoluteFilePath(nama), target}).value(1))
        platform::MessageBox::show(QStringLiteral("Database gagal dibackup"), QString(), platform::MessageBox::Warning);
}

void FrmBackOffice::A1_Click()
{
    // The student import page; it takes nothing from here.
    session::ui::bukaJendela(QStringLiteral("FfImport1"));
}

void FrmBackOffice::CmdBarcode_Click()
{
    // Owned by the main window, which stays enabled.
    session::ui::bukaJendela(QStringLiteral("FrmBarcode2"));
}

void FrmBackOffice::CmdBarcode2_Click()
{
    session::ui::bukaJendela(QStringLiteral("FrmBarcode"));
}

void FrmBackOffice::CmdKodeOtomatis_Click()
{
    session::ui::bukaJendela(QStringLiteral("FrmKodeOtomatis"));
}

void FrmBackOffice::CmdKeluar_Click()
{
    // Leaving goes through the base page's keluarKeBeranda.
    keluarKeBeranda();
}

} // namespace backoffice::ui
