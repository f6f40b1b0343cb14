/*
 * Runs one shared window holding fifteen price labels on a frame, three across and five down.
 * Typing or choosing a code looks up the goods' name and price into their boxes. Gambar then draws
 * every label from the code, price and name, and Ukuran spaces the labels out from the first
 * label's size. A size chosen from the list first sets every label's height. tampilkan keeps at
 * most one sheet through g_lembar, and printing or copying first switches the window to a print
 * layout, while CetakLabelBarcode paints its own canvas.
 */
#include "labels/ui/FrmBarcode2.h"

#include "core/AngkaDepan.h"
#include "core/Koneksi.h"
#include "core/Teks.h"
#include "labels/Kode39.h"
#include "labels/ui/KotakGambar.h"
#include "labels/ui/Kontrol.h"
#include "platform/Printer.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowPlacement.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QWindow>

namespace labels::ui {

namespace {

using platform::tw;

// The open sheet. QPointer becomes null when the window, which is deleted on close, is destroyed,
// so instance() and tampilkan then see no sheet.
QPointer<FrmBarcode2> g_lembar;

const QColor kLatar(200, 226, 255);
const QColor kPutih(255, 255, 255);

// Starting places in twips: label i takes column kKiri[i % 3] and row kAtas[i / 3], so label 7
// starts at 3240, 2520.
constexpr int kKiri[] = {120, 3240, 6360};
constexpr int kAtas[] = {120, 1320, 2520, 3720, 4920};

} // namespace

FrmBarcode2::FrmBarcode2(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmBarcode2"));
    setWindowTitle(QStringLiteral(" Cetak Barcode"));
    setAutoFillBackground(true);
    aturWarna(this, kLatar);

    const QFont labelFont = platform::designFont("MS Sans Serif", 9.75);
    const QFont kotakFont = platform::designFont("MS Sans Serif", 12);
    const QFont kecil = platform::designFont("MS Sans Serif", 8.25);
    labelDesain(this, "Label1", QStringLiteral("Kode"), 120, 120, labelFont, biru());
    m_text1 = komboDesain(this, "Text1", QRect(120, 360, 3015, 420), kotakFont);
    labelDesain(this, "Label2", QStringLiteral("Ukuran"), 3240, 120, labelFont, biru());
    m_txtUkuran = komboDesain(this, "TxtUkuran", QRect(3240, 360, 1335, 420), kotakFont);
    // Fourteen size choices, from 700 to 2000 in steps of 100.
    for (int ukuran = 700; ukuran <= 2000; ukuran += 100)
        m_txtUkuran->addItem(QString::number(ukuran));
    // No entry is chosen, but the typed text is "1000", so the first height read from currentText
    // is 1000.
    m_txtUkuran->setCurrentIndex(-1);
    m_txtUkuran->setEditText(QStringLiteral("1000"));
    m_txtNama = kotakTeksDesain(this, "TxtNama", QRect(4680, 120, 3975, 285), kecil);
    m_txtHargaJual = kotakTeksDesain(this, "TxtHargaJual", QRect(4680, 480, 1335, 285), kecil);
    m_cmdCetak = tombolDesain(this, "CmdCetak", QStringLiteral("Cetak"), QRect(8880, 120, 855, 345));
    m_cmdCopy = tombolDesain(this, "CmdCopy", QStringLiteral("Copy"), QRect(8880, 600, 855, 345));
    connect(m_cmdCetak, &QAbstractButton::clicked, this, &FrmBarcode2::CmdCetak_Click);
    connect(m_cmdCopy, &QAbstractButton::clicked, this, &FrmBarcode2::CmdCopy_Click);

    m_frameBarcode = new QWidget(this);
    m_frameBarcode->setObjectName(QStringLiteral("FrameBarcode"));
    m_frameBarcode->setGeometry(platform::twRect(120, 960, 10335, 6975));
    m_frameBarcode->setAutoFillBackground(true);
    aturWarna(m_frameBarcode, kLatar);
    for (int i = 0; i < jumlahGambar; ++i) {
        // Each label starts 3000 by 1095 twips and has a single border.
        auto* g = new KotakGambar(3000, 1095, KotakGambar::borderTunggal, m_frameBarcode);
        g->setObjectName(QStringLiteral("Picture%1").arg(i + 1));
        g->permukaan().setFont(kecil);
        g->setLeft(kKiri[i % 3]);
        g->setTop(kAtas[i / 3]);
        m_picture[std::size_t(i)] = g;
    }

    // For the code box, typing and choosing from the list both do the full lookup and redraw.
    hubungkanKombo(
        m_text1, this, [this] { Text1_Change(); }, [this] { Text1_Change(); });
    // A typed size only redraws and re-spaces the labels. The height itself is applied when a size
    // is chosen from the list or the window becomes active.
    hubungkanKombo(
        m_txtUkuran, this,
        [this] {
            Gambar();
            Ukuran();
        },
        [this] { TxtUkuran_Click(); });
    // Name or price edits redraw the labels, except while Text1_Change is filling these boxes.
    // That lookup would otherwise redraw once for each box before its own drawing.
    for (QLineEdit* kotak : {m_txtNama, m_txtHargaJual}) {
        connect(kotak, &QLineEdit::textChanged, this, [this] {
            if (m_mengisi)
                return;
            Gambar();
            Ukuran();
        });
    }

    resize(tw(12270), tw(8595));

    // Load.
    core::BukaKoneksi();
    // The connection is opened first because the code list is read through it.
    TampilkanBarang();
    // At start the code is blank, so Gambar draws nothing and only Ukuran lays the labels out.
    Text1_Change();
}

FrmBarcode2::~FrmBarcode2() = default;

FrmBarcode2* FrmBarcode2::instance()
{
    return g_lembar;
}

FrmBarcode2* FrmBarcode2::tampilkan(QWidget* owner, const QString& kode)
{
    // A new sheet is made only when none is open; otherwise the open one is reused.
    const bool baru = !g_lembar;
    if (baru) {
        g_lembar = new FrmBarcode2;
        g_lembar->setAttribute(Qt::WA_DeleteOnClose);
        if (owner) {
            // Owned: kept above the owner and closed with it, but not its child,
            // so that a disabled owner leaves the sheet usable.
            QWidget* pemilik = owner->window();
            // The sheet closes, and so is deleted, when the owner's window is destroyed.
            QObject::connect(pemilik, &QObject::destroyed, g_lembar, &QWidget::close);
            // Asking for window ids makes both windows native, so their windowHandle() can be
            // non-null for the transient parent.
            pemilik->winId();
            g_lembar->winId();
            if (g_lembar->windowHandle() && pemilik->windowHandle())
                g_lembar->windowHandle()->setTransientParent(pemilik->windowHandle());
        }
    }
    // A null kode means none was given. An empty string that is not null still replaces the code
    // box's text.
    if (!kode.isNull())
        g_lembar->setKode(kode);
    // Only a new sheet is centred, so a sheet already open stays where it is.
    if (baru)
        platform::centreOnScreen(g_lembar);
    g_lembar->show();
    g_lembar->raise();
    g_lembar->activateWindow();
    return g_lembar;
}

void FrmBarcode2::aturWarna(QWidget* w, const QColor& warna)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, warna);
    w->setPalette(pal);
}

void FrmBarcode2::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Each time the sheet becomes active, the size box's height is applied again and focus
        // returns to the code box.
        TxtUkuran_Click();
        m_text1->setFocus();
    }
}

void FrmBarcode2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The window's outer size, its border and title bar included.
    m_frameBarcode->resize(frameGeometry().size());
}

void FrmBarcode2::setKode(const QString& kode)
{
    // setEditText does not raise textEdited, so the lookup and drawing are called here.
    m_text1->setEditText(kode);
    Text1_Change();
}

void FrmBarcode2::Text1_Change()
{
    // Set only while the lookup fills the name and price boxes, so their handlers skip drawing.
    m_mengisi = true;
    TampilkanDataBarang();
    m_mengisi = false;
    Gambar();
    Ukuran();
}

void FrmBarcode2::TxtUkuran_Click()
{
    // Every label takes the height that core::angkaDepan reads from the size text before it is
    // redrawn.
    const double tinggi = core::angkaDepan(m_txtUkuran->currentText());
    for (KotakGambar* g : m_picture) {
        g->permukaan().setHeight(tinggi);
        g->segarkan();
    }
    Gambar();
    Ukuran();
}

void FrmBarcode2::Gambar()
{
    const QString kode = m_text1->currentText();
    // A blank or whitespace-only code leaves the labels as they were and raises no digambar.
    if (core::trimBlanks(kode).isEmpty())
        return;
    const QString harga = m_txtHargaJual->text();
    const QString nama = m_txtNama->text();
    for (KotakGambar* g : m_picture) {
        GambarLabelHarga(kode, g->permukaan(), harga, nama);
        g->segarkan();
    }
    emit digambar();
}

void FrmBarcode2::Ukuran()
{
    // Both steps come from the first label alone.
    const double dx = m_picture[0]->permukaan().Width() + 200;
    // The row step is the first label's height plus 300 twips.
    const double dy = m_picture[0]->permukaan().Height() + 300;
    for (int baris = 0; baris < jumlahGambar / 3; ++baris) {
        KotakGambar* pertama = m_picture[std::size_t(baris * 3)];
        // Column 0 keeps its own left. Only columns 1 and 2 follow it.
        m_picture[std::size_t(baris * 3 + 1)]->setLeft(pertama->Left() + dx);
        m_picture[std::size_t(baris * 3 + 2)]->setLeft(m_picture[std::size_t(baris * 3 + 1)]->Left() + dx);
    }
    for (int baris = 1; baris < jumlahGambar / 3; ++baris) {
        // Each row goes one step below the first label of the row above, and row 0 keeps its top.
        const double atas = m_picture[std::size_t((baris - 1) * 3)]->Top() + dy;
        for (int kolom = 0; kolom < 3; ++kolom)
            m_picture[std::size_t(baris * 3 + kolom)]->setTop(atas);
    }
}

void FrmBarcode2::TampilkanBarang()
{
    ui::TampilkanBarang(m_text1);
}

void FrmBarcode2::TampilkanDataBarang()
{
    ui::TampilkanDataBarang(m_text1->currentText(), m_txtNama, m_txtHargaJual);
}

void FrmBarcode2::tataLetakCetak()
{
    // The labels become the pictures themselves, on a white sheet without the buttons.
    for (KotakGambar* g : m_picture) {
        g->permukaan().setPicture(g->permukaan().Image());
        g->segarkan();
    }
    aturWarna(this, kPutih);
    m_cmdCetak->hide();
    m_cmdCopy->hide();
    aturWarna(m_frameBarcode, kPutih);
    // Moved to the window's corner and raised, so the window grab starts at the labels.
    m_frameBarcode->move(0, 0);
    m_frameBarcode->raise();
    // The platform keeps the size of a maximised or minimised window.
    if (!isMaximized() && !isMinimized())
        resize(width(), height() - tw(500));
}

void FrmBarcode2::CmdCetak_Click()
{
    tataLetakCetak();
    std::unique_ptr<platform::PrintJob> job = platform::Printer::begin(QStringLiteral("Label Barcode"));
    if (!job)
        return;
    // Prints a grab of the window as it looks after the print layout.
    job->drawPicture(grab().toImage(), QPoint(0, 0));
    job->finish();
}

void FrmBarcode2::CmdCopy_Click()
{
    tataLetakCetak();
    // Only the first label's image is copied.
    salinLabel(m_picture[0]->permukaan().Image(), QStringLiteral("Label barcode berhasil di copy di clipboard ! "));
}

QImage FrmBarcode2::kanvasCetak() const
{
    // The canvas has the window's outer size but counts in the window's inner
    // twips, so every place and size is stretched by outer over inner.
    const QSize luar = frameGeometry().size();
    QImage kanvas(luar, QImage::Format_RGB32);
    kanvas.fill(palette().color(QPalette::Window));
    // A window with no inner size gets only the plain canvas, which also keeps the scale factors
    // from dividing by zero.
    if (width() <= 0 || height() <= 0)
        return kanvas;
    // Pixels of the canvas per twip: a label at Left 3240, in a window 800 pixels wide inside and
    // 816 outside, lands at 3240 × 816 / (800 × twipPerPiksel).
    const double fx = double(luar.width()) / (double(width()) * Permukaan::twipPerPiksel);
    const double fy = double(luar.height()) / (double(height()) * Permukaan::twipPerPiksel);
    QPainter p(&kanvas);
    for (const KotakGambar* g : m_picture) {
        const Permukaan& asal = g->permukaan();
        const QRect tempat(qRound(g->Left() * fx), qRound(g->Top() * fy), qRound(asal.Width() * fx),
                           qRound(asal.Height() * fy));
        // The label's place is painted white and clipped, so the surface cannot paint beyond its
        // scaled rectangle.
        p.fillRect(tempat, kPutih);
        p.save();
        p.setClipRect(tempat);
        asal.lukisKe(p, tempat.topLeft());
        p.restore();
    }
    return kanvas;
}

void FrmBarcode2::CetakLabelBarcode()
{
    const QImage kanvas = kanvasCetak();
    std::unique_ptr<platform::PrintJob> job = platform::Printer::begin(QStringLiteral("Label Barcode"));
    if (!job)
        return;
    job->drawPicture(kanvas, QPoint(0, 0));
    job->finish();
}

} // namespace labels::ui
