/*
 * The settings page: the operator list with add, edit and delete, four header lines, the title
 * bar, the version labels, and the database location with commands to change it or clear data. The
 * constructor lays out every widget at fixed design positions. muat colours the page and fills it
 * from the database after opening the connection. aktif refreshes the location lines, and
 * resizeEvent stretches the operator frame to the page width. Each command checks the Pengaturan
 * right again before acting, and a listener on rights reads shows or hides the commands. The
 * cash-drawer, rounding and price-date members have no inputs on the page and are only held or
 * saved as they stand.
 */
#include "settings/ui/FrmPengaturan.h"

#include "core/Koneksi.h"
#include "core/Konstanta.h"
#include "core/Pesan.h"
#include "core/Teks.h"
#include "platform/MessageBox.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/Twips.h"
#include "platform/ui/ZnFrame.h"
#include "session/AaaaTheme.h"
#include "session/Akun.h"
#include "session/Sesi.h"
#include "session/ui/FrmOperator.h"
#include "session/ui/HakSekarang.h"
#include "session/ui/Halaman.h"
#include "session/ui/Tampilan.h"
#include "settings/CahDrawer.h"
#include "settings/Pengaturan.h"
#include "settings/PengaturanPenjualan.h"
#include "settings/ui/FrmPengaturanDBHapus.h"
#include "settings/ui/LaporanSimpan.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace settings::ui {

namespace {

using platform::MessageBox;
using platform::tw;
using platform::twRect;

// The text colour is set through the palette's WindowText role, and the text sits at the top left
// of the label's box.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QFont& f, const QColor& colour)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

platform::CandyButton* tombol(QWidget* parent, const char* name, const char* caption, const QRect& geometry,
                              const QFont& f)
{
    auto* b = new platform::CandyButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(geometry);
    b->setFont(f);
    return b;
}

// A plain frame: a thin border through the middle of its caption, filled with its back colour.
void warnaiBingkai(QGroupBox* g, const QColor& back)
{
    const QString name = g->objectName();
    g->setStyleSheet(QStringLiteral("QGroupBox#%1 { background-color: %2; border: 1px solid rgb(160,160,160); "
                                    "margin-top: 6px; }"
                                    "QGroupBox#%1::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; "
                                    "color: rgb(0,0,192); }")
                         .arg(name, back.name()));
}

QGroupBox* bingkai(QWidget* parent, const char* name, const char* caption, const QRect& geometry)
{
    auto* g = new QGroupBox(QString::fromUtf8(caption), parent);
    g->setObjectName(QString::fromUtf8(name));
    g->setGeometry(geometry);
    // Frames start in the page's default blue; terapkanWarna later replaces the fill with the
    // theme or ribbon colour.
    warnaiBingkai(g, QColor(142, 176, 218));
    return g;
}

platform::ZnFrame* znFrame(QWidget* parent, const char* name, const char* caption, const QRect& geometry,
                           const QFont& captionFont, const QColor& captionColour)
{
    auto* f = new platform::ZnFrame(QString::fromUtf8(caption), parent);
    f->setObjectName(QString::fromUtf8(name));
    f->setGeometry(geometry);
    f->setFont(captionFont);
    f->setCaptionColor(captionColour);
    // The frame line stays this grey; only the back and fill colours follow the theme.
    f->setFrameColor(QColor(195, 195, 195));
    return f;
}

QLineEdit* kotakTeks(QWidget* parent, const char* name, const QRect& geometry, const QFont& f)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromUtf8(name));
    e->setGeometry(geometry);
    e->setFont(f);
    e->setFrame(false);
    // Frameless boxes on a white background, so the inputs look flat against the coloured frames.
    e->setStyleSheet(QStringLiteral("QLineEdit { background: white; }"));
    return e;
}

// The single message shown on every path where an operator delete cannot go ahead.
void gagal()
{
    MessageBox::show(QStringLiteral("Eksekusi tidak dapat dijalankan.."));
}

} // namespace

FrmPengaturan::FrmPengaturan(QWidget* parent) : Halaman(parent)
{
    setWindowTitle(QString());
    m_latar = new platform::PictureBox(this);
    m_latar->setObjectName(QStringLiteral("Latar"));
    m_latar->setBackColor(QColor(142, 176, 218));

    auto* label7 = label(this, "Label7", QStringLiteral("PENGATURAN"), platform::designFont("Arial Black", 26.25, true),
                         QColor(0, 0, 192));
    label7->setGeometry(twRect(120, 0, 5055, 735));

    // The operators.
    m_frame1 = znFrame(this, "Frame1", "Pengaturan Data Operator", twRect(120, 720, 12855, 1935),
                       platform::designFont("MS Sans Serif", 8.25), QColor(3, 54, 207));
    m_lv1 = new QTreeWidget(m_frame1);
    m_lv1->setObjectName(QStringLiteral("LV1"));
    m_lv1->setGeometry(twRect(120, 240, 12015, 1215));
    // The third column never shows a stored password; IsiLV1 fills it with a placeholder.
    m_lv1->setColumnCount(3);
    m_lv1->setHeaderLabels({QStringLiteral("No"), QStringLiteral("Nama"), QStringLiteral("Psw")});
    m_lv1->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The last column does not stretch, so the three fixed widths hold when the list is widened.
    m_lv1->header()->setStretchLastSection(false);
    m_lv1->setColumnWidth(0, tw(800));
    m_lv1->setColumnWidth(1, tw(1440));
    m_lv1->setColumnWidth(2, tw(1440));
    m_lv1->setRootIsDecorated(false);
    m_lv1->setUniformRowHeights(true);
    m_lv1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Mouse events arrive at the viewport, not at the tree itself, so the filter goes there;
    // eventFilter turns a double-click into an edit.
    m_lv1->viewport()->installEventFilter(this);

    const QFont fontTombolOperator = platform::designFont("Microsoft Sans Serif", 8.25);
    auto* baru = tombol(m_frame1, "CmdBaru", "Tambah Operator Baru", twRect(120, 1560, 2055, 255), fontTombolOperator);
    auto* edit = tombol(m_frame1, "CmdEdit", "Edit", twRect(2280, 1560, 855, 255), fontTombolOperator);
    auto* hapus = tombol(m_frame1, "CmdHapus", "Hapus", twRect(3240, 1560, 855, 255), fontTombolOperator);
    connect(baru, &QAbstractButton::clicked, this, &FrmPengaturan::TambahUserBaru);
    connect(edit, &QAbstractButton::clicked, this, &FrmPengaturan::CmdEdit_Click);
    connect(hapus, &QAbstractButton::clicked, this, &FrmPengaturan::HapusItemTerpilih);

    // The header lines.
    m_znFrames1 = znFrame(this, "znFrames1", "Header", twRect(120, 2760, 6135, 1455),
                          platform::designFont("MS Sans Serif", 8.25), QColor(3, 54, 207));
    // Four boxes, each one step lower than the one before. The first three use a bold font (i < 3)
    // and the fourth does not.
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "TxtHeader" + QByteArray::number(i + 1);
        m_txtHeader[i] = kotakTeks(m_znFrames1, name.constData(), twRect(120, 240 + 240 * i, 5895, 255),
                                   platform::designFont("Verdana", 8.25, i < 3));
    }
    auto* header =
        tombol(m_znFrames1, "CmdHeader", "Save", twRect(2760, 1200, 615, 255), platform::designFont("Tahoma", 8.25));
    connect(header, &QAbstractButton::clicked, this, &FrmPengaturan::CmdHeader_Click);

    // The title bar.
    m_frame10 = bingkai(this, "Frame10", "Title Bar", twRect(6360, 2760, 5415, 855));
    m_txtTitleBar =
        kotakTeks(m_frame10, "TxtTitleBar", twRect(120, 240, 5175, 255), platform::designFont("Verdana", 8.25));
    auto* titleBar =
        tombol(m_frame10, "CmdTitleBar", "Save", twRect(120, 530, 615, 255), platform::designFont("Tahoma", 9));
    titleBar->setForeColor(QColor(0, 0, 128));
    connect(titleBar, &QAbstractButton::clicked, this, &FrmPengaturan::CmdTitleBar_Click);

    // The version.
    m_znFrames3 = znFrame(this, "znFrames3", "VERSI", twRect(6360, 3720, 5415, 1095),
                          platform::designFont("Arial", 8.25), QColor(0, 0, 192));
    // The Monospace style hint lets a fixed-width fallback be chosen where Courier New is missing.
    const QFont courier = [] {
        QFont f(QStringLiteral("Courier New"));
        f.setStyleHint(QFont::Monospace);
        f.setPointSizeF(8.25);
        return f;
    }();
    // The version labels show "--" until muat puts the trimmed constants in them.
    auto versi = [&](const char* name, int top) {
        QLabel* l = label(m_znFrames3, name, QStringLiteral("--"), courier, QColor(0, 0, 255));
        l->move(tw(120), tw(top));
        l->adjustSize();
        return l;
    };
    m_txtJudulSoftware = versi("TxtJudulSoftware", 240);
    m_txtKodeSoftware = versi("TxtKodeSoftware", 480);
    m_txtVersiSoftware = versi("TxtVersiSoftware", 720);

    // The database.
    m_frame11 = bingkai(this, "Frame11", "Pengaturan Database", twRect(120, 4320, 6015, 735));
    auto* lokasi = tombol(m_frame11, "CmdLokasiDatabase", "Pilih Lokasi Database", twRect(240, 240, 2895, 375),
                          platform::designFont("Tahoma", 9));
    auto* dbHapus = tombol(m_frame11, "CmdDatabaseHapus", "Hapus Data", twRect(3480, 120, 1935, 495),
                           platform::designFont("Verdana", 8.25));
    dbHapus->setStyle(1);
    connect(lokasi, &QAbstractButton::clicked, this, &FrmPengaturan::CmdLokasiDatabase_Click);
    connect(dbHapus, &QAbstractButton::clicked, this, &FrmPengaturan::CmdDatabaseHapus_Click);

    auto* label2 = label(this, "Label2", QStringLiteral("Lokasi Database Saat Ini :"),
                         platform::designFont("MS Sans Serif", 8.25, true), QColor(0, 0, 192));
    label2->move(tw(120), tw(5160));
    label2->adjustSize();
    // The location labels show "---" until aktif fills them. The second and third get text only on
    // the server back end and stay hidden.
    auto lokasiLabel = [&](const char* name, int top) {
        QLabel* l =
            label(this, name, QStringLiteral("---"), platform::designFont("MS Sans Serif", 8.25), QColor(0, 0, 192));
        l->move(tw(120), tw(top));
        l->adjustSize();
        return l;
    };
    m_txtLokasiDatabase = lokasiLabel("TxtLokasiDatabase", 5400);
    m_txtLokasiDatabase2 = lokasiLabel("TxtLokasiDatabase2", 5640);
    m_txtLokasiDatabase3 = lokasiLabel("TxtLokasiDatabase3", 5880);
    m_txtLokasiDatabase2->hide();
    m_txtLokasiDatabase3->hide();

    m_cmdKeluar =
        tombol(this, "CmdKeluar", "Keluar", twRect(11760, 7200, 1095, 375), platform::designFont("Tahoma", 9));
    connect(m_cmdKeluar, &QAbstractButton::clicked, this, &FrmPengaturan::CmdKeluar_Click);

    // The page starts at its design size; resizeEvent then fits the operator frame and the exit
    // button to the real size.
    resize(tw(20370), tw(10110));

    // Everything on the page is the settings right's: its commands follow every read of it.
    connect(&session::ui::PengamatHak::instance(), &session::ui::PengamatHak::dibaca, this,
            [this](const session::ui::HakSekarang& hak) {
                // Runs on every rights read, not only once, so a right granted or taken away later
                // shows or hides the commands. Buttons are found by object name, so a renamed
                // button drops out of this list. CmdKeluar is not listed and is always available.
                const bool boleh = hak.punya(QStringLiteral("Pengaturan"));
                for (const char* nama : {"CmdBaru", "CmdEdit", "CmdHapus", "CmdHeader", "CmdTitleBar",
                                         "CmdLokasiDatabase", "CmdDatabaseHapus"})
                    if (QWidget* w = findChild<QWidget*>(QLatin1String(nama)))
                        session::ui::tampilkanPerintah(w, boleh, m_lv1);
            });
}

// ZnFrames take the colour through their setters. Group boxes take it by having their style sheet
// rebuilt, because that is where their fill comes from.
void FrmPengaturan::terapkanWarna(const QColor& back)
{
    m_latar->setBackColor(back);
    for (platform::ZnFrame* f : {m_frame1, m_znFrames1, m_znFrames3}) {
        f->setBackColor(back);
        f->setFillColor(back);
    }
    for (QGroupBox* g : {m_frame10, m_frame11})
        warnaiBingkai(g, back);
}

void FrmPengaturan::muat()
{
    // The theme colour goes on first. When a main window exists, its ribbon picture and back
    // colour replace it; without one the page keeps the theme colour and has no picture.
    terapkanWarna(session::aaaaTheme().PictureTransaksi());
    if (session::ui::JendelaUtama* utama = session::ui::JendelaUtama::instance()) {
        m_latar->setPicture(utama->ribbon()->LoadBackground());
        terapkanWarna(utama->ribbon()->BackColor());
    }

    const core::Konstanta& k = core::konstanta();
    m_txtJudulSoftware->setText(core::trimBlanks(k.JudulSoftware));
    m_txtKodeSoftware->setText(core::trimBlanks(k.KodeSoftware));
    m_txtVersiSoftware->setText(core::trimBlanks(k.VersiSoftware));
    // Each label is resized after its text is set, so a long title is not cut off.
    for (QLabel* l : {m_txtJudulSoftware, m_txtKodeSoftware, m_txtVersiSoftware})
        l->adjustSize();

    // The connection is opened before the reads below, all of which go through
    // core::KoneksiDatabase.
    core::BukaKoneksi();
    IsiLV1();
    MenampilkanHeaderFooter();
    MenampilkanRubahTanggalHarga();
    MenampilkanPembulatanPenjualan();
    MenampilkanTitleBar();
}

void FrmPengaturan::aktif()
{
    // Read on each activation rather than in muat, so the lines follow whatever the current
    // configuration holds.
    const LokasiDatabaseTeks t = teksLokasiDatabase();
    m_txtLokasiDatabase->setText(t.baris1);
    m_txtLokasiDatabase->adjustSize();
    if (core::pakaiServer()) {
        m_txtLokasiDatabase2->setText(t.baris2);
        m_txtLokasiDatabase3->setText(t.baris3);
        m_txtLokasiDatabase2->adjustSize();
        m_txtLokasiDatabase3->adjustSize();
    }
}

void FrmPengaturan::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first. The background then covers the whole page and is pushed beneath
    // every other widget.
    Halaman::resizeEvent(event);
    m_latar->setGeometry(rect());
    m_latar->lower();
    // The frame is kept tw(600) narrower than the page and the list tw(400) narrower than the
    // frame, neither below zero; only the widths change. The exit button keeps a fixed offset from
    // the bottom-right corner.
    m_frame1->resize(qMax(0, width() - tw(600)), m_frame1->height());
    m_lv1->resize(qMax(0, m_frame1->width() - tw(400)), m_lv1->height());
    m_cmdKeluar->move(width() - tw(1600), height() - tw(1000));
}

bool FrmPengaturan::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click anywhere in the list, empty space included, runs CmdEdit_Click, which does
    // nothing when the list has no rows. Returning true keeps the event from the tree.
    if (watched == m_lv1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        CmdEdit_Click();
        return true;
    }
    return Halaman::eventFilter(watched, event);
}

void FrmPengaturan::MenampilkanTitleBar()
{
    // bacaNilai always returns one slot here, so nilai[0] exists. A missing value leaves the box's
    // current text as it is.
    const auto nilai = bacaNilai(*core::KoneksiDatabase(), jenisTitleBar(), 1);
    if (nilai[0])
        m_txtTitleBar->setText(*nilai[0]);
}

void FrmPengaturan::MenyimpanTitleBar()
{
    // The text is saved as typed, without trimming, even when it is shorter than 5 characters.
    laporkanSimpan(settings::MenyimpanTitleBar(*core::KoneksiDatabase(), m_txtTitleBar->text()),
                   QStringLiteral("Pengaturan Title bar berhasil disimpan ke database pusat    "), {m_txtTitleBar});
}

void FrmPengaturan::MenampilkanHeaderFooter()
{
    // Always four slots; a line never stored leaves its box untouched.
    const auto nilai = bacaNilai(*core::KoneksiDatabase(), jenisHeader(), 4);
    for (int i = 0; i < 4; ++i) {
        if (nilai[std::size_t(i)])
            m_txtHeader[i]->setText(*nilai[std::size_t(i)]);
    }
}

void FrmPengaturan::MenyimpanHeaderFooter()
{
    QStringList lines;
    // All four boxes are sent in order, empty ones included, so a line cleared on screen is also
    // cleared when stored.
    for (QLineEdit* e : m_txtHeader)
        lines << e->text();
    laporkanSimpan(settings::MenyimpanHeaderFooter(*core::KoneksiDatabase(), lines),
                   QStringLiteral("Pengaturan Header, Footer struk nota berhasil disimpan ke database pusat    "),
                   {m_txtHeader[0], m_txtHeader[1], m_txtHeader[2], m_txtHeader[3]});
}

void FrmPengaturan::CmdTitleBar_Click()
{
    if (!masihBoleh())
        return;
    // A short title only brings a warning. It is still saved, and the main window then shows its
    // title again from the stored value.
    if (titleBarTerlaluPendek(m_txtTitleBar->text()))
        MessageBox::show(QStringLiteral("Jika kurang dari 5 karakter maka yg ditampilkann adalah title bar default"));
    MenyimpanTitleBar();
    if (session::ui::JendelaUtama* utama = session::ui::JendelaUtama::instance())
        utama->MenampilkanTitleBar();
}

void FrmPengaturan::CmdHeader_Click()
{
    if (!masihBoleh())
        return;
    MenyimpanHeaderFooter();
}

void FrmPengaturan::CmdLokasiDatabase_Click()
{
    if (!masihBoleh())
        return;
    const auto jawab = MessageBox::show(
        QStringLiteral("    Apakah Anda yakin akan menentukan lokasi database ?        "), QStringLiteral("Konfirmasi"),
        MessageBox::Question, MessageBox::Yes | MessageBox::No, MessageBox::Yes);
    // The right is checked again after the answer, because it may have been taken away while the
    // question was open.
    if (jawab != MessageBox::Yes || !masihBoleh())
        return;
    // The dialog logs the user out and closes the main window with this page;
    // the page is deleted only once this handler has returned.
    session::ui::bukaJendela(QStringLiteral("DialogLokasi"));
}

void FrmPengaturan::CmdDatabaseHapus_Click()
{
    if (!masihBoleh())
        return;
    // Two questions, both defaulting to No, must be answered Yes before the clearing window opens.
    if (MessageBox::show(QStringLiteral("Masuk ke hapus data ? Untuk melanjutkan klik Yes !   "),
                         QStringLiteral("Peringatan"), MessageBox::Warning, MessageBox::Yes | MessageBox::No,
                         MessageBox::No) != MessageBox::Yes)
        return;
    if (MessageBox::show(
            QStringLiteral("Klik YES untuk melanjutkan masuk ke hapus database, klik NO untuk membatalkan "), QString(),
            MessageBox::NoIcon, MessageBox::Yes | MessageBox::No, MessageBox::No) != MessageBox::Yes)
        return;
    FrmPengaturanDBHapus::tampilkan(session::ui::pemilikDialog(this));
}

bool FrmPengaturan::masihBoleh()
{
    // The right may have been taken away since the page opened.
    return session::ui::periksaHak(QStringLiteral("Pengaturan"));
}

void FrmPengaturan::CmdKeluar_Click()
{
    keluarKeBeranda();
}

void FrmPengaturan::IsiLV1()
{
    // Rebuilt from scratch on every call, so rows never pile up after a save.
    m_lv1->clear();
    const session::DaftarUser daftar = session::bacaDaftarUser(*core::KoneksiDatabase());
    // Rows are numbered from 1 in the order they are read.
    for (int i = 0; i < daftar.nama.size(); ++i) {
        auto* item = new QTreeWidgetItem(m_lv1);
        item->setText(0, QString::number(i + 1));
        item->setText(1, daftar.nama.at(i));
        // No password, in any form, is shown.
        item->setText(2, QStringLiteral("   ?   "));
    }
    // The first row is selected, so Edit and Hapus have a target without a click.
    if (m_lv1->topLevelItemCount() > 0)
        m_lv1->setCurrentItem(m_lv1->topLevelItem(0));
}

void FrmPengaturan::TambahUserBaru()
{
    if (!masihBoleh())
        return;
    auto* editor = session::ui::FrmOperator::buka(session::ui::FrmOperator::Mode::Tambah, QString(), std::nullopt,
                                                  session::ui::pemilikDialog(this));
    // The list refreshes only when the editor reports a save; closing it without saving leaves the
    // list as it is.
    connect(editor, &session::ui::FrmOperator::tersimpan, this, &FrmPengaturan::IsiLV1);
}

void FrmPengaturan::CmdEdit_Click()
{
    // The empty-list check comes before the right check, so with no rows the click does nothing
    // and shows no message.
    if (m_lv1->topLevelItemCount() == 0)
        return;
    if (!masihBoleh())
        return;
    EditingUserYangAda();
}

void FrmPengaturan::EditingUserYangAda()
{
    QTreeWidgetItem* item = m_lv1->currentItem();
    // Without a current row, the name is empty and the account is looked up under an empty name.
    const QString nama = item ? item->text(1) : QString();
    const auto akun = session::bacaAkun(*core::KoneksiDatabase(), nama);
    auto* editor = session::ui::FrmOperator::buka(session::ui::FrmOperator::Mode::Edit, nama, akun,
                                                  session::ui::pemilikDialog(this));
    connect(editor, &session::ui::FrmOperator::tersimpan, this, &FrmPengaturan::IsiLV1);
}

void FrmPengaturan::HapusItemTerpilih()
{
    if (!masihBoleh())
        return;
    QTreeWidgetItem* item = m_lv1->currentItem();
    if (!item) {
        gagal();
        return;
    }
    // The name shown is resolved to the stored account name. The stored spelling is what the
    // question shows and what gets deleted, and with no match the delete stops.
    const auto nama = session::namaAkunTersimpan(*core::KoneksiDatabase(), item->text(1));
    if (!nama) {
        gagal();
        return;
    }
    if (MessageBox::show(QStringLiteral("Yakin hapus:    ") + *nama + QStringLiteral("   ??"), QString(),
                         MessageBox::NoIcon, MessageBox::Yes | MessageBox::No, MessageBox::Yes) != MessageBox::Yes)
        return;
    // Again once answered: the right may have gone while the question was open.
    if (!masihBoleh())
        return;
    // Every outcome is handled. Only Terhapus goes on to refresh the list and check for the
    // session's own account.
    switch (session::hapusAkun(*core::KoneksiDatabase(), *nama)) {
    case session::HasilHapusAkun::Terhapus:
        break;
    case session::HasilHapusAkun::TanpaPengatur:
        MessageBox::show(session::pesanHapusTanpaPengatur(), QString(), MessageBox::Warning);
        return;
    case session::HasilHapusAkun::Sibuk:
        core::tampilkanDatabaseSibuk();
        return;
    case session::HasilHapusAkun::Gagal:
        gagal();
        return;
    }
    IsiLV1();
    // The session's own account is gone: nothing is left of its rights.
    if (!session::NamaUser().isEmpty() && nama->compare(session::NamaUser(), Qt::CaseInsensitive) == 0) {
        MessageBox::show(session::pesanAkunSendiriDihapus(), QString(), MessageBox::Information);
        if (session::ui::JendelaUtama* utama = session::ui::JendelaUtama::instance())
            utama->akhiriSesi(QString());
    }
}

void FrmPengaturan::TesCashDrawer()
{
    if (MessageBox::show(
            QStringLiteral(
                "Perhatian, ketika anda melakukan klik tes, ketika nomor port yang anda tentukan tidak valid, "
                "kemungkinan aplikasi akan Not Responding. Sebelum melakukan tes pastikan nomor port sudah "
                "benar. Apakah anda akan melanjutkan tes ?"),
            QStringLiteral("KONFIRMASI PORT"), MessageBox::Question, MessageBox::Yes | MessageBox::No,
            MessageBox::Yes) != MessageBox::Yes)
        return;
    // Lets the closed question repaint away before the write, which can hold the window for up to
    // the default 2000 ms limit.
    QCoreApplication::processEvents();
    // The page has no port or code input: the test sends to an empty port name, which fails.
    if (BukaLaciKas(m_portCashDrawer, m_kodeCashDrawer))
        MessageBox::show(QStringLiteral("Tes telah dilaksanan"), QString(), MessageBox::Information);
    else
        MessageBox::show(QStringLiteral("Belum cocok, coba dengan nomor port dan atau kode escape yang lain"),
                         QString(), MessageBox::Warning);
}

void FrmPengaturan::SimpanCashDrawer()
{
    if (MessageBox::show(
            QStringLiteral("Perhatian, ketika anda melakukan klik Save, ketika nomor port yang anda tentukan tidak "
                           "valid, kemungkinan aplikasi akan Not Responding ketika melakukan penyimpanan transaksi "
                           "penjualan (KASIR). Sebelum melakukan save silakan Tes dulu pastikan nomor port sudah benar "
                           "dan cashdrawer berhasil keluar. Apakah anda akan melanjutkan save ?"),
            QStringLiteral("KONFIRMASI SIMPAN"), MessageBox::Question, MessageBox::Yes | MessageBox::No,
            MessageBox::Yes) != MessageBox::Yes)
        return;
    // The port and code inputs the save would store are not on the page: nothing is written.
    MessageBox::show(QStringLiteral("Pengaturan CashDrawer berhasil disimpan    "), QString(), MessageBox::Information);
}

void FrmPengaturan::MenyimpanRubahTanggalHarga()
{
    // The page has none of the six inputs: the row is made when missing and keeps its values.
    laporkanSimpan(simpanRubahTanggalHarga(*core::KoneksiDatabase(), {}),
                   QStringLiteral("Pengaturan RubahTanggalHarga berhasil disimpan     "));
    // Focus moves to the exit button after the save report.
    m_cmdKeluar->setFocus();
}

void FrmPengaturan::MenampilkanRubahTanggalHarga()
{
    // The values are only held in the member; no input on the page shows them.
    m_rubahTanggalHarga = bacaRubahTanggalHarga(*core::KoneksiDatabase());
}

void FrmPengaturan::MenyimpanPembulatanPenjualan()
{
    // Nothing on the page sets the rounding: its empty value reads as 0.
    laporkanSimpan(simpanPembulatanPenjualan(*core::KoneksiDatabase(), m_teksPembulatanPenjualan),
                   QStringLiteral("Pengaturan PembualatanPenjualan berhasil disimpan     "));
    m_cmdKeluar->setFocus();
}

void FrmPengaturan::MenampilkanPembulatanPenjualan()
{
    // Without a row or value, the member keeps whatever it held before.
    if (const auto n = bacaPembulatanPenjualan(*core::KoneksiDatabase()))
        m_pembulatanPenjualan = *n;
}

// Each of the six triggers saves the whole row in the same way; none of them saves only its own
// value.
void FrmPengaturan::PemicuRubahTanggalHarga1()
{
    MenyimpanRubahTanggalHarga();
}

void FrmPengaturan::PemicuRubahTanggalHarga2()
{
    MenyimpanRubahTanggalHarga();
}

void FrmPengaturan::PemicuRubahTanggalHarga3()
{
    MenyimpanRubahTanggalHarga();
}

void FrmPengaturan::PemicuRubahTanggalHarga4()
{
    MenyimpanRubahTanggalHarga();
}

void FrmPengaturan::PemicuRubahTanggalHarga5()
{
    MenyimpanRubahTanggalHarga();
}

void FrmPengaturan::PemicuRubahTanggalHarga6()
{
    MenyimpanRubahTanggalHarga();
}

// Saves the rounding from the held text, which nothing on the page changes.
void FrmPengaturan::PemicuPembulatanPenjualan()
{
    MenyimpanPembulatanPenjualan();
}

} // namespace settings::ui
