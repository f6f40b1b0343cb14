#pragma once

namespace shell::ui {

// The start procedure: sets the constants, loads the palette and takes the start
// path of the database kind in use.
void Main();
// Sets the constants and loads the theme palette.
void IsiVariabelGlobal();
// The embedded database's start path: the login window, or the location dialog
// when the stored location does not open.
void MulaiAccess();
// The backup step of the start path: nothing to do.
void BuatBackupDatabase();

} // namespace shell::ui
