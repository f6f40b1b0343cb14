#pragma once

#include <QByteArray>
#include <QMargins>

#include <cstdint>

class QWindow;

// What the program tells an X11 window manager itself, through the X server;
// off X11 (offscreen, Wayland) each does nothing.
namespace platform::x11 {

// The name the running window manager gives itself ("Openbox", "Metacity"),
// empty off X11 or when no window manager says it runs.
QByteArray windowManagerName();

// Puts the window type named (as "_NET_WM_WINDOW_TYPE_MENU") before the types
// the window has, unless it is first already. A window manager reads the types
// when it frames the window: call it once the native window is made and before
// it is mapped.
void declareWindowTypeFirst(QWindow* window, const QByteArray& type);

// Adds the state named (as "_NET_WM_STATE_MODAL") to the states the window
// declares, unless it is there already. A window manager reads them when it
// maps the window: call it once the native window is made and before it is
// mapped (Qt keeps what it finds there, adding its own).
void declareState(QWindow* window, const QByteArray& state);

// The frame the window manager will put around the window, asked of it before
// the window is mapped (a window manager frames a window only as it maps it).
// Null when it does not answer in time, or does not say it answers at all.
QMargins frameExtents(QWindow* window);

// The time the X server takes as the moment it handles a request.
constexpr uint32_t kCurrentTime = 0;

// Asks the window manager to give the window the keyboard, the program asking
// (not the user), at the time given. False off X11.
bool requestActivation(QWindow* window, uint32_t time);

} // namespace platform::x11
