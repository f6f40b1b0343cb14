#include "platform/ui/OwnedDialog.h"

#include "platform/ui/X11Window.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// Lives as a child of the dialog; gives the owner back its input once, and the
// focus to the control that had it: disabling the owner took the focus from it,
// and a window manager that activates the owner again would otherwise put it in
// the first control of the owner's tab chain (in the main window, the home page's).
// Until then the dialog tells the window manager it is modal to its owner, which
// is what it is to a user: Alt+Tab then passes over the owner for the dialog
// (openbox leaves a torn-off menu out of Alt+Tab, see setFixedFrame, but not a
// modal one; metacity gives the dialog the keyboard it would give the owner),
// and openbox gives the dialog the keyboard back after a message box over it.
class OwnerRelease : public QObject
{
public:
    OwnerRelease(QWidget* dialog, QWidget* owner) : QObject(dialog), m_owner(owner), m_focus(owner->focusWidget())
    {
        dialog->installEventFilter(this);
    }

    ~OwnerRelease() override { release(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Show is sent after the native window is made and before it is mapped.
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            auto* dialog = static_cast<QWidget*>(watched);
            if (m_owner && dialog->isWindow() && dialog->windowHandle())
                x11::declareState(dialog->windowHandle(), "_NET_WM_STATE_MODAL");
        }
        // A spontaneous hide is the window manager minimising the dialog, not a close.
        if (event->type() == QEvent::Hide && !event->spontaneous()) {
            watched->removeEventFilter(this);
            release();
            deleteLater();
        }
        return false;
    }

private:
    void release()
    {
        if (m_owner) {
            m_owner->setEnabled(true);
            if (m_focus && m_focus->window() == m_owner && m_focus->isVisible() && m_focus->isEnabled())
                m_focus->setFocus(Qt::OtherFocusReason);
        }
        m_owner = nullptr;
    }

    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_focus;
};

// Openbox draws the minimise and maximise buttons on every frame, whatever the
// frame hints say, but leaves them off a torn-off menu's (which keeps its title
// and close box). So under openbox, and only there, a fixed window says it is a
// torn-off menu before its own type; other window managers follow the hints,
// and would treat a torn-off menu as one (off the taskbar, stacked, focused or
// placed as a menu). Each time before the window is mapped: the window manager
// may have changed, and Qt writes the types afresh whenever it makes the
// native window. And as soon as it is made, so that the window manager, asked
// for the frame before the window is mapped, answers for the frame it will draw.
class OpenboxFixedFrame : public QObject
{
public:
    explicit OpenboxFixedFrame(QWidget* window) : QObject(window)
    {
        setObjectName(name());
        window->installEventFilter(this);
    }

    // What the window's own children are looked up by: a class without a meta
    // object of its own is found as any object.
    static QString name() { return QStringLiteral("OpenboxFixedFrame"); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Show is sent after the native window is made and before it is mapped.
        if ((event->type() == QEvent::Show && !event->spontaneous()) || event->type() == QEvent::WinIdChange) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && window->windowHandle() &&
                x11::windowManagerName().compare("openbox", Qt::CaseInsensitive) == 0)
                x11::declareWindowTypeFirst(window->windowHandle(), "_NET_WM_WINDOW_TYPE_MENU");
        }
        return false;
    }
};

} // namespace

void setFixedFrame(QWidget* window, Qt::WindowType type, CloseBox closeBox)
{
    Qt::WindowFlags flags = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeBox == CloseBox::Shown)
        flags |= Qt::WindowCloseButtonHint;
    window->setWindowFlags(flags);
    if (!window->findChild<QObject*>(OpenboxFixedFrame::name(), Qt::FindDirectChildrenOnly))
        new OpenboxFixedFrame(window);
}

void showOwned(QWidget* dialog, QWidget* owner)
{
    if (!dialog)
        return;
    QWidget* ownerWindow = owner ? owner->window() : nullptr;
    if (dialog->parent())
        dialog->setParent(nullptr, dialog->windowFlags() | Qt::Window);

    if (ownerWindow) {
        keepAboveOwner(dialog, ownerWindow);
        new OwnerRelease(dialog, ownerWindow);
    }

    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    if (ownerWindow)
        ownerWindow->setEnabled(false);
}

void keepAboveOwner(QWidget* window, QWidget* owner)
{
    QWidget* ownerWindow = owner ? owner->window() : nullptr;
    if (!window || !ownerWindow)
        return;
    // The native windows must exist before one can be made transient for the other.
    ownerWindow->winId();
    window->winId();
    if (window->windowHandle() && ownerWindow->windowHandle())
        window->windowHandle()->setTransientParent(ownerWindow->windowHandle());
}

} // namespace platform
