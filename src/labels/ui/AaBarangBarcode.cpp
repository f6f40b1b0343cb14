/*
 * Builds the barcode label window: help steps, a code combo, a size combo, name and price boxes,
 * and a picture box the label is drawn on. Changing the code fills in the name and price and then
 * draws once. Changing the size sets the surface's height and then draws. Editing the name or the
 * price draws directly. Each drawing emits digambar. The copy button passes the surface's image to
 * salinLabel.
 */
#include "labels/ui/AaBarangBarcode.h"

#include "core/AngkaDepan.h"
#include "core/Koneksi.h"
#include "core/Teks.h"
#include "labels/Kode39.h"
#include "labels/ui/KotakGambar.h"
#include "labels/ui/Kontrol.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/OwnedDialog.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/ZnFrame.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace labels::ui {

namespace {

using platform::tw;

// These steps are joined in order, each ending in CR LF, into the help box.
const char* const kLangkah[] = {
    "LANGKAH CETAK LABEL BARCODE",
    "1. Isikan kode barang yang akan dicetak label barcodenya.",
    "2. Tentukan ukuran label barcode.",
    "3. Tentukan nama barangnya.",
    "4. Tentukan harganya.",
    "5. Perhatikan label barcode yang terbentuk.",
    "6. Silakan copy label barcode yang terbentuk ke cliboard.",
    "7. Silakan buka software yang bisa cetak, misalnya Microsoft Word, Paint, Pothoshop, Open Office, Libre Office "
    "dll.",
    "8. Silakan paste kode barcode yang telah dibuat beberapa kali.",
    "9. Silakan atur tata letaknya hingga berjajar.",
    "10. Siapkan printer dan kertas label. Lalu silakan print.",
    "11. Silakan tempel label barcode yang sudah dibuat ke barang.",
};

} // namespace

AaBarangBarcode::AaBarangBarcode(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AaBarangBarcode"));
    setWindowTitle(QStringLiteral(" Cetak Barcode"));
    platform::setFixedFrame(this, Qt::Window);
    setFixedSize(tw(10905), tw(7875));
    platform::centreOnScreen(this);
    const QColor latar(142, 176, 218);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, latar);
    setPalette(pal);

    m_znFrames1 = new platform::ZnFrame(QString(), this);
    m_znFrames1->setObjectName(QStringLiteral("znFrames1"));
    m_znFrames1->setGeometry(platform::twRect(0, 0, 10935, 7935));
    m_znFrames1->setFont(platform::designFont("MS Sans Serif", 8.25));
    m_znFrames1->setBackColor(latar);
    m_znFrames1->setFillColor(latar);

    auto* text2 = new QPlainTextEdit(m_znFrames1);
    text2->setObjectName(QStringLiteral("Text2"));
    text2->setGeometry(platform::twRect(240, 600, 10335, 2775));
    text2->setFrameShape(QFrame::NoFrame);
    text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette putih = text2->palette();
    putih.setColor(QPalette::Base, QColor(255, 255, 255));
    text2->setPalette(putih);
    QString langkah;
    for (const char* baris : kLangkah)
        langkah += QString::fromUtf8(baris) + QStringLiteral("\r\n");
    text2->setPlainText(langkah);

    const QFont labelFont = platform::designFont("MS Sans Serif", 9.75);
    const QFont kotakFont = platform::designFont("MS Sans Serif", 12);
    labelDesain(m_znFrames1, "Label1", QStringLiteral("Kode"), 240, 3840, labelFont, biru());
    m_txtKode = komboDesain(m_znFrames1, "TxtKode", QRect(240, 4080, 3015, 420), kotakFont);
    labelDesain(m_znFrames1, "Label2", QStringLiteral("Ukuran"), 3360, 3840, labelFont, biru());
    m_txtUkuran = komboDesain(m_znFrames1, "TxtUkuran", QRect(3360, 4080, 1335, 420), kotakFont);
    // The sizes are surface heights in twips, so 1000 is about 67 pixels.
    for (const char* ukuran : {"700", "800", "900", "950", "1000", "1050", "1100", "1200", "1300", "1400", "1500",
                               "1600", "1700", "1800", "1900", "2000"})
        m_txtUkuran->addItem(QString::fromLatin1(ukuran));
    // Index -1 leaves no list entry chosen, and 1000 is shown as the text.
    m_txtUkuran->setCurrentIndex(-1);
    m_txtUkuran->setEditText(QStringLiteral("1000"));

    auto* clipboard =
        tombolDesain(m_znFrames1, "CmdClipboard", QStringLiteral("Copy ke clipboard"), QRect(4920, 4080, 1815, 420));
    connect(clipboard, &QAbstractButton::clicked, this, &AaBarangBarcode::CmdClipboard_Click);

    const QFont kecil = platform::designFont("MS Sans Serif", 8.25);
    m_txtNama = kotakTeksDesain(m_znFrames1, "TxtNama", QRect(240, 4680, 3015, 285), kecil);
    m_txtHargaJual = kotakTeksDesain(m_znFrames1, "TxtHargaJual", QRect(240, 5040, 3015, 285), kecil);

    m_picture1 = new KotakGambar(120, 1095, 0, m_znFrames1);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    // The small font is set on the surface before any drawing, so the text under the bars uses it.
    m_picture1->permukaan().setFont(kecil);
    m_picture1->setLeft(240);
    m_picture1->setTop(5520);

    // Both callbacks for the code combo lead to TxtKode_Change. For the size combo, one only
    // redraws, while the other applies the size first.
    hubungkanKombo(
        m_txtKode, this, [this] { TxtKode_Change(); }, [this] { TxtKode_Change(); });
    hubungkanKombo(
        m_txtUkuran, this, [this] { Gambar(); }, [this] { TxtUkuran_Click(); });
    for (QLineEdit* kotak : {m_txtNama, m_txtHargaJual}) {
        connect(kotak, &QLineEdit::textChanged, this, [this] {
            if (!m_mengisi)
                Gambar();
        });
    }

    // Load.
    core::BukaKoneksi();
    // The code list is filled before the first lookup and drawing, and both come after the
    // connection is opened.
    TampilkanBarang();
    TxtKode_Change();
    QPixmap tema;
    QColor warna;
    // When warnaTema gives a colour, it replaces the fixed blue on both the window and the frame.
    if (warnaTema(&tema, &warna)) {
        pal.setColor(QPalette::Window, warna);
        setPalette(pal);
        m_znFrames1->setBackColor(warna);
        m_znFrames1->setFillColor(warna);
    }
}

void AaBarangBarcode::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Each time the window becomes active, the size is applied again, the label is redrawn, and
    // focus goes back to the code.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        TxtUkuran_Click();
        m_txtKode->setFocus();
    }
}

void AaBarangBarcode::TxtKode_Change()
{
    // The lookup's name and price are drawn once, with the code.
    m_mengisi = true;
    TampilkanDataBarang();
    m_mengisi = false;
    Gambar();
}

void AaBarangBarcode::TxtUkuran_Click()
{
    // angkaDepan takes the leading number of the size text, so "1200" gives 1200 twips, or 80
    // pixels. A size the surface refuses leaves the height as it was.
    m_picture1->permukaan().setHeight(core::angkaDepan(m_txtUkuran->currentText()));
    m_picture1->segarkan();
    Gambar();
}

void AaBarangBarcode::Gambar()
{
    const QString kode = m_txtKode->currentText();
    // A blank code draws nothing and emits nothing, so the previous label stays on the surface.
    if (core::trimBlanks(kode).isEmpty())
        return;
    // The code is passed untrimmed; only the blank test trims it.
    GambarLabelHarga(kode, m_picture1->permukaan(), m_txtHargaJual->text(), m_txtNama->text());
    m_picture1->segarkan();
    emit digambar();
}

void AaBarangBarcode::TampilkanBarang()
{
    ui::TampilkanBarang(m_txtKode);
}

void AaBarangBarcode::TampilkanDataBarang()
{
    ui::TampilkanDataBarang(m_txtKode->currentText(), m_txtNama, m_txtHargaJual);
}

void AaBarangBarcode::CmdClipboard_Click()
{
    // The image copied is the inner area as last drawn, at the chosen height.
    salinLabel(m_picture1->permukaan().Image(),
               QStringLiteral("Label barcode sudah dicopy ke clipboard, silakan paste ke software yang bisa diisi "
                              "gambar dan mengatur tata letakknya agar pas dicetak di kertas label"));
}

} // namespace labels::ui
