#pragma once

class QWidget;

namespace platform {

// Places a top-level window in the middle of its screen's free area (the
// screen without the desktop's panels), frame and all: a window not yet framed
// is given the frame of another of the program's windows that the window
// manager has framed, and none when there is none. Called before the window is
// first shown, the window manager keeps the place: a window of a kind that it
// does not place itself would otherwise open at the screen's corner.
void centreOnScreen(QWidget* window);

} // namespace platform
