/*
 * One window serves as either the unit editor or the category editor, chosen by Jenis. rancangan
 * picks the static configuration of names, texts and twip rectangles, and the constructor builds
 * from it a two-column list, a text box and add and delete buttons. Each time the window is
 * activated, IsiLV1 reloads the list from the database through core::KoneksiDatabase(). Adding
 * trims and checks the text before storing it; deleting asks first and deletes by the entry's
 * text; both then reload the list.
 */
#include "students/ui/AaBarangDaftar.h"

#include "core/Koneksi.h"
#include "core/Pesan.h"
#include "core/Teks.h"
#include "platform/MessageBox.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/OwnedDialog.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowPlacement.h"
#include "session/AaaaTheme.h"
#include "students/DaftarBarang.h"

#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

namespace students::ui {

using platform::MessageBox;
using platform::tw;
using platform::twRect;

// What tells the two editors apart (twips).
struct AaBarangDaftar::Rancangan
{
    const char* nama;
    const char* caption;
    QSize client;
    // lv1, teks, tambah and hapus are rectangles in twips, turned into pixels by px() when the
    // window is built; client is the window's inner size in twips.
    QRect lv1;
    const char* judulKolom;
    // Width in twips of the visible second column of the list.
    int lebarKolom;
    const char* namaTeks;
    QRect teks;
    QRect tambah;
    QRect hapus;
    const char* pesanKosong;
    const char* pesanTerhapus;
};

namespace {

// Both configurations are function-local statics, so the reference kept in m_r stays valid for the
// whole program; any Jenis other than Satuan gets the category configuration.
const AaBarangDaftar::Rancangan& rancangan(AaBarangDaftar::Jenis jenis)
{
    static const AaBarangDaftar::Rancangan satuan{"AaBarangSatuan",
                                                  "Input Satuan",
                                                  QSize(3630, 7785),
                                                  QRect(120, 120, 3375, 7095),
                                                  "Satuan ",
                                                  3000,
                                                  "TxtSatuan1",
                                                  QRect(120, 7320, 2415, 360),
                                                  QRect(2640, 7320, 375, 375),
                                                  QRect(3120, 7320, 375, 375),
                                                  "Masukkan satuan ",
                                                  "Satuan  berhasil dihapus "};
    static const AaBarangDaftar::Rancangan kategori{"AaBarangKategori",
                                                    "Input Kategori",
                                                    QSize(4545, 8190),
                                                    QRect(120, 120, 4215, 7455),
                                                    "Kategori",
                                                    4000,
                                                    "TxtKategori1",
                                                    QRect(120, 7680, 3255, 360),
                                                    QRect(3480, 7680, 375, 375),
                                                    QRect(3960, 7680, 375, 375),
                                                    "Masukkan kategori",
                                                    "Kategori berhasil dihapus "};
    return jenis == AaBarangDaftar::Jenis::Satuan ? satuan : kategori;
}

// Converts a twip rectangle to pixels through twRect, one component at a time.
QRect px(const QRect& twips)
{
    return twRect(twips.x(), twips.y(), twips.width(), twips.height());
}

// Both buttons share the font and the twip-to-pixel placement; only the caption, the name and the
// rectangle differ.
platform::CandyButton* tombol(QWidget* parent, const char* name, const char* caption, const QRect& geometry)
{
    auto* b = new platform::CandyButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(platform::designFont("Verdana", 8.25));
    b->setGeometry(px(geometry));
    return b;
}

} // namespace

AaBarangDaftar::AaBarangDaftar(Jenis jenis, QWidget* parent)
    : QWidget(parent), m_r(rancangan(jenis)), m_daftar(jenis == Jenis::Satuan ? daftarSatuan() : daftarKategori())
{
    setObjectName(QString::fromLatin1(m_r.nama));
    platform::setFixedFrame(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromLatin1(m_r.caption));
    // client holds twips, e.g. the unit editor's 3630 by 7785, which tw() turns into the pixel
    // size the window is fixed at.
    setFixedSize(tw(m_r.client.width()), tw(m_r.client.height()));
    setAutoFillBackground(true);
    // The design's colour until the load takes the theme's input colour.
    setPalette(QPalette(QColor(142, 176, 218)));

    const QFont font = platform::designFont("MS Sans Serif", 9.75);
    m_lv1 = new QTreeWidget(this);
    m_lv1->setObjectName(QStringLiteral("LV1"));
    m_lv1->setGeometry(px(m_r.lv1));
    m_lv1->setFont(font);
    m_lv1->setColumnCount(2);
    // Column 0 holds the entry's 1-based position and column 1 its text; column 0's header is
    // empty because the column is hidden below.
    m_lv1->setHeaderLabels({QString(), QString::fromLatin1(m_r.judulKolom)});
    m_lv1->header()->setStretchLastSection(false);
    m_lv1->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_lv1->setColumnHidden(0, true); // the entry's position, never shown
    m_lv1->setColumnWidth(1, tw(m_r.lebarKolom));
    m_lv1->setRootIsDecorated(false);
    m_lv1->setUniformRowHeights(true);
    // One selection at a time and no editing: the list is only read and picked from, and
    // CmdHapus1_Click acts on a single entry.
    m_lv1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lv1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_txt = new QLineEdit(this);
    m_txt->setObjectName(QString::fromLatin1(m_r.namaTeks));
    m_txt->setGeometry(px(m_r.teks));
    m_txt->setFont(font);
    m_txt->setStyleSheet(QStringLiteral("QLineEdit { background: white; }"));

    auto* tambah = tombol(this, "CmdTambah1", "+", m_r.tambah);
    auto* hapus = tombol(this, "CmdHapus1", "-", m_r.hapus);
    // The buttons belong to the window as their parent, so only their signals are wired here.
    connect(tambah, &QAbstractButton::clicked, this, &AaBarangDaftar::CmdTambah1_Click);
    connect(hapus, &QAbstractButton::clicked, this, &AaBarangDaftar::CmdHapus1_Click);

    // Load: the theme's input colour. The editor works on the connection as it finds it.
    setPalette(QPalette(session::aaaaTheme().PictureInput()));
}

// With WA_DeleteOnClose the window deletes itself when closed, so the returned pointer must not be
// used after that.
AaBarangDaftar* AaBarangDaftar::buka(Jenis jenis)
{
    auto* w = new AaBarangDaftar(jenis);
    platform::centreOnScreen(w);
    w->show();
    return w;
}

bool AaBarangDaftar::event(QEvent* event)
{
    // Reloading on every activation keeps the list current after changes made while the window was
    // in the background; the event still goes on to QWidget.
    if (event->type() == QEvent::WindowActivate)
        IsiLV1();
    return QWidget::event(event);
}

void AaBarangDaftar::IsiLV1()
{
    // clear() deletes the old items first, so positions restart at 1; e.g. entries kg and pcs give
    // the rows (1, kg) and (2, pcs).
    m_lv1->clear();
    const std::vector<QString> entri = bacaDaftarBarang(*core::KoneksiDatabase(), m_daftar);
    QList<QTreeWidgetItem*> items;
    for (std::size_t i = 0; i < entri.size(); ++i)
        items << new QTreeWidgetItem(QStringList{QString::number(i + 1), entri[i]});
    m_lv1->addTopLevelItems(items);
}

void AaBarangDaftar::CmdTambah1_Click()
{
    // The trimmed text is both checked and stored; on rejection the text box keeps what was typed
    // and takes the focus back.
    const QString teks = core::trimBlanks(m_txt->text());
    if (teks.isEmpty()) {
        MessageBox::show(QString::fromLatin1(m_r.pesanKosong));
        m_txt->setFocus();
        return;
    }
    if (core::isianTerlaluPanjang(teks)) {
        core::tampilkanIsianTerlaluPanjang();
        m_txt->setFocus();
        return;
    }
    // The add's result is not checked; the list is reloaded from the database either way and the
    // text box emptied.
    tambahDaftarBarang(*core::KoneksiDatabase(), m_daftar, teks);
    IsiLV1();
    m_txt->clear();
}

void AaBarangDaftar::CmdHapus1_Click()
{
    // Without a chosen entry there is nothing to ask about or delete.
    QTreeWidgetItem* item = m_lv1->currentItem();
    // currentItem() can be set while nothing is selected, so both are checked.
    if (!item || !item->isSelected())
        return;
    const QString teks = item->text(1);
    if (MessageBox::show(QStringLiteral("Hapus ") + teks + QStringLiteral("  ?"), QString(), MessageBox::Question,
                         MessageBox::Yes | MessageBox::No, MessageBox::Yes) != MessageBox::Yes)
        return;
    // Deletion goes by the text shown in column 1, not by the hidden position; the message appears
    // only when the call reports success, and the list is reloaded either way.
    if (hapusSatuDaftarBarang(*core::KoneksiDatabase(), m_daftar, teks))
        MessageBox::show(QString::fromLatin1(m_r.pesanTerhapus), QString(), MessageBox::Information);
    IsiLV1();
}

} // namespace students::ui
