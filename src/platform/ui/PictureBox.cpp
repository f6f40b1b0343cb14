/*
 * Paints the back colour over the whole widget, then the picture if one is set; each setter stores
 * its value and asks for a repaint.
 */
#include "platform/ui/PictureBox.h"

#include <QPainter>

namespace platform {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
}

void PictureBox::setBackColor(const QColor& color)
{
    m_backColor = color;
    update();
}

void PictureBox::setPicture(const QPixmap& picture, Fit fit)
{
    m_picture = picture;
    m_fit = fit;
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_backColor);
    if (m_picture.isNull())
        return;
    // AcrossTop keeps the picture's own height but scales its width to the widget's, so a narrow
    // skin spreads across.
    if (m_fit == Fit::Stretch)
        p.drawPixmap(rect(), m_picture);
    else
        p.drawPixmap(QRect(0, 0, width(), m_picture.height()), m_picture);
}

} // namespace platform
