#include "platform/ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// The frame the window manager gives a window, read off the window itself once
// it is framed, or else off another of the program's windows that it has framed
// (the one with the keyboard first): before its first showing a window knows
// nothing of its frame. No frame where none is known (no window manager, or no
// window shown yet).
QMargins frameMargins(const QWidget* window)
{
    if (const QWindow* own = window->windowHandle(); own && own->isVisible())
        return own->frameMargins();
    QList<QWindow*> others = QGuiApplication::topLevelWindows();
    others.prepend(QGuiApplication::focusWindow());
    for (const QWindow* other : others) {
        if (other && other->isVisible() && other->type() != Qt::Popup && !other->frameMargins().isNull())
            return other->frameMargins();
    }
    return QMargins();
}

} // namespace

void centreOnScreen(QWidget* window)
{
    if (!window)
        return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins margins = frameMargins(window);
    const QRect frame = QRect(QPoint(), window->size()).marginsAdded(margins);
    const QPoint frameAt = screen->availableGeometry().center() - QRect(QPoint(), frame.size()).center();
    // A window's place is its frame's corner, but for a native window made before
    // its frame is known (its owner made it to stay above): that one is placed by its inside.
    const bool byInside = window->testAttribute(Qt::WA_WState_Created) && window->frameGeometry() == window->geometry();
    window->move(byInside ? frameAt + QPoint(margins.left(), margins.top()) : frameAt);
}

} // namespace platform
