/*
 * Runs the code generator page: a three-character prefix (by default "ABC"), a count (by default
 * "1000") and a read-only box for the last code made. Eksport works in a fixed order: check the
 * count, delete the old codes, make and save the new ones, then export them. The window caption
 * names each step, and a failed step ends the run with its caption still showing. The background
 * takes the theme in muat and follows the page size on resize, and the exit button keeps to the
 * bottom-right corner.
 */
#include "labels/ui/FrmKodeOtomatis.h"

#include "core/Koneksi.h"
#include "labels/KodeOtomatis.h"
#include "labels/ui/Kontrol.h"
#include "platform/MessageBox.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WaitCursor.h"

#include <QLineEdit>

namespace labels::ui {

namespace {

using platform::tw;

// The start of the caption during a run. Each step adds its own words after it.
const QString kTunggu = QStringLiteral("Tunggu........................");

} // namespace

FrmKodeOtomatis::FrmKodeOtomatis(QWidget* parent) : Halaman(parent)
{
    setWindowTitle(QString());
    m_latar = new platform::PictureBox(this);
    m_latar->setObjectName(QStringLiteral("Latar"));
    m_latar->setBackColor(QColor(142, 176, 218));

    const QFont label = platform::designFont("MS Sans Serif", 8.25);
    const QFont kotak = platform::designFont("MS Sans Serif", 12);
    labelDesain(this, "Label1", QStringLiteral("Prefik"), 1800, 1080, label);
    m_txtFront = kotakTeksDesain(this, "TxtFront", QRect(1800, 1320, 1095, 420), kotak);
    m_txtFront->setAlignment(Qt::AlignCenter);
    // The prefix is held to three characters.
    m_txtFront->setMaxLength(3);
    m_txtFront->setText(QStringLiteral("ABC"));
    labelDesain(this, "Label2", QStringLiteral("Jumlah"), 3120, 1080, label);
    m_txtBanyak = kotakTeksDesain(this, "TxtBanyak", QRect(3120, 1320, 1095, 420), kotak);
    m_txtBanyak->setAlignment(Qt::AlignCenter);
    m_txtBanyak->setMaxLength(23);
    m_txtBanyak->setText(QStringLiteral("1000"));
    // Read-only. It shows the last code of the latest run.
    m_txtKode = kotakTeksDesain(this, "TxtKode", QRect(4680, 1320, 3135, 375), label);
    m_txtKode->setReadOnly(true);
    m_txtKode->setText(QStringLiteral("Hasil"));

    auto* eksport = tombolDesain(this, "CmdEksport", QStringLiteral("Eksport"), QRect(1800, 2040, 1095, 255));
    connect(eksport, &QAbstractButton::clicked, this, &FrmKodeOtomatis::CmdEksport_Click);
    m_cmdKeluar = tombolDesain(this, "CmdKeluar", QStringLiteral("Keluar"), QRect(9120, 6960, 1095, 375));
    connect(m_cmdKeluar, &QAbstractButton::clicked, this, &FrmKodeOtomatis::CmdKeluar_Click);

    resize(tw(13605), tw(9300));
}

void FrmKodeOtomatis::muat()
{
    pakaiTema(m_latar);
}

void FrmKodeOtomatis::resizeEvent(QResizeEvent* event)
{
    Halaman::resizeEvent(event);
    m_latar->setGeometry(rect());
    m_latar->lower();
    m_cmdKeluar->move(width() - tw(1600), height() - tw(1000));
}

void FrmKodeOtomatis::CmdEksport_Click()
{
    // More than the seven digits can count would repeat codes: refused before anything changes.
    const qint64 jumlah = jumlahKode(m_txtBanyak->text());
    // jumlahKode gives a negative count to refuse the text. The warning is shown and the caption,
    // table and result box stay as they are.
    if (jumlah < 0) {
        platform::MessageBox::show(pesanJumlahKodeMaksimum(), QString(), platform::MessageBox::Warning);
        return;
    }
    setWindowTitle(kTunggu);

    // The connection as it is found: the page never reconnects.
    const db::ConnectionPtr koneksi = core::KoneksiDatabase();
    // The maker works on the connection by reference, and koneksi keeps it alive for the whole
    // run.
    PembuatKode run(*koneksi);

    setWindowTitle(kTunggu + QStringLiteral("menghapus kodeotomatis yang ada"));
    // If deleting fails, the run stops with the caption still on the deleting step.
    if (!run.HapusDataLama())
        return;

    {
        setWindowTitle(kTunggu + QStringLiteral("membuat kode otomatis baru"));
        // The hourglass from the making of the codes to the end of the export.
        platform::WaitCursor jamPasir;
        const bool tersimpan = run.BuatDataBaru(m_txtFront->text(), jumlah);
        // The last code made is shown even when saving then fails.
        if (!run.kodeTerakhir().isEmpty())
            m_txtKode->setText(run.kodeTerakhir());
        // Codes that were not kept are not handed over as if they were.
        if (!tersimpan)
            return;

        setWindowTitle(kTunggu + QStringLiteral("melakukan proses eksport"));
        // The export runs only after the new codes were saved.
        run.Eksport();
    }
    // Cleared only when the run reaches the end. By then the wait cursor has been restored at the
    // close of the block.
    setWindowTitle(QString());
}

void FrmKodeOtomatis::CmdKeluar_Click()
{
    keluarKeBeranda();
}

} // namespace labels::ui
