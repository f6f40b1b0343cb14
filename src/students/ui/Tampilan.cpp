#include "students/ui/Tampilan.h"

#include <QFontMetricsF>
#include <QWidget>

namespace students::ui {


void muatkanTeks(QWidget* widget, const QString& text, int availableWidth)
{
    QFont f = widget->font();
    constexpr qreal smallest = 6.0;
    while (f.pointSizeF() > smallest && QFontMetricsF(f).horizontalAdvance(text) > availableWidth)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    widget->setFont(f);
}

} // namespace students::ui
