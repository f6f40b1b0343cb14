/*
 * Shows one catalogue note in a fixed-size dialog: empty for a new note under a given NIS and name
 * (modeBaru), or filled from a stored note with the save button hidden (modeLihat). One of the two
 * is called after construction to set the labels. Saving reads the right afresh, refuses empty or
 * over-long text, writes the record, refreshes the catalogue's notes list and closes. Each refusal
 * keeps the dialog and its text open.
 */
#include "catalogue/ui/CcKatalogSiswaCatatan.h"

#include "catalogue/Catatan.h"
#include "catalogue/ui/CcKatalogSiswa.h"
#include "core/Koneksi.h"
#include "core/Pesan.h"
#include "platform/MessageBox.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/OwnedDialog.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowPlacement.h"
#include "session/ui/HakSekarang.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace catalogue::ui {

namespace {

using platform::tw;
using platform::twRect;

QLabel* labelJudul(QWidget* parent, const char* name, const char* caption, int top)
{
    auto* l = new QLabel(QString::fromLatin1(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setFont(platform::designFont("Arial", 12, true));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 192));
    l->setPalette(p);
    l->move(tw(120), tw(top));
    // Fits the label to its caption; the mode methods call adjustSize again after replacing the
    // text.
    l->adjustSize();
    return l;
}

} // namespace

// m_katalog is a QPointer, so a catalogue deleted in the meantime is skipped when the list would
// be refreshed.
CcKatalogSiswaCatatan::CcKatalogSiswaCatatan(CcKatalogSiswa* katalog) : QWidget(nullptr), m_katalog(katalog)
{
    setObjectName(QStringLiteral("CcKatalogSiswaCatatan"));
    setAttribute(Qt::WA_DeleteOnClose);
    platform::setFixedFrame(this);
    setWindowTitle(QStringLiteral("Input Catatan"));
    setFixedSize(tw(8985), tw(6495));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(200, 226, 255));
    setPalette(pal);

    m_nis = labelJudul(this, "NIS", "NIS", 120);
    m_nama = labelJudul(this, "A_NamaLengkap", "Nama", 360);

    m_txtCatatan = new QPlainTextEdit(this);
    m_txtCatatan->setObjectName(QStringLiteral("TxtCatatan"));
    m_txtCatatan->setGeometry(twRect(120, 720, 8655, 5055));
    m_txtCatatan->setFont(platform::designFont("Arial", 12));
    m_txtCatatan->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_txtCatatan->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette text = m_txtCatatan->palette();
    text.setColor(QPalette::Base, Qt::white);
    text.setColor(QPalette::Text, Qt::black);
    m_txtCatatan->setPalette(text);

    m_cmdKeluar = new platform::CandyButton(QStringLiteral("Keluar"), this);
    m_cmdKeluar->setObjectName(QStringLiteral("CmdKeluar"));
    m_cmdKeluar->setGeometry(twRect(120, 5880, 975, 495));
    m_cmdSimpan = new platform::CandyButton(QStringLiteral("Simpan"), this);
    m_cmdSimpan->setObjectName(QStringLiteral("CmdSimpan"));
    m_cmdSimpan->setGeometry(twRect(1320, 5880, 2415, 495));
    connect(m_cmdKeluar, &QAbstractButton::clicked, this, &CcKatalogSiswaCatatan::CmdKeluar_Click);
    connect(m_cmdSimpan, &QAbstractButton::clicked, this, &CcKatalogSiswaCatatan::CmdSimpan_Click);

    setTabOrder(m_txtCatatan, m_cmdKeluar);
    setTabOrder(m_cmdKeluar, m_cmdSimpan);
    // The focus is set before the dialog is shown, so typing starts in the text.
    m_txtCatatan->setFocus();

    platform::centreOnScreen(this);
}

void CcKatalogSiswaCatatan::modeBaru(const QString& nis, const QString& nama)
{
    // The labels are where the saved record takes its NIS and name from, so a new note belongs to
    // the student shown when the dialog opened.
    m_nis->setText(nis);
    m_nis->adjustSize();
    m_nama->setText(nama);
    m_nama->adjustSize();
    m_cmdSimpan->show();
}

void CcKatalogSiswaCatatan::modeLihat(const CatatanTersimpan& catatan)
{
    // A note that was not found leaves the labels at their captions and the text empty; either
    // way, the dialog cannot save.
    if (catatan.ada) {
        m_nis->setText(catatan.nis);
        m_nis->adjustSize();
        m_nama->setText(catatan.nama);
        m_nama->adjustSize();
        m_txtCatatan->setPlainText(catatan.catatan);
    }
    m_cmdSimpan->hide();
}

void CcKatalogSiswaCatatan::CmdSimpan_Click()
{
    // The catalogue's right may have been taken away since the dialog opened:
    // nothing is written, and the dialog keeps the text and its save for a try
    // once the right is back.
    if (!session::ui::periksaHak(QStringLiteral("KatalogSiswa")))
        return;
    const QString teks = m_txtCatatan->toPlainText();
    if (catatanKosong(teks)) {
        platform::MessageBox::show(QStringLiteral("   Isikan catatan !     "));
        m_txtCatatan->setFocus();
        return;
    }
    // The record is built, with the current time, before the length check, because that check is
    // made on the record and not on the text alone.
    const RecordCatatan record = buatCatatan(sekarang(), m_nis->text(), m_nama->text(), teks);
    if (catatanTerlaluPanjang(record)) {
        core::tampilkanIsianTerlaluPanjang();
        m_txtCatatan->setFocus();
        return;
    }
    // A refused write (a second note in the same second, a lost connection) keeps
    // the dialog open with the text, so that nothing typed is lost.
    if (!simpanCatatan(*core::KoneksiDatabase(), record).ok()) {
        platform::MessageBox::show(pesanCatatanGagalDisimpan(), QString(), platform::MessageBox::Warning);
        m_txtCatatan->setFocus();
        return;
    }
    // The catalogue's notes list is read again only after a successful write.
    if (m_katalog)
        m_katalog->IsiLVCatatan();
    close();
}

void CcKatalogSiswaCatatan::CmdKeluar_Click()
{
    close();
}

} // namespace catalogue::ui
