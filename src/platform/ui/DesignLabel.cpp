/*
 * Creates a plain-text label, named by objectName, coloured through its palette and placed at the
 * design's twips passed through tw.
 */
#include "platform/ui/DesignLabel.h"

#include "platform/ui/Twips.h"

#include <QLabel>

namespace platform {

QLabel* designLabel(QWidget* parent, const QString& name, const QString& text, int leftTwips, int topTwips,
                    const QFont& font, const QColor& color)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    l->move(tw(leftTwips), tw(topTwips));
    // Sizing comes after setFont, so the size fits this font.
    l->adjustSize();
    return l;
}

} // namespace platform
