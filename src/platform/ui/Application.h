#pragma once

namespace platform {

// Sets up the running application before its first window: the fonts the
// windows' designs name, and no name of the program's own in window titles.
void setUpApplication();

} // namespace platform
