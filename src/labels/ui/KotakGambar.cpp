/*
 * Shows one drawing surface as a widget whose pixel size comes from the surface's size in twips.
 * Its place is also kept in twips and rounded to pixels each time it changes. segarkan must follow
 * every drawing or size change, so that the widget takes the new size and repaints. hubungkanKombo
 * ties a combo box's typing and list choices to two separate handlers, and salinLabel puts an
 * image on the clipboard and reports the result in a message box.
 */
#include "labels/ui/KotakGambar.h"

#include "platform/Clipboard.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

#include <cmath>

namespace labels::ui {

KotakGambar::KotakGambar(int widthTwips, int heightTwips, int border, QWidget* parent)
    : QWidget(parent), m_permukaan(widthTwips, heightTwips, border)
{
    // Qt does not erase the widget before paintEvent, which fills its own background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    segarkan();
}

void KotakGambar::segarkan()
{
    // The outer size in twips divided by twips per pixel.
    const QSize ukuran(m_permukaan.Width() / Permukaan::twipPerPiksel, m_permukaan.Height() / Permukaan::twipPerPiksel);
    // Resizes only on a real change, but always schedules a repaint.
    if (size() != ukuran)
        resize(ukuran);
    update();
}

void KotakGambar::setLeft(double twips)
{
    m_left = twips;
    tempatkan();
}

void KotakGambar::setTop(double twips)
{
    m_top = twips;
    tempatkan();
}

void KotakGambar::tempatkan()
{
    // Twips are kept as doubles and rounded only here, so repeated moves do not pile up rounding.
    move(int(std::lround(m_left / Permukaan::twipPerPiksel)), int(std::lround(m_top / Permukaan::twipPerPiksel)));
}

void KotakGambar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int b = m_permukaan.border();
    // With a border, the edges are two one-pixel rings: grey then darker grey along the top and
    // left, and light grey inside the bottom and right.
    if (b > 0) {
        // Sunken: dark above and left, light below and right.
        const QRect r = rect();
        p.fillRect(r, QColor(255, 255, 255));
        p.fillRect(QRect(0, 0, r.width(), 1), QColor(160, 160, 160));
        p.fillRect(QRect(0, 0, 1, r.height()), QColor(160, 160, 160));
        p.fillRect(QRect(1, 1, r.width() - 2, 1), QColor(105, 105, 105));
        p.fillRect(QRect(1, 1, 1, r.height() - 2), QColor(105, 105, 105));
        p.fillRect(QRect(1, r.height() - 2, r.width() - 2, 1), QColor(227, 227, 227));
        p.fillRect(QRect(r.width() - 2, 1, 1, r.height() - 2), QColor(227, 227, 227));
    }
    // The surface's back colour and drawing go inside the border, starting b pixels in.
    p.fillRect(QRect(b, b, m_permukaan.ScaleWidth(), m_permukaan.ScaleHeight()), m_permukaan.BackColor());
    m_permukaan.lukisKe(p, QPoint(b, b));
}

void hubungkanKombo(QComboBox* combo, QObject* context, const std::function<void()>& ketikan,
                    const std::function<void()>& pilihan)
{
    // Completion would change the typed text behind the user's back.
    combo->setCompleter(nullptr);
    // Leaving the box, or Enter, must not pick the list entry that matches the typed text.
    QObject::disconnect(combo->lineEdit(), &QLineEdit::editingFinished, combo, nullptr);
    QObject::disconnect(combo->lineEdit(), &QLineEdit::returnPressed, combo, nullptr);
    // textEdited comes only from the user's typing, so the window's own setEditText does not reach
    // ketikan.
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, context, [ketikan] { ketikan(); });
    // activated comes only from a user's choice in the list.
    QObject::connect(combo, &QComboBox::activated, context, [pilihan] { pilihan(); });
}

QString pesanGagalSalin()
{
    return QStringLiteral("Label barcode gagal dicopy ke clipboard, silakan diulangi");
}

void salinLabel(const QImage& label, const QString& pesanBerhasil)
{
    using platform::MessageBox;
    // The message depends on whether the clipboard took the image.
    if (platform::Clipboard::setImage(label))
        MessageBox::show(pesanBerhasil, QString(), MessageBox::Information, MessageBox::Ok);
    else
        MessageBox::show(pesanGagalSalin(), QString(), MessageBox::Warning, MessageBox::Ok);
}

} // namespace labels::ui
