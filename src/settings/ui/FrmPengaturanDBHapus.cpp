/*
 * Builds a fixed-size window with a frame holding one link per entry of daftarEntriHapus(). A
 * click runs hapusEntri with that entry's index, which asks for confirmation, checks the
 * "Pengaturan" right again and clears the entry's table through hapusSeluruhData on the shared
 * connection. Two hidden icon buttons lead to backup and restore; both do nothing when
 * core::pakaiServer() is true. Backup copies to a file the user picks, while restore asks twice
 * before handing the chosen file to pulihkanDatabase and reporting each result. tampilkan creates,
 * centres and shows the window for an owner, and closing it deletes it.
 */
#include "settings/ui/FrmPengaturanDBHapus.h"

#include "core/Koneksi.h"
#include "core/Konstanta.h"
#include "platform/MessageBox.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/LinkLabel.h"
#include "platform/ui/OwnedDialog.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowPlacement.h"
#include "session/ui/HakSekarang.h"
#include "settings/CadanganDatabase.h"
#include "settings/HapusData.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace settings::ui {

namespace {

using platform::MessageBox;
using platform::tw;
using platform::twRect;

// A database drum with an arrow out of it (backup) or into it (restore).
QIcon gambarDatabase(bool keluar)
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 70, 120), 2));
    p.setBrush(QColor(120, 160, 215));
    p.drawRect(6, 10, 24, 28);
    p.drawEllipse(6, 4, 24, 12);
    p.drawEllipse(6, 32, 24, 12);
    p.setPen(QPen(keluar ? QColor(0, 140, 0) : QColor(200, 90, 0), 4));
    // The arrow's ends come from keluar. For backup the shaft runs from x 28 to 46 and the head's
    // tip x is 46 - 6 = 40, so it points right, away from the drum. For restore it runs from 46 to
    // 28 with tip x 34, so it points left, into the drum.
    const int from = keluar ? 28 : 46;
    const int to = keluar ? 46 : 28;
    p.drawLine(from, 24, to, 24);
    const int tip = to + (keluar ? -6 : 6);
    p.drawLine(to, 24, tip, 18);
    p.drawLine(to, 24, tip, 30);
    return QIcon(pm);
}

QPushButton* tombolGambar(QWidget* parent, const char* name, bool keluar, const QRect& geometry)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(gambarDatabase(keluar));
    b->setIconSize(QSize(48, 48));
    b->setGeometry(geometry);
    b->hide(); // nothing in the program shows them
    return b;
}

// Shared by two checks: the early fileSama test in FungsiRestoreDatabase and the
// FileDatabaseSendiri result that pulihkanDatabase itself returns.
void tolakDatabaseSendiri()
{
    MessageBox::show(QStringLiteral("File yang dipilih adalah database yang sedang dipakai, database tidak diubah"),
                     QString(), MessageBox::Warning);
}

} // namespace

FrmPengaturanDBHapus::FrmPengaturanDBHapus(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmPengaturanDBHapus"));
    platform::setFixedFrame(this);
    // With WA_DeleteOnClose, any close() call (CmdClose_Click, or a lost right in hapusEntri)
    // frees this object. The pointer that tampilkan returns must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    // The design's size, kept for the inside so that the Close button shows whole.
    setFixedSize(tw(6855), tw(2640));
    setAutoFillBackground(true);
    setPalette(QPalette(QColor(192, 192, 192)));

    auto* label1 = new QLabel(QStringLiteral("Pengaturan Database"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    QFont judul(QStringLiteral("MS Sans Serif"));
    judul.setStyleHint(QFont::SansSerif);
    judul.setPointSizeF(18);
    // A wider stand-in font would run under the frame: it shrinks until the caption fits beside it.
    const int ruang = tw(3840 - 120) - 4;
    // Shrinking goes in 0.5 pt steps from 18 pt and stops at 10 pt, even if the caption is still
    // wider than the room.
    while (judul.pointSizeF() > 10 && QFontMetrics(judul).horizontalAdvance(label1->text()) > ruang)
        judul.setPointSizeF(judul.pointSizeF() - 0.5);
    label1->setFont(judul);
    label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label1->setGeometry(twRect(120, 0, 4215, 495));

    // Both buttons are created hidden, so their click handlers can run only if something else
    // shows them or calls the methods directly.
    auto* backup = tombolGambar(this, "CmdBackup", true, twRect(120, 600, 1335, 975));
    auto* restore = tombolGambar(this, "Command2", false, twRect(1680, 600, 1335, 975));
    connect(backup, &QAbstractButton::clicked, this, &FrmPengaturanDBHapus::FungsiBackUpDatabase);
    connect(restore, &QAbstractButton::clicked, this, &FrmPengaturanDBHapus::FungsiRestoreDatabase);

    auto* close = new platform::CandyButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("CmdClose"));
    close->setGeometry(twRect(2520, 1920, 1335, 495));
    connect(close, &QAbstractButton::clicked, this, &FrmPengaturanDBHapus::CmdClose_Click);

    // The frame clips what lies below its lower edge.
    auto* frame1 = new QWidget(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    // The frame's left edge, 3840 twips, is the same value the caption's room is measured against.
    frame1->setGeometry(twRect(3840, 0, 2760, 1335));
    frame1->setAutoFillBackground(true);
    frame1->setPalette(QPalette(QColor(142, 176, 218)));

    auto* header = new QLabel(frame1);
    header->setObjectName(QStringLiteral("Header"));
    header->setGeometry(twRect(0, 0, 2760, 435));
    header->setScaledContents(true);
    // The picture is requested at the label's own size and the label scales its contents to fit.
    header->setPixmap(platform::headerPicture(header->size()));

    auto* label5 = new QLabel(QStringLiteral("Clear Database"), frame1);
    label5->setObjectName(QStringLiteral("Label5"));
    QFont f5(QStringLiteral("Verdana"));
    f5.setPointSizeF(12);
    f5.setBold(true);
    label5->setFont(f5);
    QPalette p5 = label5->palette();
    p5.setColor(QPalette::WindowText, QColor(0, 0, 192));
    label5->setPalette(p5);
    label5->setGeometry(twRect(120, 120, 2295, 375));

    const auto& entri = daftarEntriHapus();
    for (int i = 0; i < int(entri.size()); ++i) {
        const EntriHapus& e = entri[std::size_t(i)];
        auto* l = new platform::LinkLabel(e.caption, frame1);
        l->setObjectName(e.nama);
        l->setGeometry(twRect(120, e.top, e.width, 255));
        l->setTextColor(QColor(0, 0, 255));
        l->setCursor(Qt::PointingHandCursor);
        // The lambda captures the index, not the entry, so hapusEntri looks the entry up again and
        // checks its bounds on every click.
        connect(l, &platform::LinkLabel::clicked, this, [this, i] { hapusEntri(i); });
    }
}

FrmPengaturanDBHapus* FrmPengaturanDBHapus::tampilkan(QWidget* owner)
{
    auto* w = new FrmPengaturanDBHapus;
    platform::centreOnScreen(w);
    platform::showOwned(w, owner);
    return w;
}

void FrmPengaturanDBHapus::hapusEntri(int index)
{
    const auto& daftar = daftarEntriHapus();
    // An index outside the list returns without any message.
    if (index < 0 || index >= int(daftar.size()))
        return;
    const EntriHapus& e = daftar[std::size_t(index)];
    // The loop repeats only after a Gagal result; every other path returns. For example, No
    // returns at once; Yes followed by Gagal shows the retry message and the same question appears
    // again.
    for (;;) {
        if (MessageBox::show(e.pertanyaan, QStringLiteral("Peringatan"), MessageBox::Warning,
                             MessageBox::Yes | MessageBox::No, MessageBox::No) != MessageBox::Yes)
            return;
        // The right may have been taken away since the window opened: it closes, nothing deleted.
        if (!session::ui::periksaHak(QStringLiteral("Pengaturan"))) {
            // close() deletes this window, so the method returns without touching members.
            close();
            return;
        }
        switch (hapusSeluruhData(*core::KoneksiDatabase(), e.tabel)) {
        case HasilHapusData::Terhapus:
            MessageBox::show(e.pesanBerhasil, e.judulBerhasil, MessageBox::Information);
            return;
        case HasilHapusData::TabelTidakAda:
            MessageBox::show(QStringLiteral("Tabel data ini tidak ada dalam database, tidak ada data yang dihapus"));
            return;
        case HasilHapusData::Gagal:
            // Nothing was deleted; the question comes again so the user can retry or stop.
            MessageBox::show(QStringLiteral("Proses hapus gagal, tidak ada data yang dihapus, silakan diulangi"),
                             QStringLiteral("Ulangi"));
            // This break leaves only the switch, so control goes back to the top of the for loop.
            break;
        }
    }
}

void FrmPengaturanDBHapus::CmdClose_Click()
{
    close();
}

void FrmPengaturanDBHapus::FungsiBackUpDatabase()
{
    // The server keeps its own data: there is no file to copy.
    if (core::pakaiServer())
        return;
    platform::FileDialog::Request request;
    request.title = QStringLiteral("Backup Database");
    request.folder = QFileInfo(core::LokasiDatabase()).absolutePath();
    request.filter = QStringLiteral("File Database (*.mdb)");
    // The suggested file name is built from today's date and the suffix used for backups taken
    // from settings.
    request.initialName = namaCadangan(tanggalHariIni(), akhiranCadanganPengaturan());
    request.save = true;
    const QString target = platform::FileDialog::choose(this, request);
    // A cancel copies nothing anywhere.
    if (target.isEmpty())
        return;
    // A single target is passed, and the first result alone decides which message is shown.
    if (cadangkanDatabase({target}).value(0))
        MessageBox::show(QStringLiteral("Database berhasil dibackup"), QString(), MessageBox::Information);
    else
        MessageBox::show(QStringLiteral("Database gagal dibackup"), QString(), MessageBox::Warning);
}

void FrmPengaturanDBHapus::FungsiRestoreDatabase()
{
    if (core::pakaiServer())
        return;
    platform::FileDialog::Request request;
    request.title = QStringLiteral("Restore Database");
    request.folder = QFileInfo(core::LokasiDatabase()).absolutePath();
    request.filter = QStringLiteral("File Database (*.mdb)");
    const QString sumber = platform::FileDialog::choose(this, request);
    if (sumber.isEmpty())
        return;
    // The file in use is rejected before any confirmation, so the user is never asked to restore
    // the database over itself.
    if (fileSama(sumber, core::LokasiDatabase())) {
        tolakDatabaseSendiri();
        return;
    }
    // Restore needs two confirmations. The defaults are No and Cancel, so only an explicit Yes and
    // then OK reach pulihkanDatabase.
    if (MessageBox::show(
            QStringLiteral("Anda akan me-Restore file database dari hasil Backup sebelumnya, Database yang "
                           "ada akan dihapus Total dan akan diganti dengan Database back up yang telah "
                           "Anda pilih, untuk melanjutkan tekan YES, untuk membatalkan tekan NO "),
            QStringLiteral("PERINGATAN !!!"), MessageBox::Warning, MessageBox::Yes | MessageBox::No,
            MessageBox::No) != MessageBox::Yes)
        return;
    if (MessageBox::show(QStringLiteral("Tekan OK untuk melanjutkan, tekan CANCEL untuk membatalkan   "),
                         QStringLiteral("Konfirmasi Ulang"), MessageBox::Warning, MessageBox::Ok | MessageBox::Cancel,
                         MessageBox::Cancel) != MessageBox::Ok)
        return;
    // Each result returns with its own message. On Gagal the message states that the current
    // database is still in use.
    switch (pulihkanDatabase(sumber)) {
    case HasilRestore::Berhasil:
        MessageBox::show(QStringLiteral("Database berhasil di-Restore  "), QStringLiteral("Berhasil"),
                         MessageBox::Information);
        return;
    case HasilRestore::FileDatabaseSendiri:
        tolakDatabaseSendiri();
        return;
    case HasilRestore::BukanDatabase:
        MessageBox::show(QStringLiteral("File yang dipilih bukan database backup yang sah, database tidak diubah"),
                         QString(), MessageBox::Warning);
        return;
    case HasilRestore::Gagal:
        MessageBox::show(QStringLiteral("Database gagal di-Restore, database lama tetap dipakai"), QString(),
                         MessageBox::Warning);
        return;
    }
}

} // namespace settings::ui
