#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace platform {

// A label as the windows' designs place them: plain text in its font and colour,
// its top-left corner at a place given in twips, sized to its text.
QLabel* designLabel(QWidget* parent, const QString& name, const QString& text, int leftTwips, int topTwips,
                    const QFont& font, const QColor& color);

} // namespace platform
