/*
 * Lets the user pick a student for the catalogue from a list of every student, narrowed by a
 * keyword search run when Enter is pressed in the search box. The constructor loads everything at
 * once. isi fills the model for both the full list and a search, and leaves it untouched when the
 * engine gives a search up. Pilih writes the chosen NIS and NISN into the catalogue's boxes, whose
 * change makes the catalogue look the student up, then closes. Keys are previewed by an event
 * filter, and m_ditutup, set on close, stops key handling, focus moves and a second Pilih.
 */
#include "catalogue/ui/CcKatalogSiswaCari.h"

#include "catalogue/CariSiswa.h"
#include "catalogue/ModelDaftar.h"
#include "catalogue/ui/CcKatalogSiswa.h"
#include "catalogue/ui/DaftarView.h"
#include "core/Koneksi.h"
#include "core/Pesan.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Keys.h"
#include "platform/ui/OwnedDialog.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowPlacement.h"
#include "session/AaaaTheme.h"
#include "session/ui/Tampilan.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace catalogue::ui {

namespace {

using platform::tw;
using platform::twRect;

} // namespace

// A top-level window with no Qt parent. m_katalog is a QPointer, so it reads null if the catalogue
// is deleted first, and Pilih then only closes.
CcKatalogSiswaCari::CcKatalogSiswaCari(CcKatalogSiswa* katalog) : QWidget(nullptr), m_katalog(katalog)
{
    setObjectName(QStringLiteral("CcKatalogSiswaCari"));
    setAttribute(Qt::WA_DeleteOnClose);
    platform::setFixedFrame(this);
    setWindowTitle(QString());
    setFixedSize(tw(14010), tw(5715));
    setAutoFillBackground(true);

    // NIS sits in column 1 and NISN in column 2, the columns Pilih copies.
    m_model = new ModelDaftar({{QStringLiteral("NO"), 0},
                               {QStringLiteral("NIS"), 2200},
                               {QStringLiteral("NISN"), 2200},
                               {QStringLiteral("NAMA LENGKAP SISWA"), 6500},
                               {QStringLiteral("STATUS"), 2000}},
                              true, this);
    m_lv1 = new DaftarView(QStringLiteral("LV1"), this);
    m_lv1->setFont(platform::designFont("MS Sans Serif", 9.75));
    m_lv1->setGeometry(twRect(120, 120, 13575, 4935));

    auto* label2 = new QLabel(QStringLiteral("Masukkan kata kunci pencarian lalu tekan [ENTER]"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(twRect(120, 5280, 3975, 255));
    session::ui::muatkanTeks(label2, label2->text(), label2->width());

    m_txtCari = new QLineEdit(this);
    m_txtCari->setObjectName(QStringLiteral("TxtCari"));
    m_txtCari->setGeometry(twRect(4080, 5160, 5535, 420));
    m_txtCari->setFont(platform::designFont("MS Sans Serif", 12));
    QPalette cari = m_txtCari->palette();
    cari.setColor(QPalette::Base, Qt::white);
    cari.setColor(QPalette::Text, Qt::black);
    m_txtCari->setPalette(cari);

    m_cmdPilih = new platform::CandyButton(QStringLiteral("&Pilih, Enter Atau Dobel Klik"), this);
    m_cmdPilih->setObjectName(QStringLiteral("CmdPilih"));
    m_cmdPilih->setGeometry(twRect(9840, 5160, 2415, 375));
    m_cmdKeluar = new platform::CandyButton(QStringLiteral("Keluar (Esc)"), this);
    m_cmdKeluar->setObjectName(QStringLiteral("CmdKeluar"));
    m_cmdKeluar->setGeometry(twRect(12480, 5160, 1215, 375));
    for (platform::CandyButton* b : {m_cmdPilih, m_cmdKeluar}) {
        b->setStyle(3);
        b->setColorScheme(0);
        session::ui::muatkanTeks(b, b->text().remove(QLatin1Char('&')), b->width() - 6);
    }

    setTabOrder(m_txtCari, m_cmdPilih);
    setTabOrder(m_cmdPilih, m_cmdKeluar);
    setTabOrder(m_cmdKeluar, m_lv1);

    connect(m_txtCari, &QLineEdit::returnPressed, this, &CcKatalogSiswaCari::LakukanPencarian);
    connect(m_lv1, &DaftarView::enterDitekan, this, &CcKatalogSiswaCari::Pilih);
    connect(m_lv1, &QAbstractItemView::doubleClicked, this, &CcKatalogSiswaCari::Pilih);
    connect(m_cmdPilih, &QAbstractButton::clicked, this, &CcKatalogSiswaCari::Pilih);
    connect(m_cmdKeluar, &QAbstractButton::clicked, this, &CcKatalogSiswaCari::CmdKeluar_Click);

    // Key preview: the picker sees each key before the control that has the focus.
    const auto children = findChildren<QWidget*>();
    // Covers the children that exist now, plus the window itself for keys when nothing has the
    // focus.
    for (QWidget* w : children)
        w->installEventFilter(this);
    installEventFilter(this);

    // Load.
    Header();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, session::aaaaTheme().PictureInput());
    setPalette(pal);
    core::BukaKoneksi();
    IsiLV1();

    platform::centreOnScreen(this);
}

void CcKatalogSiswaCari::Header()
{
    m_lv1->setModelDaftar(m_model);
}

bool CcKatalogSiswaCari::isi(bool pencarian)
{
    const db::ConnectionPtr connection = core::KoneksiDatabase();
    // The spare buffer is filled and then swapped with the model's rows, so the old list becomes
    // the spare for the next fill.
    SelDaftar& rows = m_barisBerikut;
    const db::Error error = bacaDaftarPilih(
        *connection, pencarian ? kueriCariPilih(connection->engine(), m_txtCari->text()) : kueriIsiPilih(), rows,
        pencarian);
    if (error.is(db::ErrorKind::TooCostly)) {
        // The engine gave the search up: the list stays as it was, and the user is asked for another keyword.
        core::tampilkanPencarianDihentikan();
        return false;
    }
    m_model->tukar(rows);
    // The first row is selected after each fill, so Enter or Pilih has something to take.
    m_lv1->pilihBaris(0);
    return true;
}

void CcKatalogSiswaCari::IsiLV1()
{
    isi(false);
}

void CcKatalogSiswaCari::LakukanPencarian()
{
    // Focus goes to the list only when a search succeeded with rows; an empty result or a stopped
    // search sends it back to the box.
    if (isi(true) && m_model->rowCount() > 0)
        m_lv1->setFocus();
    else
        m_txtCari->setFocus();
}

void CcKatalogSiswaCari::Pilih()
{
    // After closing, a late Enter, click or double-click does nothing.
    if (m_ditutup)
        return;
    if (m_katalog) {
        platform::releaseOwner(this);
        // Both boxes are emptied first, so with no row selected the catalogue ends with no
        // student. Each setText on the NIS box starts a catalogue lookup, and NISN is written
        // after that lookup, so it keeps the picker's value.
        m_katalog->txtNIS()->setText(QString());
        m_katalog->txtNISN()->setText(QString());
        const int row = m_lv1->barisTerpilih();
        if (row >= 0) {
            m_katalog->txtNIS()->setText(m_model->subItem(row, 1));
            m_katalog->txtNISN()->setText(m_model->subItem(row, 2));
        }
    }
    close();
}

void CcKatalogSiswaCari::CmdKeluar_Click()
{
    // Closing gives the catalogue back.
    close();
}

bool CcKatalogSiswaCari::tanganiKunci(QKeyEvent* event)
{
    // Three tests, one after the other. A key that closed the picker goes no
    // further, and Ctrl or Alt with P only moves the focus: it types nothing.
    const bool tunggal = platform::ctrlOrAltAlone(event);
    // Example: Ctrl+K closes through CmdKeluar_Click. closeEvent sets m_ditutup, so the P and
    // Escape tests are skipped and the key is reported as taken.
    bool dipakai = false;
    if (event->key() == Qt::Key_K && tunggal)
        CmdKeluar_Click();
    if (!m_ditutup && event->key() == Qt::Key_P && tunggal) {
        m_lv1->setFocus();
        dipakai = true;
    }
    if (!m_ditutup && event->key() == Qt::Key_Escape)
        close();
    // True stops the key from reaching the control; any other key, such as Enter in the search
    // box, goes on to it.
    return m_ditutup || dipakai;
}

bool CcKatalogSiswaCari::eventFilter(QObject* watched, QEvent* event)
{
    // A key the focused control does not take travels up to its parents: see it once, where it arrives.
    if (event->type() == QEvent::KeyPress && !m_ditutup &&
        (watched == QApplication::focusWidget() || (watched == this && !QApplication::focusWidget())))
        return tanganiKunci(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void CcKatalogSiswaCari::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Each time the picker becomes the active window, the search box takes the focus, including on
    // return from another window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_ditutup)
        m_txtCari->setFocus();
}

void CcKatalogSiswaCari::closeEvent(QCloseEvent* event)
{
    // Set before the base handling, so that no key, focus change or Pilih acts once the close has
    // begun.
    m_ditutup = true;
    QWidget::closeEvent(event);
}

} // namespace catalogue::ui
