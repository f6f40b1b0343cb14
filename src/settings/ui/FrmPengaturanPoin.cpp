/*
 * Builds the points settings page: a read-only rule text, a sentence row with an editable
 * conversion value, a fixed "1" point box, a Save button, and a label that restates the value as a
 * sentence. muat applies the theme or ribbon background, opens the connection and loads the stored
 * value into the box. Every change to the box's text, including that load, rebuilds the sentence
 * through kalimatPoinKonversi. Save passes the box's text to simpanPoinKonversi and reports the
 * result through laporkanSimpan. resizeEvent keeps the background covering the whole page and
 * keeps the Keluar button at a fixed distance from the lower-right corner.
 */
#include "settings/ui/FrmPengaturanPoin.h"

#include "core/Koneksi.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/Twips.h"
#include "platform/ui/ZnFrame.h"
#include "session/AaaaTheme.h"
#include "session/ui/Halaman.h"
#include "settings/PengaturanPenjualan.h"
#include "settings/ui/LaporanSimpan.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace settings::ui {

namespace {

using platform::tw;
using platform::twRect;

// One font shared by the sentence label's setup and by each fit in TxtPoinKonversi_Change, so both
// use the same starting font.
QFont kFontKalimat()
{
    return platform::designFont("Arial", 15.75);
}

// A label of the sentence row: its own back colour, sized to its text.
QLabel* labelBaris(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(platform::designFont("Arial", 12));
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, QColor(255, 192, 128));
    pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
    l->setPalette(pal);
    // The position is given in twips. adjustSize runs after the font and text are set, so each
    // label's width follows its own text.
    l->move(tw(left), tw(top));
    l->adjustSize();
    return l;
}

} // namespace

FrmPengaturanPoin::FrmPengaturanPoin(QWidget* parent) : Halaman(parent)
{
    m_latar = new platform::PictureBox(this);
    m_latar->setObjectName(QStringLiteral("Latar"));
    m_latar->setBackColor(QColor(142, 176, 218));

    auto* label7 = new QLabel(QStringLiteral("PENGATURAN POIN"), this);
    label7->setObjectName(QStringLiteral("Label7"));
    label7->setFont(platform::designFont("Arial Black", 26.25, true));
    label7->setStyleSheet(QStringLiteral("color: rgb(0,0,192); background: transparent;"));
    label7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label7->setGeometry(twRect(120, 0, 5715, 750));

    m_znFrames1 = new platform::ZnFrame(QStringLiteral("Tingkat Konversi Poin"), this);
    m_znFrames1->setObjectName(QStringLiteral("znFrames1"));
    m_znFrames1->setGeometry(twRect(120, 960, 11535, 4215));

    auto* text1 = new QPlainTextEdit(m_znFrames1);
    text1->setObjectName(QStringLiteral("Text1"));
    text1->setGeometry(twRect(120, 600, 7815, 735));
    text1->setReadOnly(true);
    text1->setFrameShape(QFrame::NoFrame);
    text1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; }"));
    text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text1->document()->setDocumentMargin(2);
    const QString aturan =
        QStringLiteral("Ketentuan Poin:\n"
                       "Poin akan diberikan kepada pelanggan yang membeli produk yang di set: Hitung "
                       "Poin = YA.\n"
                       "Besar poin yang diberikan dihitung berdasarkan tingkat konversi yang anda "
                       "tentukan di pengaturan poin ini.\n");
    // The fit is computed on the trimmed text, without the trailing newline, against the box size
    // less 8 by 4 pixels. Only after that is the full text set.
    platform::fitWrappedText(text1, platform::designFont("MS Sans Serif", 8.25), aturan.trimmed(),
                             text1->size() - QSize(8, 4));
    text1->setPlainText(aturan);
    text1->setFocusPolicy(Qt::ClickFocus);

    labelBaris(m_znFrames1, "Label1", QStringLiteral("Belanja produk tertentu yang mengandung poin senilai = "), 120,
               1800);
    m_txtPoinKonversi = new QLineEdit(m_znFrames1);
    m_txtPoinKonversi->setObjectName(QStringLiteral("TxtPoinKonversi"));
    m_txtPoinKonversi->setGeometry(twRect(6000, 1680, 1815, 495));
    m_txtPoinKonversi->setFont(platform::designFont("Arial", 14.25));
    m_txtPoinKonversi->setStyleSheet(QStringLiteral("QLineEdit { background: white; }"));
    labelBaris(m_znFrames1, "Label2", QStringLiteral("akan mendapatkan "), 7920, 1800);

    // The points side of the sentence stays fixed at 1 and read-only; only the spending value on
    // the left can be edited.
    auto* text3 = new QLineEdit(QStringLiteral("1"), m_znFrames1);
    text3->setObjectName(QStringLiteral("Text3"));
    text3->setGeometry(twRect(10080, 1680, 495, 495));
    text3->setReadOnly(true);
    text3->setFrame(false);
    text3->setAlignment(Qt::AlignCenter);
    text3->setFont(platform::designFont("Arial", 14.25, true));
    text3->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(192,192,255); color: rgb(0,0,128); }"));
    text3->setFocusPolicy(Qt::ClickFocus);

    labelBaris(m_znFrames1, "Label3", QStringLiteral("poin"), 10680, 1800);
    labelBaris(m_znFrames1, "Label4", QStringLiteral("Berlaku kelipatannya."), 120, 2280);

    auto* simpan = new platform::CandyButton(QStringLiteral("Save"), m_znFrames1);
    simpan->setObjectName(QStringLiteral("CmdPoinKonversi"));
    simpan->setGeometry(twRect(6600, 2280, 735, 255));
    simpan->setFont(platform::designFont("Tahoma", 9));
    connect(simpan, &QAbstractButton::clicked, this, &FrmPengaturanPoin::MenyimpanPoinKonversi);

    // Two spaces are shown until the first text change replaces them with the sentence.
    m_lblPoinKonversi = new QLabel(QStringLiteral("  "), m_znFrames1);
    m_lblPoinKonversi->setObjectName(QStringLiteral("LblPoinKonversi"));
    m_lblPoinKonversi->setGeometry(twRect(120, 3120, 11100, 960));
    m_lblPoinKonversi->setFont(kFontKalimat());
    m_lblPoinKonversi->setWordWrap(true);
    m_lblPoinKonversi->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_lblPoinKonversi->setAutoFillBackground(true);
    QPalette pal = m_lblPoinKonversi->palette();
    pal.setColor(QPalette::Window, QColor(255, 224, 192));
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    m_lblPoinKonversi->setPalette(pal);

    // textChanged also fires on setText, so the value loaded in MenampilkanPoinKonversi refreshes
    // the sentence too.
    connect(m_txtPoinKonversi, &QLineEdit::textChanged, this, &FrmPengaturanPoin::TxtPoinKonversi_Change);

    m_cmdKeluar = new platform::CandyButton(QStringLiteral("Keluar"), this);
    m_cmdKeluar->setObjectName(QStringLiteral("CmdKeluar"));
    m_cmdKeluar->setGeometry(twRect(13560, 7080, 1095, 375));
    m_cmdKeluar->setFont(platform::designFont("Tahoma", 9));
    connect(m_cmdKeluar, &QAbstractButton::clicked, this, &FrmPengaturanPoin::CmdKeluar_Click);

    // The initial resize triggers resizeEvent, which places the background and the Keluar button.
    resize(tw(15000), tw(8400));
}

void FrmPengaturanPoin::muat()
{
    // The theme colour is the fallback. When a main window exists, its ribbon's picture and colour
    // replace it, and the frame then copies whichever colour was set last.
    m_latar->setBackColor(session::aaaaTheme().PictureTransaksi());
    if (session::ui::JendelaUtama* utama = session::ui::JendelaUtama::instance()) {
        m_latar->setPicture(utama->ribbon()->LoadBackground());
        m_latar->setBackColor(utama->ribbon()->BackColor());
    }
    m_znFrames1->setBackColor(m_latar->BackColor());
    // The connection is opened before the stored value is read through KoneksiDatabase.
    core::BukaKoneksi();
    MenampilkanPoinKonversi();
}

void FrmPengaturanPoin::MenampilkanPoinKonversi()
{
    // Without a row or a stored value the box keeps its text.
    if (const auto nilai = bacaPoinKonversi(*core::KoneksiDatabase()))
        m_txtPoinKonversi->setText(*nilai);
}

void FrmPengaturanPoin::MenyimpanPoinKonversi()
{
    // The text goes to simpanPoinKonversi as typed; laporkanSimpan gets the result, the success
    // message and the box to act on. Focus then moves to Keluar.
    laporkanSimpan(simpanPoinKonversi(*core::KoneksiDatabase(), m_txtPoinKonversi->text()),
                   QStringLiteral("Pengaturan PoinKonversi berhasil disimpan     "), {m_txtPoinKonversi});
    m_cmdKeluar->setFocus();
}

void FrmPengaturanPoin::TxtPoinKonversi_Change()
{
    // The sentence is rebuilt from the raw text on every keystroke, so an empty or non-numeric
    // value still passes through kalimatPoinKonversi.
    const QString kalimat = kalimatPoinKonversi(m_txtPoinKonversi->text());
    platform::fitWrappedText(m_lblPoinKonversi, kFontKalimat(), kalimat, m_lblPoinKonversi->size());
    m_lblPoinKonversi->setText(kalimat);
}

void FrmPengaturanPoin::CmdKeluar_Click()
{
    keluarKeBeranda();
}

void FrmPengaturanPoin::resizeEvent(QResizeEvent* event)
{
    Halaman::resizeEvent(event);
    m_latar->setGeometry(rect());
    // lower() keeps the full-size background behind every other child so it never covers the
    // controls.
    m_latar->lower();
    // The button's top-left corner sits 1600 twips from the right edge and 1000 twips from the
    // bottom, so it moves with the page.
    m_cmdKeluar->move(width() - tw(1600), height() - tw(1000));
}

} // namespace settings::ui
