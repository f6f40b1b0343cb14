#pragma once

#include <QFont>

class QWidget;

// Type helpers of the student windows.
namespace students::ui {

// The design's fonts are narrower than the fonts installed here: a caption that
// would not fit the place the design gives it is set a little smaller instead.
// The text as it is shown: a button's "&" removed.
void muatkanTeks(QWidget* widget, const QString& text, int availableWidth);

} // namespace students::ui
