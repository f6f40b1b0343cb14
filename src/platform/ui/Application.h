#pragma once

namespace platform {

// Sets up the running application before its first window: the fonts the
// windows' designs name, no name of the program's own in window titles, and
// Alt with a key typing nothing.
void setUpApplication();

} // namespace platform
