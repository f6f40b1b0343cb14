/*
 * Builds the student list page: status and group filter buttons, a table bound to the student
 * model, a search box, and the add, edit, delete, export and import commands with their shortcut
 * keys. The two big labels hold the current filter choices. filter() reads them back, so each
 * filter click first changes a label and then IsiLV1 refills the model from the query those labels
 * produce. Each command rereads the user's rights through AturKetersediaanTombol before it acts,
 * and terapkanHak shows or hides the buttons whenever the rights observer reports a read. The page
 * filters the events of its child widgets so its keys work wherever the focus is, and resizeEvent
 * lays out the bottom row and the table against the window size.
 */
#include "students/ui/AaSiswa.h"

#include "core/Koneksi.h"
#include "core/Pesan.h"
#include "core/Teks.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Keys.h"
#include "platform/ui/OwnedDialog.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Twips.h"
#include "session/Sesi.h"
#include "session/ui/HakSekarang.h"
#include "session/ui/Halaman.h"
#include "session/ui/Tampilan.h"
#include "students/BacaSiswa.h"
#include "students/HapusSiswa.h"
#include "students/LembarSiswa.h"
#include "students/ModelSiswa.h"
#include "students/ui/AaSiswaInput.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

namespace students::ui {

namespace {

using platform::tw;
using platform::twRect;

// The search box's placeholder is real text. eventFilter clears it on focus and puts it back when
// the box is left blank, and aktif restores it each time the page becomes active.
const QString kCari = QStringLiteral("Cari...");
// The add right, which also gates the import. The edit and delete rights follow, and kHakDaftar is
// the list right that gates the export.
const QString kHakTambah = QStringLiteral("SiswaA");
const QString kHakRubah = QStringLiteral("SiswaB");
const QString kHakHapus = QStringLiteral("SiswaC");
const QString kHakDaftar = QStringLiteral("Siswa");

// Changes only the text colour role and leaves the rest of the widget's palette as it was.
void warnaTeks(QWidget* w, const QColor& color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

// A shortcut acts only when its button could be clicked, which means the button is both shown and
// enabled.
bool tersedia(const QWidget* button)
{
    return !button->isHidden() && button->isEnabled();
}

} // namespace

// m_model is parented to the page, so Qt deletes it together with the page.
AaSiswa::AaSiswa(QWidget* parent) : Halaman(parent), m_model(new ModelSiswa(this))
{
    setWindowTitle(QString());
    resize(tw(15990), tw(7305));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(142, 176, 218));
    setPalette(pal);

    m_imageBack = new platform::PictureBox(this);
    m_imageBack->setObjectName(QStringLiteral("ImageBack"));
    m_imageBack->setBackColor(QColor(142, 176, 218));
    // The picture box covers the whole page from the start, and resizeEvent keeps it matching the
    // page's size afterwards.
    m_imageBack->setGeometry(rect());

    // One filter button: object name, caption, left and width in twips, and whether it sets the
    // status label (true) or the group label (false).
    struct Filter
    {
        const char* name;
        const char* caption;
        int left;
        int width;
        bool status;
    };
    const Filter filters[] = {
        {"Aktif", "AKTIF", 120, 975, true},    {"Pindah", "PINDAH", 1080, 975, true},
        {"Keluar", "KELUAR", 2040, 975, true}, {"Lulus", "LULUS", 3000, 975, true},
        {"Semua", "SEMUA", 3960, 975, true},   {"X1", "X1", 8040, 495, false},
        {"X2", "X2", 8520, 495, false},        {"Xx", "All", 9000, 495, false},
    };

    m_txtJudul = new QLabel(QStringLiteral("AKTIF"), this);
    m_txtJudul->setObjectName(QStringLiteral("TxtJudul"));
    m_x = new QLabel(QStringLiteral("X"), this);
    m_x->setObjectName(QStringLiteral("X"));
    // The first label goes at 5040 twips, and the assignment at the end of the loop moves the
    // second one to 9600.
    int left = 5040;
    for (QLabel* l : {m_txtJudul, m_x}) {
        l->setFont(platform::designFont("Arial Black", 26.25, true));
        warnaTeks(l, QColor(0, 0, 192));
        l->move(tw(left), tw(120));
        l->adjustSize();
        left = 9600;
    }

    for (const Filter& f : filters) {
        auto* b = tombol(f.name, f.caption, f.left, 240, f.width, 495);
        b->setStyle(3);
        // Status buttons write to m_txtJudul and group buttons write to m_x. For example, clicking
        // "PINDAH" sets m_txtJudul to "PINDAH" and reloads, while m_x keeps its group.
        QLabel* label = f.status ? m_txtJudul : m_x;
        // "All" shows every group: the label reads "X".
        const QString value =
            QString::fromUtf8(f.caption) == QLatin1String("All") ? QStringLiteral("X") : QString::fromUtf8(f.caption);
        connect(b, &QAbstractButton::clicked, this, [this, label, value] {
            aturFilter(label, value);
            IsiLV1();
        });
    }

    // Refresh reloads the list with both labels unchanged.
    auto* refresh = tombol("CmdRefresh", "Refresh", 10560, 360, 975, 375);
    connect(refresh, &QAbstractButton::clicked, this, &AaSiswa::IsiLV1);
    m_cmdEksportFilter = tombol("CmdEksportFilter", "Eksport ke Excel", 11760, 120, 1335, 255);
    m_cmdEksportFilter->setFont(platform::designFont("Arial", 8.25));
    connect(m_cmdEksportFilter, &QAbstractButton::clicked, this, &AaSiswa::CmdEksportFilter_Click);
    m_cmdImportExcel = tombol("CmdImportExcel", "Import dari Excel", 11760, 480, 1335, 255);
    m_cmdImportExcel->setFont(platform::designFont("Arial", 8.25));
    // The import window opens only when a fresh read of the rights grants the add right. Otherwise
    // the click does nothing.
    connect(m_cmdImportExcel, &QAbstractButton::clicked, this, [this] {
        if (AturKetersediaanTombol().bolehkan(kHakTambah))
            session::ui::bukaJendela(QStringLiteral("FfImport1"));
    });

    // Label buttons that nothing on the page ever shows.
    for (const auto& [name, caption, top] :
         {std::tuple{"CmdCetakBarcode", "Copy Barcode", 120}, std::tuple{"CmdCetakBarcode2", "Cetak Barcode", 480}}) {
        auto* b = tombol(name, caption, 13200, top, 1335, 255);
        b->setFont(platform::designFont("Arial", 8.25));
        b->hide();
        // Of the two, only CmdCetakBarcode2 gets a click handler.
        if (QLatin1String(name) == QLatin1String("CmdCetakBarcode2"))
            connect(b, &QAbstractButton::clicked, this, [this] { CmdCetakBarcode2_Click(); });
    }

    // A transient message label. tampilkanInformasi shows it, m_timerInformasi hides it again, and
    // it starts hidden.
    m_txtInformasi = new QLabel(QStringLiteral("   "), this);
    m_txtInformasi->setObjectName(QStringLiteral("TxtInformasi"));
    m_txtInformasi->setFont(platform::designFont("Arial", 18));
    m_txtInformasi->setAutoFillBackground(true);
    QPalette info = m_txtInformasi->palette();
    info.setColor(QPalette::Window, QColor(255, 224, 192));
    info.setColor(QPalette::WindowText, QColor(255, 128, 0));
    m_txtInformasi->setPalette(info);
    m_txtInformasi->move(tw(13320), tw(360));
    m_txtInformasi->adjustSize();
    m_txtInformasi->hide();

    m_lv1 = new QTableView(this);
    m_lv1->setObjectName(QStringLiteral("LV1"));
    m_lv1->setModel(m_model);
    m_lv1->move(tw(120), tw(840));
    session::ui::aturTampilanDaftar(m_lv1);
    // A double-click edits only while the edit button is shown. CmdRubah_Click still checks the
    // selection and the rights itself.
    connect(m_lv1, &QAbstractItemView::doubleClicked, this, [this] {
        if (!m_cmdRubah->isHidden())
            CmdRubah_Click();
    });

    // The bottom buttons start at top 0 because resizeEvent moves them to the bottom row.
    m_cmdTambah = tombol("CmdTambah", "&Tambah", 240, 0, 735, 375);
    m_cmdRubah = tombol("CmdRubah", "&Edit", 1080, 0, 735, 375);
    m_cmdHapus = tombol("CmdHapus", "&Hapus", 1920, 0, 735, 375);
    for (auto* b : {m_cmdTambah, m_cmdRubah, m_cmdHapus})
        b->setFont(platform::designFont("Microsoft Sans Serif", 8.25));
    connect(m_cmdTambah, &QAbstractButton::clicked, this, &AaSiswa::CmdTambah_Click);
    connect(m_cmdRubah, &QAbstractButton::clicked, this, &AaSiswa::CmdRubah_Click);
    connect(m_cmdHapus, &QAbstractButton::clicked, this, &AaSiswa::CmdHapus_Click);

    m_txtCari = new QLineEdit(kCari, this);
    m_txtCari->setObjectName(QStringLiteral("TxtCari"));
    m_txtCari->setFont(platform::designFont("MS Sans Serif", 9.75));
    m_txtCari->setFixedHeight(tw(360));
    m_txtCari->setToolTip(QStringLiteral("Pencarian, ketikkan kata yang dicari lalu ENTER di kotak ini"));
    m_txtCari->setStyleSheet(QStringLiteral("QLineEdit { background: white; }"));
    // The search runs only on Enter, not on each keystroke.
    connect(m_txtCari, &QLineEdit::returnPressed, this, &AaSiswa::LakukanPencarian);

    // Keluar sits at 0,0 until resizeEvent places it 1600 twips in from the right edge.
    m_cmdKeluar = tombol("CmdKeluar", "Keluar", 0, 0, 1095, 375);
    connect(m_cmdKeluar, &QAbstractButton::clicked, this, &AaSiswa::CmdKeluar_Click);

    // Acts as a single-shot reload. muat starts it after its own IsiLV1, and the timeout stops it
    // before reloading, so the list is filled a second time 200 ms after loading.
    m_timerIsiLV1Load = new QTimer(this);
    m_timerIsiLV1Load->setObjectName(QStringLiteral("TimerIsiLV1Load"));
    m_timerIsiLV1Load->setInterval(200);
    connect(m_timerIsiLV1Load, &QTimer::timeout, this, [this] {
        m_timerIsiLV1Load->stop();
        IsiLV1();
    });
    // Each tampilkanInformasi restarts the countdown, so the label stays up 2000 ms after the
    // latest message.
    m_timerInformasi = new QTimer(this);
    m_timerInformasi->setObjectName(QStringLiteral("TimerInformasi"));
    m_timerInformasi->setInterval(2000);
    connect(m_timerInformasi, &QTimer::timeout, this, [this] {
        m_timerInformasi->stop();
        m_txtInformasi->hide();
    });

    // The buttons follow every rights read the observer reports, not only the reads this page
    // makes.
    connect(&session::ui::PengamatHak::instance(), &session::ui::PengamatHak::dibaca, this, &AaSiswa::terapkanHak);

    // muatkanTeks receives each caption without its mnemonic ampersand, together with a width 8
    // less than the button.
    const auto buttons = findChildren<platform::CandyButton*>();
    for (platform::CandyButton* b : buttons)
        session::ui::muatkanTeks(b, b->text().remove(QLatin1Char('&')), b->width() - 8);

    // Key preview: the page sees each key before the control that has the focus.
    const auto children = findChildren<QWidget*>();
    // The filter is installed only on children that exist by now. Widgets created later are not
    // previewed.
    for (QWidget* w : children)
        w->installEventFilter(this);
}

// Creates a button as a child of the page, with its geometry given in twips through twRect.
platform::CandyButton* AaSiswa::tombol(const char* name, const char* caption, int left, int top, int width, int height)
{
    auto* b = new platform::CandyButton(QString::fromUtf8(caption), this);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(twRect(left, top, width, height));
    return b;
}

// Load order: header widths, page colours, a new shared connection, a rights read that shows the
// buttons, then the first fill and the delayed second one.
void AaSiswa::muat()
{
    Header();
    session::ui::ambilWarnaHalaman(this, m_imageBack);
    core::BukaKoneksi();
    AturKetersediaanTombol();
    IsiLV1();
    m_timerIsiLV1Load->start();
}

// Runs when the page becomes active again. It resets the search text and rereads the rights, but
// does not reload the list.
void AaSiswa::aktif()
{
    m_txtCari->setText(kCari);
    AturKetersediaanTombol();
}

// Sets every column's width from ModelSiswa's widths in twips.
void AaSiswa::Header()
{
    QHeaderView* header = m_lv1->horizontalHeader();
    for (int c = 0; c < ModelSiswa::JumlahKolom; ++c)
        header->resizeSection(c, tw(ModelSiswa::lebarKolom(c)));
}

// For example, a status label of "LULUS" and a group label of "X" give FilterSiswa{"LULUS", "X"}.
FilterSiswa AaSiswa::filter() const
{
    return FilterSiswa{m_txtJudul->text(), m_x->text()};
}

// adjustSize is needed because the labels sit outside any layout, so a longer caption would
// otherwise be clipped.
void AaSiswa::aturFilter(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

void AaSiswa::IsiLV1()
{
    // The connection is fetched afresh on every fill because other code can replace the shared
    // one.
    const db::ConnectionPtr connection = core::KoneksiDatabase();
    m_model->isi(*connection, kueriIsi(filter()));
}

void AaSiswa::LakukanPencarian()
{
    // The search query is built for this connection's engine, from the box's text as typed.
    const db::ConnectionPtr connection = core::KoneksiDatabase();
    // A keyword the engine gives up on is said so; the list stays as it was.
    if (m_model->cari(*connection, kueriCari(connection->engine(), m_txtCari->text())).is(db::ErrorKind::TooCostly))
        core::tampilkanPencarianDihentikan();
}

// AaSiswaInput::simpan depends on this order: index 0 for a new student, index 1 for an edit.
QStringList AaSiswa::kolomHak()
{
    return {kHakTambah, kHakRubah, kHakHapus};
}

void AaSiswa::terapkanHak(const session::ui::HakSekarang& hak)
{
    session::ui::tampilkanPerintah(m_cmdTambah, hak.punya(kHakTambah), m_lv1);
    session::ui::tampilkanPerintah(m_cmdRubah, hak.punya(kHakRubah), m_lv1);
    session::ui::tampilkanPerintah(m_cmdHapus, hak.punya(kHakHapus), m_lv1);
    // An import adds students: it follows the add right.
    session::ui::tampilkanPerintah(m_cmdImportExcel, hak.punya(kHakTambah), m_lv1);
    // The export hands out the students the list shows: the list's own right.
    session::ui::tampilkanPerintah(m_cmdEksportFilter, hak.punya(kHakDaftar), m_lv1);
}

session::ui::HakSekarang AaSiswa::AturKetersediaanTombol()
{
    // A read that succeeds reaches terapkanHak, as it reaches every window.
    return session::ui::HakSekarang(kolomHak());
}

// The timer restarts first, and raise keeps the label above the table it overlaps.
void AaSiswa::tampilkanInformasi(const QString& text)
{
    m_timerInformasi->start();
    m_txtInformasi->setText(text);
    m_txtInformasi->adjustSize();
    m_txtInformasi->show();
    m_txtInformasi->raise();
}

// Stopping the timer as well leaves no pending timeout.
void AaSiswa::sembunyikanInformasi()
{
    m_txtInformasi->hide();
    m_timerInformasi->stop();
}

// Only the first selected row counts.
int AaSiswa::barisTerpilih() const
{
    const QModelIndexList rows = m_lv1->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// With no selection the model receives row -1.
QString AaSiswa::nisTerpilih() const
{
    return m_model->subItem(barisTerpilih(), ModelSiswa::NIS);
}

void AaSiswa::CmdCetakBarcode2_Click()
{
    // The selected student's number goes into the label sheet's code box; with
    // no row selected the box keeps its text. The main window stays enabled.
    const int row = barisTerpilih();
    session::ui::bukaJendela(QStringLiteral("FrmBarcode2"),
                             row < 0 ? QString() : m_model->subItem(row, ModelSiswa::NIS));
}

// The new dialog's status combo starts from the current status filter, trimmed and upper-cased.
// For example, " aktif " becomes "AKTIF".
void AaSiswa::CmdTambah_Click()
{
    if (!AturKetersediaanTombol().bolehkan(kHakTambah))
        return;
    // The dialog deletes itself on close, so each add opens a fresh one.
    auto* dialog = new AaSiswaInput(this);
    dialog->aturStatus(core::trimBlanks(m_txtJudul->text()).toUpper());
    dialog->modeBaru();
    platform::showOwned(dialog, AaSiswaInput::pemilik(this));
}

void AaSiswa::CmdRubah_Click()
{
    // The cheap checks come first, so the rights are not read when nothing is selected.
    if (m_model->rowCount() == 0 || barisTerpilih() < 0)
        return;
    if (!AturKetersediaanTombol().bolehkan(kHakRubah))
        return;
    // Read before the dialog loads: its load replaces the shared connection.
    const RecordTersimpan record = bacaSiswa(*core::KoneksiDatabase(), nisTerpilih());
    auto* dialog = new AaSiswaInput(this);
    dialog->isiDari(record);
    dialog->modeEdit();
    platform::showOwned(dialog, AaSiswaInput::pemilik(this));
}

void AaSiswa::CmdHapus_Click()
{
    // The row is captured before any question is asked, so the same row is removed from the model
    // once the delete succeeds.
    const int row = barisTerpilih();
    if (m_model->rowCount() == 0 || row < 0)
        return;
    if (!AturKetersediaanTombol().bolehkan(kHakHapus))
        return;
    const BarisSiswa baris = m_model->baris(row);
    // Asked again once both questions are answered: the right may have gone while they were open.
    if (HapusSiswa(*core::KoneksiDatabase(), baris, [this] { return AturKetersediaanTombol().bolehkan(kHakHapus); }))
        m_model->hapusBaris(row);
}

// The export uses the status and group filter, not the search results.
void AaSiswa::CmdEksportFilter_Click()
{
    // Every student the filter shows leaves the register: the list's own right.
    if (!session::ui::periksaHak(kHakDaftar))
        return;
    EksporLembarSiswa(*core::KoneksiDatabase(), filter());
}

void AaSiswa::CmdKeluar_Click()
{
    // Set first, so that eventFilter ignores further key presses while the page is leaving.
    m_ditutup = true;
    if (session::ui::JendelaUtama::instance())
        keluarKeBeranda();
    else
        close();
}

// Returns false for any key the page leaves alone, so the focused control still receives it. K
// always leaves, while T, E and H act only when their button is available.
bool AaSiswa::tanganiKunci(QKeyEvent* event)
{
    if (!platform::ctrlOrAltAlone(event))
        return false;
    switch (event->key()) {
    case Qt::Key_K:
        CmdKeluar_Click();
        return true;
    case Qt::Key_T:
        if (!tersedia(m_cmdTambah))
            return false;
        CmdTambah_Click();
        return true;
    case Qt::Key_E:
        if (!tersedia(m_cmdRubah))
            return false;
        CmdRubah_Click();
        return true;
    case Qt::Key_H:
        if (!tersedia(m_cmdHapus))
            return false;
        CmdHapus_Click();
        return true;
    default:
        return false;
    }
}

bool AaSiswa::eventFilter(QObject* watched, QEvent* event)
{
    // The placeholder handling runs for every event on the search box, before any key handling.
    if (watched == m_txtCari) {
        if (event->type() == QEvent::FocusIn && m_txtCari->text() == kCari)
            m_txtCari->clear();
        else if (event->type() == QEvent::FocusOut && core::trimBlanks(m_txtCari->text()).isEmpty())
            m_txtCari->setText(kCari);
    }
    // A key the focused control does not take travels up to its parents: see it once, where it arrives.
    if (event->type() == QEvent::KeyPress && !m_ditutup && watched == QApplication::focusWidget())
        return tanganiKunci(static_cast<QKeyEvent*>(event));
    // Every other event goes on to Halaman's filter.
    return Halaman::eventFilter(watched, event);
}

void AaSiswa::resizeEvent(QResizeEvent* event)
{
    Halaman::resizeEvent(event);
    // In twips, as single-precision values; a negative size leaves that one property alone.
    const float w = float(width()) * 15.0f;
    const float h = float(height()) * 15.0f;
    auto px = [](float twips) { return int(twips / 15.0f); };
    for (auto* b : {m_cmdTambah, m_cmdRubah, m_cmdHapus, m_cmdKeluar})
        b->move(b->x(), px(h - 1000.0f));
    m_cmdKeluar->move(px(w - 1600.0f), m_cmdKeluar->y());
    QSize list = m_lv1->size();
    if (h - 2000.0f >= 0)
        list.setHeight(px(h - 2000.0f));
    if (w - 500.0f >= 0)
        list.setWidth(px(w - 500.0f));
    m_lv1->resize(list);
    m_txtCari->move(m_txtCari->x(), px(h - 1000.0f));
    // The search box is a third of the width less 1000 twips, centred. In the example it is 5000
    // twips wide, so 333 pixels at x 6500/15 = 433. Below 3000 twips of width it keeps its old
    // width and x.
    const float cari = w / 3.0f - 1000.0f;
    if (cari >= 0) {
        m_txtCari->setFixedWidth(px(cari));
        m_txtCari->move(px((w - cari) / 2.0f), m_txtCari->y());
    }
    // The background picture tracks the full page.
    m_imageBack->setGeometry(0, 0, width(), height());
}

} // namespace students::ui
