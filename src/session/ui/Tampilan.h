#pragma once

#include <QFont>

class QComboBox;
class QTableView;
class QWidget;

// Type helpers of the student windows.
namespace session::ui {

// The design's fonts are narrower than the fonts installed here: a caption that
// would not fit the place the design gives it is set at most one point smaller,
// then a little narrower. The text as it is shown: a button's "&" removed.
void muatkanTeks(QWidget* widget, const QString& text, int availableWidth);

// The look of the program's report lists: whole rows chosen one at a time, no
// editing, no grid, rows of one fixed height, captions on the left, and the
// common light colours rather than the page's back colour.
void aturTampilanDaftar(QTableView* list);

// A drop-down box drawn white. Its list marks the entry under the mouse and the
// current one in the colours every other list marks its chosen row with: the
// white alone would take the place of that mark and leave its text white on white.
void setWhiteComboBox(QComboBox* combo);

// Shows or hides a window's command as the rights say. A command that goes
// while it holds its window's keyboard hands it to `pengganti` first: left to
// itself the keyboard would travel down the focus chain, out of the page and
// into another one, which would come to the front with it.
void tampilkanPerintah(QWidget* perintah, bool tampak, QWidget* pengganti);

} // namespace session::ui
