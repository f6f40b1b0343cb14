#pragma once

#include <QFont>

class QWidget;

// Type helpers of the student windows.
namespace students::ui {

// A font of the design, falling back to the nearest sans where it is missing.
QFont huruf(const char* family, qreal pointSize, bool bold = false);

// The design's fonts are narrower than the fonts installed here: a caption that
// would not fit the place the design gives it is set a little smaller instead.
// The text as it is shown: a button's "&" removed.
void muatkanTeks(QWidget* widget, const QString& text, int availableWidth);

} // namespace students::ui
