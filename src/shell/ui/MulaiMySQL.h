#pragma once

namespace shell::ui {

// The server back end's start path: reads the server settings, then connects.
void MulaiMySQL();
// Connects to the server, prepares the database and shows the login window; when
// the server cannot be reached, shows the server dialog instead, without a message.
void HubungkanServerMySQL();

} // namespace shell::ui
