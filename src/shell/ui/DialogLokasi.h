#pragma once

class QWidget;

namespace shell::ui {

// Shows the dialog that chooses where the register is, for the database kind in
// use: the database-location dialog, or the server dialog on the server back end.
// Shown modeless and without an owner; opening it logs the user out.
QWidget* tampilkanDialogLokasi();

// Logs the user out for a location dialog that is opening: the main window
// closes with its pages, without the exit question, and so does the login
// window and every other window of the session (the catalogue with its
// dialogs, any window that stands without an owner), so that the dialog is the
// only window left. What was typed and not saved in them is given up: the user
// confirmed leaving.
void tutupJendelaSesi(QWidget* dialog);

} // namespace shell::ui
