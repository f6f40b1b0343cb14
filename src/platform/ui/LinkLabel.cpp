/*
 * A QLabel that emits clicked on a left-button release inside itself and hovered on every move;
 * mouse tracking delivers moves even with no button held.
 */
#include "platform/ui/LinkLabel.h"

#include <QMouseEvent>

namespace platform {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setMouseTracking(true);
}

void LinkLabel::setTextColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
}

QColor LinkLabel::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void LinkLabel::mouseMoveEvent(QMouseEvent* event)
{
    emit hovered();
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // The release point is checked against the label's rect, so a press dragged off and released
    // outside gives no click.
    const bool klik = event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    QLabel::mouseReleaseEvent(event);
    if (klik)
        emit clicked();
}

} // namespace platform
