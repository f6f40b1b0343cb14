/*
 * A back-office page that shows one of the monthly charts. The constructor lays out editable boxes
 * for kind, month and year, a chart view holding a single set of 31 bars, and copy and exit
 * buttons. Every box change, muat's default month and year, and aktif all end in GambarGrafik,
 * which picks the kind from the kind box text and calls gambar. gambar recomputes the 31 values
 * through hitungGrafik on the shared connection, replaces the bars in place, rescales the Y axis
 * and retitles both the chart and the header. resizeEvent keeps the chart, lines and exit button
 * fitted to the page.
 */
#include "backoffice/ui/EeLaporanGrafik.h"

#include "backoffice/Grafik.h"
#include "core/Koneksi.h"
#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/Twips.h"
#include "session/ui/Halaman.h"
#include "session/ui/Tampilan.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace backoffice::ui {

namespace {

using platform::tw;
using platform::twRect;

// Positions are given in twips and converted by tw; adjustSize runs after the text and font are
// set, so the label fits its text.
QLabel* label(QWidget* parent, const char* name, const char* text, int left, int top)
{
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(platform::designFont("MS Sans Serif", 9.75));
    l->setStyleSheet(QStringLiteral("color: rgb(0,0,255); background: transparent;"));
    l->move(tw(left), tw(top));
    l->adjustSize();
    return l;
}

// The box starts blank, with index -1 and empty edit text, so nothing counts as chosen until the
// user types or picks. All three boxes share the same top.
QComboBox* kotak(QWidget* parent, const char* name, int left, int width, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    // With NoInsert, pressing Enter does not add the typed text to the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr); // typed text stays as typed
    // Nor does the box put a list entry in place of a typed text when it loses the
    // focus, and report that as a choice: a text changes only by typing or choosing.
    QObject::disconnect(c->lineEdit(), &QLineEdit::editingFinished, nullptr, nullptr);
    c->setFont(platform::designFont("MS Sans Serif", 9.75));
    c->addItems(items);
    c->setCurrentIndex(-1);
    c->setEditText(QString());
    c->setGeometry(tw(left), tw(840), tw(width), c->sizeHint().height());
    session::ui::setWhiteComboBox(c);
    return c;
}

QFrame* garis(QWidget* parent, const char* name, int top)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setAutoFillBackground(true);
    f->setPalette(QPalette(QColor(255, 0, 0)));
    // The line is two pixels tall, starting one pixel above the twip position so that it straddles
    // it; its width is fixed later by resizeEvent.
    f->setGeometry(0, tw(top) - 1, parent->width(), 2);
    return f;
}

} // namespace

EeLaporanGrafik::EeLaporanGrafik(QWidget* parent) : Halaman(parent)
{
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));
    m_picture1 = new platform::PictureBox(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setBackColor(Qt::white);

    m_txtHeader = new QLabel(QStringLiteral("LAPORAN GRAFIK"), m_picture1);
    m_txtHeader->setObjectName(QStringLiteral("TxtHeader"));
    m_txtHeader->setFont(platform::designFont("Arial Black", 15.75, true));
    m_txtHeader->setStyleSheet(QStringLiteral("color: rgb(0,0,192); background: transparent;"));
    m_txtHeader->move(tw(120), 0);
    m_txtHeader->adjustSize();

    label(m_picture1, "LblTunaiKredit", "JENIS TRANSAKSI", 240, 600);
    // Resized after adjustSize, so this label keeps a fixed size rather than its text's size.
    label(m_picture1, "Label1", "PERIODE", 4560, 600)->resize(tw(975), tw(255));

    QStringList jenis;
    for (const InfoGrafik& i : daftarGrafik())
        jenis << i.teks;
    QStringList tahun;
    // The list only offers 2010 to 2030; any other four-digit year can still be typed and is
    // accepted by tanggalGrafik.
    for (int y = 2010; y <= 2030; ++y)
        tahun << QString::number(y);
    m_txtJenis = kotak(m_picture1, "TxtJenis", 240, 3975, jenis);
    m_txtBulan = kotak(m_picture1, "TxtBulan", 4560, 1455, namaBulan());
    m_txtTahun = kotak(m_picture1, "TxtTahun", 6000, 855, tahun);
    // A choice from the list, or typing: each single change draws once.
    for (QComboBox* c : {m_txtJenis, m_txtBulan, m_txtTahun}) {
        // activated fires only on a user's pick and textEdited only on typing, so setEditText from
        // code emits neither; that is why setTeks draws explicitly.
        connect(c, &QComboBox::activated, this, &EeLaporanGrafik::GambarGrafik);
        connect(c->lineEdit(), &QLineEdit::textEdited, this, &EeLaporanGrafik::GambarGrafik);
    }

    auto* kopi = new platform::CandyButton(QStringLiteral("Copy Grafik Ke Clipboard"), m_picture1);
    kopi->setObjectName(QStringLiteral("CmdKopi"));
    kopi->setFont(platform::designFont("Tahoma", 9));
    kopi->setGeometry(twRect(7320, 840, 2415, 375));
    connect(kopi, &QAbstractButton::clicked, this, &EeLaporanGrafik::CmdKopi_Click);

    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setTitleFont(platform::designFont("Arial", 12, true));
    auto* series = new QBarSeries;
    series->setBarWidth(0.7);
    auto* set = new QBarSet(QString());
    // All 31 zero bars exist from the start; gambar replaces values by index and never adds or
    // removes bars.
    for (int d = 0; d < 31; ++d)
        *set << 0.0;
    series->append(set);
    chart->addSeries(series);
    auto* sumbuX = new QBarCategoryAxis;
    QStringList label;
    for (int d = 1; d <= 31; ++d)
        label << QStringLiteral("Tgl %1").arg(d);
    sumbuX->append(label);
    sumbuX->setLabelsAngle(-90);
    sumbuX->setTruncateLabels(false);
    sumbuX->setLabelsFont(platform::designFont("Arial", 8));
    auto* sumbuY = new QValueAxis;
    sumbuY->setLabelFormat(QStringLiteral("%g"));
    // A placeholder range until the first draw sets one from the data.
    sumbuY->setRange(0, 1);
    chart->addAxis(sumbuX, Qt::AlignBottom);
    chart->addAxis(sumbuY, Qt::AlignLeft);
    series->attachAxis(sumbuX);
    series->attachAxis(sumbuY);
    m_grafik1 = new QChartView(chart, m_picture1);
    m_grafik1->setObjectName(QStringLiteral("Grafik1"));
    m_grafik1->setRenderHint(QPainter::Antialiasing);
    // Only the position is set here; resizeEvent sizes the view.
    m_grafik1->move(tw(240), tw(1440));

    m_cmdKeluar = new platform::CandyButton(QStringLiteral("Keluar"), m_picture1);
    m_cmdKeluar->setObjectName(QStringLiteral("CmdKeluar"));
    m_cmdKeluar->setFont(platform::designFont("Tahoma", 9));
    m_cmdKeluar->resize(tw(1095), tw(375));
    connect(m_cmdKeluar, &QAbstractButton::clicked, this, &EeLaporanGrafik::CmdKeluar_Click);

    m_line2 = garis(m_picture1, "Line2", 600);
    m_line1 = garis(m_picture1, "Line1", 1320);

    resize(tw(15000), tw(8400));
}

QChart* EeLaporanGrafik::chart() const
{
    return m_grafik1->chart();
}

void EeLaporanGrafik::setTeks(QComboBox* box, const QString& text)
{
    // A text set by the page changes the box as typing does, and so draws.
    box->setEditText(text);
    // Each setTeks call draws once, so muat draws twice: after the month and again after the year.
    GambarGrafik();
}

void EeLaporanGrafik::muat()
{
    // Without a main window, the picture box keeps its white background.
    if (session::ui::JendelaUtama* utama = session::ui::JendelaUtama::instance()) {
        m_picture1->setPicture(utama->ribbon()->LoadBackground());
        m_picture1->setBackColor(utama->ribbon()->BackColor());
    }
    // The connection is opened before the setTeks calls below, because each of them draws through
    // core::KoneksiDatabase.
    core::BukaKoneksi();
    const QDate today = QDate::currentDate();
    // QDate months run from 1 to 12, so the index runs from 0 to 11.
    setTeks(m_txtBulan, namaBulan().at(today.month() - 1));
    setTeks(m_txtTahun, QString::number(today.year()));
}

void EeLaporanGrafik::aktif()
{
    GambarGrafik();
}

void EeLaporanGrafik::GambarGrafik()
{
    // An editable box's currentText is its edit text, so an empty or unmatched kind draws the
    // turnover chart.
    switch (pilihJenisGrafik(m_txtJenis->currentText())) {
    case JenisGrafik::Omzet:
        GrafikOMZET();
        break;
    case JenisGrafik::Laba:
        GrafikLABA();
        break;
    case JenisGrafik::JumlahTransaksi:
        GrafikJUMLAHTRANSAKSIPENJUALAN();
        break;
    case JenisGrafik::TotalPembelian:
        GrafikTOTALPEMBELIAN();
        break;
    }
}

void EeLaporanGrafik::GrafikOMZET()
{
    gambar(int(JenisGrafik::Omzet));
}

void EeLaporanGrafik::GrafikLABA()
{
    gambar(int(JenisGrafik::Laba));
}

void EeLaporanGrafik::GrafikJUMLAHTRANSAKSIPENJUALAN()
{
    gambar(int(JenisGrafik::JumlahTransaksi));
}

void EeLaporanGrafik::GrafikTOTALPEMBELIAN()
{
    gambar(int(JenisGrafik::TotalPembelian));
}

void EeLaporanGrafik::gambar(int jenis)
{
    // Every draw is counted, including draws for an unreadable month or year, which show 31 zeros.
    ++m_jumlahGambar;
    const auto j = JenisGrafik(jenis);
    const InfoGrafik& info = infoGrafik(j);
    const QString bulan = m_txtBulan->currentText();
    const QString tahun = m_txtTahun->currentText();
    const DataGrafik hasil = hitungGrafik(*core::KoneksiDatabase(), j, bulan, tahun);

    QChart* c = chart();
    // constFirst relies on the single series and single bar set created in the constructor.
    auto* series = qobject_cast<QBarSeries*>(c->series().constFirst());
    QBarSet* set = series->barSets().constFirst();
    double tertinggi = 0;
    for (int d = 0; d < int(hasil.nilai.size()); ++d) {
        set->replace(d, hasil.nilai[std::size_t(d)]);
        tertinggi = std::max(tertinggi, hasil.nilai[std::size_t(d)]);
    }
    if (auto* sumbuY = qobject_cast<QValueAxis*>(c->axes(Qt::Vertical).constFirst())) {
        // Adds 10% headroom above the tallest bar: a peak of 1250 gives 1375 before
        // applyNiceNumbers rounds the range to tidy ticks. An all-zero month gets 0 to 1, so the
        // range stays non-empty.
        sumbuY->setRange(0, tertinggi > 0 ? tertinggi * 1.1 : 1);
        sumbuY->applyNiceNumbers();
    }
    set->setColor(info.warna);
    // The border is a darker shade of the fill colour.
    set->setBorderColor(info.warna.darker(130));
    c->setTitle(judulGrafik(j, bulan, tahun));
    m_txtHeader->setText(info.nama);
    m_txtHeader->adjustSize();
}

void EeLaporanGrafik::CmdKopi_Click()
{
    // grab renders the chart view as it currently appears, title and axes included.
    platform::Clipboard::setImage(m_grafik1->grab().toImage());
    platform::MessageBox::show(
        QStringLiteral("Grafik berhasil dicopy ke clipboard, silakan di Paste ke software desain "
                       "grafis (Paint, Pothoshop dll)"),
        QString(), platform::MessageBox::Information);
}

void EeLaporanGrafik::CmdKeluar_Click()
{
    keluarKeBeranda();
}

void EeLaporanGrafik::resizeEvent(QResizeEvent* event)
{
    Halaman::resizeEvent(event);
    m_picture1->setGeometry(rect());
    // The chart fills the page less 500 twips of width and 2700 twips of height, with each size
    // clamped at 0 on small pages.
    m_grafik1->resize(std::max(0, width() - tw(500)), std::max(0, height() - tw(2700)));
    for (QFrame* f : {m_line1, m_line2})
        f->resize(width(), f->height());
    // The exit button stays anchored to the bottom-right corner.
    m_cmdKeluar->move(width() - tw(1600), height() - tw(1000));
}

} // namespace backoffice::ui
