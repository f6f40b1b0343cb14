#pragma once

class QWidget;

namespace platform {

// Places a top-level window in the middle of its screen's free area (the
// screen without the desktop's panels), frame and all. A window not yet framed
// is first given the frame of another of the program's windows that the window
// manager has framed (none when there is none, and none for a window without
// border and title); as it is shown, the window manager is asked for the frame
// it will draw around this window, and once it is on the screen its own frame
// settles its place. Called before the window is first shown, the window
// manager keeps the place: a window of a kind that it does not place itself
// would otherwise open at the screen's corner.
void centreOnScreen(QWidget* window);

} // namespace platform
