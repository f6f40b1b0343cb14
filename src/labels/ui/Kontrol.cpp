/*
 * Helpers that build the label windows' controls from design places in twips, turning them into
 * pixels. Text boxes and combo boxes get a white base with black text. The goods lookups fill a
 * code list or a name and price pair through the current database connection. pakaiTema copies the
 * main window ribbon's background picture and colour onto a page background, and does nothing when
 * there is no main window.
 */
#include "labels/ui/Kontrol.h"

#include "core/Koneksi.h"
#include "labels/Barang.h"
#include "platform/ui/CandyButton.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/Twips.h"
#include "session/ui/Halaman.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace labels::ui {

using platform::tw;

namespace {

QRect piksel(const QRect& twips)
{
    // Turns each of the four twip values into pixels with platform::twRect.
    return platform::twRect(twips.x(), twips.y(), twips.width(), twips.height());
}

// Takes the palette by value and returns the changed copy, so the widget's palette changes only
// through setPalette.
QPalette putih(QPalette pal)
{
    pal.setColor(QPalette::Base, QColor(255, 255, 255));
    pal.setColor(QPalette::Text, QColor(0, 0, 0));
    return pal;
}

} // namespace

QLabel* labelDesain(QWidget* parent, const char* name, const QString& text, int leftTwips, int topTwips,
                    const QFont& font, const QColor& colour)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    // Not filled, so the page background shows behind the text.
    l->setAutoFillBackground(false);
    l->move(tw(leftTwips), tw(topTwips));
    // Sized after the font is set, so the label fits its text in that font.
    l->adjustSize();
    return l;
}

platform::CandyButton* tombolDesain(QWidget* parent, const char* name, const QString& caption, const QRect& twips)
{
    auto* b = new platform::CandyButton(caption, parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setGeometry(piksel(twips));
    b->setFont(platform::designFont("Tahoma", 9));
    return b;
}

QLineEdit* kotakTeksDesain(QWidget* parent, const char* name, const QRect& twips, const QFont& font)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromUtf8(name));
    e->setGeometry(piksel(twips));
    e->setFont(font);
    e->setPalette(putih(e->palette()));
    return e;
}

QComboBox* komboDesain(QWidget* parent, const char* name, const QRect& twips, const QFont& font)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromUtf8(name));
    c->setEditable(true);
    // Codes typed into the box are never added to its list.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setGeometry(piksel(twips));
    c->setFont(font);
    c->setPalette(putih(c->palette()));
    return c;
}

void TampilkanBarang(QComboBox* kode)
{
    // Clears the old entries first, so a second call does not repeat codes.
    kode->clear();
    kode->addItems(daftarKodeBarang(*core::KoneksiDatabase()));
    kode->setCurrentIndex(-1);
}

void TampilkanDataBarang(const QString& kode, QLineEdit* nama, QLineEdit* hargaJual)
{
    // Looks the code up through the current database connection.
    const DataBarang barang = bacaDataBarang(*core::KoneksiDatabase(), kode);
    switch (barang.hasil) {
    case DataBarang::Hasil::TidakTerbaca:
        return;
    case DataBarang::Hasil::TidakAda:
        nama->clear();
        hargaJual->clear();
        return;
    case DataBarang::Hasil::Ada:
        // Each field is set only when the record has it, and a missing one keeps its box's old
        // text.
        if (barang.nama)
            nama->setText(*barang.nama);
        if (barang.teksHarga)
            hargaJual->setText(*barang.teksHarga);
        return;
    }
}

bool warnaTema(QPixmap* gambar, QColor* warna)
{
    session::ui::JendelaUtama* utama = session::ui::JendelaUtama::instance();
    // With no main window the outputs stay untouched and false is returned.
    if (!utama)
        return false;
    *gambar = utama->ribbon()->LoadBackground();
    *warna = utama->ribbon()->BackColor();
    return true;
}

void pakaiTema(platform::PictureBox* latar)
{
    QPixmap gambar;
    QColor warna;
    // Without a theme the background keeps the colour its page gave it.
    if (warnaTema(&gambar, &warna)) {
        latar->setPicture(gambar);
        latar->setBackColor(warna);
    }
}

} // namespace labels::ui
