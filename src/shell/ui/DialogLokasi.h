#pragma once

class QWidget;

namespace shell::ui {

// Shows the dialog that chooses where the register is, for the database kind in
// use: the database-location dialog, or the server dialog on the server back end.
// Shown modeless and without an owner; opening it logs the user out.
QWidget* tampilkanDialogLokasi();

} // namespace shell::ui
