/*
 * Draws a rounded frame whose optional caption sits in a small rounded label on the top border.
 * Every colour setter only stores the colour and repaints. A caption or font change also
 * recomputes the contents margins, so child widgets stay below the caption.
 */
#include "platform/ui/ZnFrame.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {

constexpr qreal cornerRadius = 6.0;

} // namespace

ZnFrame::ZnFrame(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The paint event fills the whole rectangle first, so Qt need not clear behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    updateMargins();
}

ZnFrame::ZnFrame(const QString& caption, QWidget* parent) : ZnFrame(parent)
{
    setCaption(caption);
}

void ZnFrame::setCaption(const QString& caption)
{
    m_caption = caption;
    updateMargins();
    update();
}

void ZnFrame::setBackColor(const QColor& color)
{
    m_backColor = color;
    update();
}

void ZnFrame::setFillColor(const QColor& color)
{
    m_fillColor = color;
    update();
}

void ZnFrame::setCaptionColor(const QColor& color)
{
    m_captionColor = color;
    update();
}

void ZnFrame::setFrameColor(const QColor& color)
{
    m_frameColor = color;
    update();
}

void ZnFrame::updateMargins()
{
    // With a 16-pixel font the top margin is 20; without a caption it is 4, the same as the other
    // sides.
    const int top = m_caption.isEmpty() ? 4 : fontMetrics().height() + 4;
    setContentsMargins(4, top, 4, 4);
}

void ZnFrame::changeEvent(QEvent* event)
{
    // A new font changes the caption's height, so the top margin follows it.
    if (event->type() == QEvent::FontChange)
        updateMargins();
    QFrame::changeEvent(event);
}

void ZnFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_backColor);
    p.setRenderHint(QPainter::Antialiasing);

    const QFontMetrics fm(font());
    // The border runs through the middle of the caption, as on a group box.
    const qreal top = m_caption.isEmpty() ? 0.5 : fm.height() / 2.0;
    // The half-pixel insets put the 1-pixel line on pixel centres, so antialiasing keeps it sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, top, -0.5, -0.5);
    p.setPen(QPen(m_frameColor, 1.0));
    p.setBrush(m_fillColor);
    p.drawRoundedRect(box, cornerRadius, cornerRadius);

    if (m_caption.isEmpty())
        return;
    const int textWidth = fm.horizontalAdvance(m_caption);
    // The label starts 10 px in and is 10 px wider than the text. Its width is capped at width() -
    // 20, so on a 100-pixel frame a 120-pixel caption gets an 80-pixel label.
    const QRectF label(10, 0, qMin<qreal>(textWidth + 10, width() - 20), fm.height());
    p.setPen(QPen(m_frameColor, 1.0));
    p.setBrush(m_fillColor);
    p.drawRoundedRect(label.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setPen(m_captionColor);
    p.setFont(font());
    p.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, m_caption);
}

} // namespace platform
