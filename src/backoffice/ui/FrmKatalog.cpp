/*
 * Runs a frameless, full-screen price catalogue window that lists goods by keyword, with at most
 * one instance open through tampilkan(). The constructor builds the labels, the keyword box, the
 * buttons and a tree view over a ModelKatalog, then calls muat(). muat() sizes the columns, paints
 * the background, opens the connection and fills the shop header labels from settings. Enter,
 * Search (with a non-blank keyword) and All all lead to LakukanPencarian. That method clears the
 * box and replaces the model's rows with the results of cariKatalog. Each time the window is
 * activated it re-reads the header and gives focus back to the keyword box, so a barcode scan
 * lands there.
 */
#include "backoffice/ui/FrmKatalog.h"

#include "backoffice/Katalog.h"
#include "backoffice/ui/ModelKatalog.h"
#include "core/Koneksi.h"
#include "core/Teks.h"
#include "platform/MessageBox.h"
#include "platform/Printer.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/LinkLabel.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/Twips.h"
#include "session/ui/Halaman.h"
#include "settings/Pengaturan.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeView>

namespace backoffice::ui {

namespace {

using platform::MessageBox;
using platform::tw;
using platform::twRect;

const QColor kBiruTua(0, 0, 192);

// Places a label at a design position in the given font and colour, then sizes it to its text. The
// colour is applied through a style sheet, with a transparent background so the picture behind
// shows through.
QLabel* label(QWidget* parent, const char* name, const char* text, int left, int top, const QFont& font,
              const QColor& colour)
{
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    l->move(tw(left), tw(top));
    l->adjustSize();
    return l;
}

platform::CandyButton* tombol(QWidget* parent, const char* name, const char* caption, const QRect& geometry)
{
    auto* b = new platform::CandyButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(platform::designFont("Tahoma", 9));
    b->setGeometry(geometry);
    return b;
}

} // namespace

// Qt::Window keeps it top-level even when given a parent. WA_DeleteOnClose deletes it on close,
// which clears the QPointer in tampilkan().
FrmKatalog::FrmKatalog(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmKatalog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    setMouseTracking(true);

    m_latar = new platform::PictureBox(this);
    m_latar->setObjectName(QStringLiteral("Latar"));
    m_latar->setAttribute(Qt::WA_TransparentForMouseEvents);

    label(this, "Label7", "KATALOG HARGA", 120, 0, platform::designFont("Arial Black", 24, true), QColor(255, 0, 0));
    // The three header labels start as placeholders for the shop's name, address and phone;
    // MenampilkanHeaderFooter replaces any of them that has a stored value.
    m_txtHeader[0] =
        label(this, "TxtHeader01", "NAMA TOKO", 6825, 120, platform::designFont("Arial Black", 26.25, true), kBiruTua);
    m_txtHeader[1] = label(this, "TxtHeader02", "Alamat Toko", 6840, 720,
                           platform::designFont("Arial Black", 15.75, true), kBiruTua);
    m_txtHeader[2] = label(this, "TxtHeader03", "Telpon Toko", 6840, 1080,
                           platform::designFont("Arial Black", 15.75, true), kBiruTua);

    // This "CLOSE" link closes the window when clicked and turns red when hovered. resizeEvent
    // keeps it flush with the right edge.
    m_txtFullScreen = new platform::LinkLabel(QStringLiteral("CLOSE"), this);
    m_txtFullScreen->setObjectName(QStringLiteral("TxtFullScreen"));
    m_txtFullScreen->setAlignment(Qt::AlignCenter);
    m_txtFullScreen->setFont(platform::designFont("Verdana", 9.75));
    m_txtFullScreen->setTextColor(kBiruTua);
    m_txtFullScreen->setGeometry(twRect(13440, 0, 1545, 240));
    connect(m_txtFullScreen, &platform::LinkLabel::hovered, this, [this] {
        BiruSemuaTombol();
        m_txtFullScreen->setTextColor(QColor(255, 0, 0));
    });
    connect(m_txtFullScreen, &platform::LinkLabel::clicked, this, &QWidget::close);

    label(this, "Label1", "Keyword", 120, 1080, platform::designFont("Verdana", 15.75), kBiruTua);
    m_txtCari = new QLineEdit(this);
    m_txtCari->setObjectName(QStringLiteral("TxtCari"));
    m_txtCari->setGeometry(twRect(1560, 1080, 3225, 420));
    m_txtCari->setFont(platform::designFont("MS Sans Serif", 13.5));
    m_txtCari->setStyleSheet(QStringLiteral("QLineEdit { background: white; }"));
    connect(m_txtCari, &QLineEdit::returnPressed, this, [this] {
        // Enter on a blank or all-blank box does nothing, so the box keeps what was typed.
        if (!core::trimBlanks(m_txtCari->text()).isEmpty())
            LakukanPencarian();
    });

    connect(tombol(this, "CmdCari", "Search", twRect(4800, 1080, 735, 375)), &QAbstractButton::clicked, this,
            &FrmKatalog::CmdCari_Click);
    connect(tombol(this, "CmdSemua", "All", twRect(5640, 1080, 495, 375)), &QAbstractButton::clicked, this,
            &FrmKatalog::CmdSemua_Click);
    // The "C" button prints the current list.
    connect(tombol(this, "CmdCetak", "C", twRect(6240, 1080, 375, 375)), &QAbstractButton::clicked, this,
            &FrmKatalog::CmdCetak_Click);

    // The model receives the tree's font only after the tree's own font is set, so the bold name
    // line keeps the same family and size.
    m_model = new ModelKatalog(this);
    m_lv1 = new QTreeView(this);
    m_lv1->setObjectName(QStringLiteral("LV1"));
    m_lv1->setGeometry(twRect(120, 1800, 14055, 4815));
    m_lv1->setFont(platform::designFont("Algerian", 24));
    m_model->setFont(m_lv1->font());
    m_lv1->setModel(m_model);
    m_lv1->setRootIsDecorated(false);
    m_lv1->setUniformRowHeights(true);
    m_lv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lv1->header()->setStretchLastSection(false);
    m_lv1->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Typed and scanned input always reaches the keyword box; the mouse still selects lines.
    m_lv1->setFocusPolicy(Qt::NoFocus);

    // resizeEvent moves this hint to 1000 above the bottom edge.
    m_ket1 = label(this, "Ket1",
                   "Ketikkan kata kunci data barang yang Anda cari lalu tekan ENTER atau klik tombol Search atau bisa "
                   "juga langsung Scan pada barcode barang.",
                   120, 7440, platform::designFont("Verdana", 8.25), kBiruTua);

    resize(tw(15360), tw(8640));
    // muat() runs only after m_lv1 and the header labels exist, because Header and
    // MenampilkanHeaderFooter use them.
    muat();
}

FrmKatalog* FrmKatalog::tampilkan()
{
    // One catalogue at a time: showing it again brings the open one to the front.
    static QPointer<FrmKatalog> terbuka;
    // The QPointer turns null once the window is deleted on close, so a closed catalogue is built
    // again from scratch, including a fresh muat().
    if (!terbuka)
        terbuka = new FrmKatalog;
    FrmKatalog* w = terbuka;
    // showMaximized also restores a catalogue that was left minimised.
    w->showMaximized();
    w->raise();
    w->activateWindow();
    return w;
}

void FrmKatalog::muat()
{
    Header();
    // This fallback colour applies only when there is no main window; otherwise the ribbon's
    // picture and colour replace it.
    m_latar->setBackColor(QColor(160, 190, 230));
    if (session::ui::JendelaUtama* utama = session::ui::JendelaUtama::instance()) {
        m_latar->setPicture(utama->ribbon()->LoadBackground());
        m_latar->setBackColor(utama->ribbon()->BackColor());
    }
    // The connection must be open before MenampilkanHeaderFooter reads settings through it.
    core::BukaKoneksi();
    MenampilkanHeaderFooter();
}

void FrmKatalog::Header()
{
    // The number and code columns are hidden. LihatDetail reads the code from the model's row
    // vector, not from a column.
    m_lv1->setColumnWidth(ModelKatalog::No, 0);
    m_lv1->setColumnWidth(ModelKatalog::Kode, 0);
    m_lv1->setColumnHidden(ModelKatalog::No, true);
    m_lv1->setColumnHidden(ModelKatalog::Kode, true);
    m_lv1->setColumnWidth(ModelKatalog::Nama, tw(11000));
}

void FrmKatalog::MenampilkanHeaderFooter()
{
    // Three settings values of the header kind are read; the loop indexes 0 to 2, so bacaNilai
    // must return three entries.
    const auto nilai = settings::bacaNilai(*core::KoneksiDatabase(), settings::jenisHeader(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto& v = nilai[std::size_t(i)];
        if (!v)
            continue; // a value never stored leaves the label as it was
        // Only the shop name is upper-cased: a stored "toko maju" shows as "TOKO MAJU". The
        // address and phone show as stored.
        m_txtHeader[i]->setText(i == 0 ? v->toUpper() : *v);
        m_txtHeader[i]->adjustSize();
    }
}

void FrmKatalog::LakukanPencarian()
{
    // The keyword is read before the box is cleared, so the next scan starts in an empty box. When
    // All cleared the box first, the search runs with an empty keyword.
    const QString keyword = m_txtCari->text();
    m_txtCari->clear();
    m_txtCari->setFocus();
    m_model->setBaris(cariKatalog(*core::KoneksiDatabase(), keyword));
}

void FrmKatalog::BiruSemuaTombol()
{
    // The only link on this window.
    m_txtFullScreen->setTextColor(QColor(0, 0, 255));
}

void FrmKatalog::CmdCari_Click()
{
    if (core::trimBlanks(m_txtCari->text()).isEmpty()) {
        m_txtCari->setFocus();
        return;
    }
    LakukanPencarian();
}

void FrmKatalog::CmdSemua_Click()
{
    m_txtCari->clear();
    LakukanPencarian();
}

void FrmKatalog::CmdCetak_Click()
{
    // The question comes before the row check, so it is asked even when the list is empty; the
    // default answer is No.
    if (MessageBox::show(QStringLiteral("Apakah Anda ingin mencetak daftar katalog yang muncul .. ?  "), QString(),
                         MessageBox::Question, MessageBox::Yes | MessageBox::No, MessageBox::No) != MessageBox::Yes)
        return;
    if (m_model->baris().empty())
        return;
    std::vector<QString> teks;
    // Every visible line, including the red name lines, is printed as plain text in list order.
    teks.reserve(m_model->baris().size());
    for (const BarisKatalog& b : m_model->baris())
        teks.push_back(b.teks);
    // When begin returns no job, nothing is printed.
    if (std::unique_ptr<platform::PrintJob> job = platform::Printer::begin(QStringLiteral("Katalog Harga")))
        cetakKatalog(*job, teks);
}

void FrmKatalog::TesKoneksi()
{
    const db::Result r = core::KoneksiDatabase()->query(QStringLiteral("SELECT count(*) FROM MASTERBARANG"));
    // Goods count only when the query succeeds and its first cell reads above zero; a count of
    // "0", a failed query or text that is not a number all mean no goods.
    const bool adaBarang = r.ok() && !r.rows.empty() && r.rows.front().front().text().toLongLong() > 0;
    QWidget* dialog = nullptr;
    // The loop keeps the last top-level widget named FrmLokasiDatabase.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("FrmLokasiDatabase"))
            dialog = w;
    }
    if (adaBarang) {
        if (dialog)
            dialog->deleteLater();
        return;
    }
    if (!dialog)
        session::ui::bukaJendela(QStringLiteral("FrmLokasiDatabase"), QString(), this);
}

void FrmKatalog::LihatDetail()
{
    // There is no goods-detail window to show the row in: the lookup reads it and leaves the catalogue as it is.
    const QModelIndex current = m_lv1->currentIndex();
    if (!current.isValid())
        return;
    // The view's row is used directly as an index into the model's vector, since the view shows
    // the model with no proxy.
    const QString kode = m_model->baris()[std::size_t(current.row())].kode;
    core::KoneksiDatabase()->query(QStringLiteral("SELECT * FROM MASTERBARANG WHERE Kode = ?"), {db::Value(kode)});
}

void FrmKatalog::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // ActivationChange fires both when the window gains and when it loses activation;
    // isActiveWindow keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        MenampilkanHeaderFooter();
        m_txtCari->setFocus();
    }
}

void FrmKatalog::mouseMoveEvent(QMouseEvent* event)
{
    // Only the page surface counts here: the background is transparent for mouse events, so
    // childAt passes over it.
    if (!childAt(event->position().toPoint()))
        BiruSemuaTombol();
    QWidget::mouseMoveEvent(event);
}

void FrmKatalog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    m_latar->setGeometry(rect());
    m_latar->lower();
    // Top, height and width each on its own: a size that would come out negative
    // is refused and that size alone stays as it was.
    m_lv1->move(m_lv1->x(), tw(1720));
    if (h - tw(3000) >= 0)
        m_lv1->resize(m_lv1->width(), h - tw(3000));
    if (w - tw(500) >= 0)
        m_lv1->resize(w - tw(500), m_lv1->height());
    m_ket1->move(tw(120), h - tw(1000));
    // The CLOSE link keeps its top and stays flush with the right edge.
    m_txtFullScreen->move(w - m_txtFullScreen->width(), m_txtFullScreen->y());
}

} // namespace backoffice::ui
