#include "platform/ui/WindowPlacement.h"

#include "platform/ui/X11Window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// A window without border and title (the login window), a menu or a tip: the
// window manager puts no frame around it.
bool framed(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return !window->windowFlags().testFlag(Qt::FramelessWindowHint) &&
           !window->windowFlags().testFlag(Qt::X11BypassWindowManagerHint) && type != Qt::Popup &&
           type != Qt::ToolTip && type != Qt::SplashScreen;
}

// The frame the window manager gives a window, read off the window itself once
// it is framed, or else off another of the program's windows that it has framed
// (the one with the keyboard first): before its first showing a window knows
// nothing of its frame. No frame where none is known (no window manager, or no
// window shown yet).
QMargins frameMargins(const QWidget* window)
{
    if (!framed(window))
        return QMargins();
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

void place(QWidget* window, const QMargins& margins)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect frame = QRect(QPoint(), window->size()).marginsAdded(margins);
    const QPoint frameAt = screen->availableGeometry().center() - QRect(QPoint(), frame.size()).center();
    if (!window->testAttribute(Qt::WA_WState_Created)) {
        // Not made yet: its place is its frame's corner.
        window->move(frameAt);
        return;
    }
    // Made already: it is placed by its inside, and where Qt knows a frame
    // that is added back.
    const QPoint inside = frameAt + QPoint(margins.left(), margins.top());
    window->move(inside - (window->geometry().topLeft() - window->pos()));
}

// Asks the window manager, once the window is made and before it is mapped,
// for the frame it will give this very window, and places the window anew by
// that frame where it is not the one guessed: another window's frame may be
// another kind's, and at the start no window is framed yet to guess from. Once
// the window is on the screen, its frame is known for sure: where that is
// still another, the window moves to the middle by it. Metacity answers the
// question as if a window with a title but no buttons had no frame at all.
class FrameAsked : public QObject
{
public:
    FrameAsked(QWidget* window, const QMargins& guessed) : QObject(window), m_window(window), m_used(guessed)
    {
        setObjectName(name());
        window->installEventFilter(this);
    }

    // Found by name: a class without a meta object of its own is found as any object.
    static QString name() { return QStringLiteral("FrameAsked"); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Show is sent after the native window is made and before it is mapped.
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous()) {
            m_window->removeEventFilter(this);
            QWindow* handle = m_window->windowHandle();
            if (!handle) {
                deleteLater();
                return false;
            }
            const QMargins asked = x11::frameExtents(handle);
            if (!asked.isNull() && asked != m_used) {
                m_used = asked;
                place(m_window, asked);
            }
            handle->installEventFilter(this);
        } else if (watched == m_window->windowHandle() && event->type() == QEvent::Expose &&
                   m_window->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            deleteLater();
            const QMargins framedBy = m_window->windowHandle()->frameMargins();
            if (!framedBy.isNull() && framedBy != m_used)
                place(m_window, framedBy);
        }
        return false;
    }

private:
    QWidget* m_window;
    QMargins m_used;
};

} // namespace

void centreOnScreen(QWidget* window)
{
    if (!window)
        return;
    const QMargins margins = frameMargins(window);
    place(window, margins);
    const bool shown = window->windowHandle() && window->windowHandle()->isVisible();
    if (framed(window) && !shown && !window->findChild<QObject*>(FrameAsked::name(), Qt::FindDirectChildrenOnly))
        new FrameAsked(window, margins);
}

} // namespace platform
