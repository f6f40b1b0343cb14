/*
 * Builds the front page shown inside the main window: a background picture box, an optional
 * wallpaper, a centred title with a drawn two-rectangle mark beside it, and a clock at the top
 * right. muat takes the ribbon's background and colour when the main window exists, sets the title
 * from the database connection and starts a half-second timer that refreshes the clock.
 * resizeEvent lays everything out again for the new size and restacks it, so the title, mark and
 * clock stay above the wallpaper.
 */
#include "shell/ui/FrmMuka.h"

#include "core/Koneksi.h"
#include "core/Konstanta.h"
#include "core/ModFungsi.h"
#include "platform/ProgramFolder.h"
#include "platform/RegularFile.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/Twips.h"
#include "session/AaaaTheme.h"
#include "session/Sesi.h"
#include "shell/ui/FrmUtama.h"

#include <QDateTime>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace shell::ui {

namespace {

// Two overlapping rectangles, cyan under orange, on a transparent ground.
QPixmap gambarKotak(const QSize& size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // Edges are fractions of the pixmap's size, so the figure scales with it: x0 = 0.19 on a width
    // of 200 puts the left edge at 38.
    const auto area = [&](double x0, double x1, double y0, double y1) {
        return QRectF(size.width() * x0, size.height() * y0, size.width() * (x1 - x0), size.height() * (y1 - y0));
    };
    p.fillRect(area(0.19, 0.47, 0.31, 0.67), QColor(0, 255, 245));
    p.fillRect(area(0.27, 0.55, 0.41, 0.77), QColor(231, 120, 23));
    return pm;
}

} // namespace

FrmMuka::FrmMuka(QWidget* parent) : session::ui::Halaman(parent)
{
    m_latar = new platform::PictureBox(this);
    // A first colour only; muat replaces it with the theme or ribbon colour.
    m_latar->setBackColor(QColor(142, 176, 218));

    m_image1 = new QLabel(this);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setScaledContents(true);
    m_image1->setGeometry(platform::twRect(0, 0, 3975, 2775));

    m_kotak = new QLabel(this);
    m_kotak->setObjectName(QStringLiteral("imgKotak"));
    m_kotak->resize(platform::tw(2535), platform::tw(2415));
    m_kotak->setPixmap(gambarKotak(m_kotak->size()));
    // The mark and title stay hidden until the first resizeEvent has placed them; the clock stays
    // hidden until the timer first fires.
    m_kotak->hide();

    m_judul = new QLabel(QStringLiteral("SOFTWARE"), this);
    m_judul->setObjectName(QStringLiteral("TxtJudul"));
    m_judul->setFont(platform::designFont("Arial", 14.25, true));
    m_judul->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_judul->adjustSize();
    m_judul->hide();

    m_jam = new QLabel(this);
    m_jam->setObjectName(QStringLiteral("LblLihatSekarang"));
    m_jam->setFont(platform::designFont("MS Sans Serif", 13.5));
    m_jam->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_jam->resize(platform::tw(3615), platform::tw(375));
    m_jam->hide();

    m_timerJam = new QTimer(this);
    m_timerJam->setObjectName(QStringLiteral("TimerJam"));
    // Ticks every 500 ms, so the shown time is never more than half a second behind.
    m_timerJam->setInterval(500);
    connect(m_timerJam, &QTimer::timeout, this, &FrmMuka::AturPenampilanJam);
}

void FrmMuka::muat()
{
    m_latar->setBackColor(session::aaaaTheme().PictureTransaksi());
    if (FrmUtama* utama = FrmUtama::instance()) {
        // The ribbon's picture and colour replace the theme colour only when the main window
        // exists; without it the theme colour stays.
        m_latar->setPicture(utama->ribbon()->LoadBackground());
        m_latar->setBackColor(utama->ribbon()->BackColor());
    }
    MenampilkanTitleBar();
    AturBackground();
    // The timer starts here rather than in the constructor, so no clock is shown before the page
    // is loaded.
    m_timerJam->start();
}

void FrmMuka::aktif()
{
    // Places the clock again against the page's current width each time the page becomes active.
    letakkanJam();
}

void FrmMuka::MenampilkanTitleBar()
{
    // The label's present text and the program title go in together with the database connection;
    // the result replaces the text, and the label is resized to fit.
    m_judul->setText(
        session::terapkanTitleBar(*core::KoneksiDatabase(), m_judul->text(), core::konstanta().JudulSoftware));
    m_judul->adjustSize();
}

void FrmMuka::AturBackground()
{
    // A missing or unreadable picture, or anything that is no regular file of a
    // picture's size, leaves the page's own background showing.
    QByteArray bytes;
    QPixmap wallpaper;
    if (platform::readRegularFile(platform::ProgramFolder::filePath(QStringLiteral("wallpaper.jpg")),
                                  platform::maxFileBytes(platform::FileKind::Picture),
                                  bytes) == platform::FileCheck::Ok)
        wallpaper.loadFromData(bytes);
    m_image1->setPixmap(wallpaper);
    m_image1->setVisible(!wallpaper.isNull());
}

void FrmMuka::AturPenampilanJam()
{
    m_jam->setText(core::FormatHariTanggalJam(QDateTime::currentDateTime()));
    m_jam->show();
}

void FrmMuka::letakkanJam()
{
    // The clock is right-aligned by subtracting its fixed width, set in the constructor, from the
    // page width.
    m_jam->move(width() - m_jam->width(), platform::tw(240));
    m_jam->raise();
}

void FrmMuka::resizeEvent(QResizeEvent* event)
{
    session::ui::Halaman::resizeEvent(event);
    const int w = width();
    const int h = height();
    letakkanJam();
    m_kotak->hide();
    m_judul->hide();
    m_latar->setGeometry(rect());
    m_image1->setGeometry(0, 0, w, h);
    // Title plus a sixth of the width are centred as one block: for w = 1200 and a title 300 wide,
    // (1200 - (200 + 300)) / 2 = 350.
    const int judulKiri = (w - (w / 6 + m_judul->width())) / 2;
    m_judul->move(judulKiri, (h - m_judul->height()) / 2);
    // The mark is centred vertically and starts half its width left of the title, so the title
    // begins at the mark's horizontal middle.
    m_kotak->move(judulKiri - m_kotak->width() / 2, (h - m_kotak->height()) / 2);
    m_kotak->show();
    m_judul->show();
    // These are raised last, with the title above the mark and the clock on top, so neither the
    // wallpaper nor the background covers them after their geometry changes.
    m_kotak->raise();
    m_judul->raise();
    m_jam->raise();
}

} // namespace shell::ui
