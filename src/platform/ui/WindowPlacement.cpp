#include "platform/ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {

void centreOnScreen(QWidget* window)
{
    if (!window)
        return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Before the window manager frames the window, its frame is the window itself.
    const QRect frame(QPoint(), window->frameGeometry().size());
    window->move(screen->availableGeometry().center() - frame.center());
}

} // namespace platform
