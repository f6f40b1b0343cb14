#pragma once

#include <QFont>

namespace platform {

// A font the windows' designs name, at its point size; the nearest sans font
// stands in where it is not installed.
QFont designFont(const char* family, qreal pointSize, bool bold = false);

// The windows name the fonts of the desktop they were designed on. Map each to
// the nearest installed font of like width, so captions fit where they were placed.
void installFontSubstitutes();

} // namespace platform
