#include "platform/ui/Fonts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QStringList>
#include <QWidget>

namespace platform {

QFont designFont(const char* family, qreal pointSize, bool bold)
{
    QFont f(QString::fromUtf8(family));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

void installFontSubstitutes()
{
    // Each listed design family falls back to these in order, and the first one installed is used.
    const QStringList narrow{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    for (const char* family : {"MS Sans Serif", "Microsoft Sans Serif", "Tahoma", "Arial"})
        QFont::insertSubstitutions(QString::fromLatin1(family), narrow);
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
}

void fitWrappedText(QWidget* widget, const QFont& font, const QString& text, const QSize& box)
{
    QFont f = font;
    constexpr qreal smallest = 6.0;
    const QRectF area(QPointF(0, 0), QSizeF(box));
    auto fits = [&] {
        return area.contains(QFontMetricsF(f).boundingRect(area, Qt::TextWordWrap, text).adjusted(0, 0, -0.5, -0.5));
    };
    // The size steps down by a quarter point and stops at 6 points even if the text still
    // overflows: text failing at 9 and 8.75 but fitting at 8.5 ends at 8.5.
    while (f.pointSizeF() > smallest && !fits())
        f.setPointSizeF(f.pointSizeF() - 0.25);
    widget->setFont(f);
}

} // namespace platform
