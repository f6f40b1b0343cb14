/*
 * Builds the barcode page, where a code box sits above six borderless pictures of rising height,
 * each with its own print button. Every change to the code redraws all six surfaces with
 * GambarBarcode and refreshes them, and muat does one such drawing after applying the theme. A
 * print button copies its picture's image onto the white canvas from kanvasCetak and hands it to a
 * print job. On each resize the background again fills the page and the exit button keeps its
 * distance from the bottom-right corner.
 */
#include "labels/ui/FrmBarcode.h"

#include "labels/Kode39.h"
#include "labels/ui/KotakGambar.h"
#include "labels/ui/Kontrol.h"
#include "platform/Clipboard.h"
#include "platform/Printer.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Twips.h"

#include <QLineEdit>
#include <QPainter>

namespace labels::ui {

namespace {

using platform::tw;

// One row of the page in twips: where the picture starts, how tall it is and where its print
// button starts.
struct Ukuran
{
    int top;
    int height;
    int buttonTop;
};

// Six rows, one per picture, with each button 240 twips above its picture (1800 − 1560 for the
// first row).
constexpr std::array<Ukuran, FrmBarcode::jumlahGambar> kUkuran{{{1800, 500, 1560},
                                                                {2640, 600, 2400},
                                                                {3600, 700, 3360},
                                                                {4680, 850, 4440},
                                                                {5880, 900, 5640},
                                                                {7200, 1000, 6960}}};

} // namespace

FrmBarcode::FrmBarcode(QWidget* parent) : Halaman(parent)
{
    setWindowTitle(QString());
    // The page background. resizeEvent keeps it the size of the page and below every other
    // control.
    m_latar = new platform::PictureBox(this);
    m_latar->setObjectName(QStringLiteral("Latar"));
    m_latar->setBackColor(QColor(142, 176, 218));

    const QFont label = platform::designFont("MS Sans Serif", 9.75);
    labelDesain(
        this, "Label2",
        QStringLiteral("Isikan kode yang akan dibuat label barcodenya, lalu klik Cetak pada ukuran Barcode yang "
                       "dikehendaki"),
        240, 120, label, biru());
    labelDesain(this, "Label1", QStringLiteral("Nomor Barcode"), 240, 840, label);

    m_text1 = kotakTeksDesain(this, "Text1", QRect(1800, 840, 3735, 420), platform::designFont("MS Sans Serif", 12));
    m_text1->setAlignment(Qt::AlignCenter);
    m_text1->setMaxLength(23);
    // Every change to the text redraws all six pictures, whether it comes from typing or from
    // setText.
    connect(m_text1, &QLineEdit::textChanged, this, &FrmBarcode::Text1_Change);

    const QFont gambarFont = platform::designFont("MS Sans Serif", 8.25);
    for (int i = 0; i < jumlahGambar; ++i) {
        const Ukuran& u = kUkuran[std::size_t(i)];
        // Every picture is 3000 twips wide with no border (0), and takes its height from its row.
        auto* g = new KotakGambar(3000, u.height, 0, this);
        g->setObjectName(QStringLiteral("Picture%1").arg(i + 1));
        g->permukaan().setFont(gambarFont);
        g->setLeft(1800);
        g->setTop(u.top);
        m_picture[std::size_t(i)] = g;

        // The first button is "CmdCetak" and the others are "CmdCetak2" up to "CmdCetak6", in line
        // with "Picture1" to "Picture6".
        const QByteArray name = i == 0 ? QByteArray("CmdCetak") : "CmdCetak" + QByteArray::number(i + 1);
        auto* cetakIni =
            tombolDesain(this, name.constData(), QStringLiteral("Cetak"), QRect(1800, u.buttonTop, 1095, 255));
        // i is captured by value, so each button prints only its own picture.
        connect(cetakIni, &QAbstractButton::clicked, this, [this, i] { cetak(i); });
    }

    m_cmdKeluar = tombolDesain(this, "CmdKeluar", QStringLiteral("Keluar"), QRect(9120, 6960, 1095, 375));
    connect(m_cmdKeluar, &QAbstractButton::clicked, this, &FrmBarcode::CmdKeluar_Click);

    resize(tw(13605), tw(9300));
}

void FrmBarcode::muat()
{
    pakaiTema(m_latar);
    // Draws the pictures from whatever the box holds when the page is loaded.
    Text1_Change();
}

void FrmBarcode::resizeEvent(QResizeEvent* event)
{
    Halaman::resizeEvent(event);
    m_latar->setGeometry(rect());
    // Moved below every sibling so that the controls stay visible over it.
    m_latar->lower();
    // Keeps the exit button 1600 twips from the right edge and 1000 twips from the bottom,
    // whatever the page size.
    m_cmdKeluar->move(width() - tw(1600), height() - tw(1000));
}

void FrmBarcode::Text1_Change()
{
    const QString kode = m_text1->text();
    // All six pictures get the same code and differ only in the height given at construction.
    for (KotakGambar* g : m_picture) {
        GambarBarcode(kode, g->permukaan());
        g->segarkan();
    }
}

QImage FrmBarcode::kanvasCetak(const QImage& gambar)
{
    // The canvas's picture takes the image at its own size and cuts what lies beyond it.
    Permukaan picture1(9495, 1935);
    picture1.setPicture(gambar);
    QImage kanvas(tw(9915), tw(3060), QImage::Format_RGB32);
    kanvas.fill(QColor(255, 255, 255));
    QPainter p(&kanvas);
    picture1.lukisKe(p, QPoint(tw(120), tw(240)));
    return kanvas;
}

void FrmBarcode::cetak(int i)
{
    // i is used without a check and must be 0 to 5.
    const QImage kanvas = kanvasCetak(m_picture[std::size_t(i)]->permukaan().Image());
    // Without a printer the service says so; nothing is taken for printed.
    std::unique_ptr<platform::PrintJob> job = platform::Printer::begin(QStringLiteral("Barcode"));
    if (!job)
        return;
    job->drawPicture(kanvas, QPoint(0, 0));
    job->finish();
}

void FrmBarcode::CmdKeluar_Click()
{
    keluarKeBeranda();
}

void FrmBarcode::CopyKeClipboard()
{
    // Only the first, shortest picture is copied.
    platform::Clipboard::setImage(m_picture[0]->permukaan().Image());
}

} // namespace labels::ui
