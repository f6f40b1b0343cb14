#pragma once

#include <QFont>
#include <QSize>

class QWidget;

namespace platform {

// A font the windows' designs name, at its point size; the nearest sans font
// stands in where it is not installed.
QFont designFont(const char* family, qreal pointSize, bool bold = false);

// The windows name the fonts of the desktop they were designed on. Map each to
// the nearest installed font of like width, so captions fit where they were placed.
void installFontSubstitutes();

// The installed fonts run wider than the designs' fonts: the widget gets the
// design's font, or, where the text wrapped at its word breaks would not fit
// the box the design gives it, that font a little smaller.
void fitWrappedText(QWidget* widget, const QFont& font, const QString& text, const QSize& box);

} // namespace platform
