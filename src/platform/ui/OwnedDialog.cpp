#include "platform/ui/OwnedDialog.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// The torn-off menu among the X11 window types of Qt's xcb platform (_NET_WM_WINDOW_TYPE_MENU).
constexpr int kTornOffMenu = 0x10;

// Lives as a child of the dialog; gives the owner back its input once, and the
// focus to the control that had it: disabling the owner took the focus from it,
// and a window manager that activates the owner again would otherwise put it in
// the first control of the owner's tab chain (in the main window, the home page's).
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

} // namespace

void setFixedFrame(QWidget* window, Qt::WindowType type, CloseBox closeBox)
{
    Qt::WindowFlags flags = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeBox == CloseBox::Shown)
        flags |= Qt::WindowCloseButtonHint;
    window->setWindowFlags(flags);
    // Most window managers leave the buttons out by these flags' Motif hints;
    // openbox draws them on any frame but a torn-off menu's or a toolbar's. So
    // the window says it is a torn-off menu first (a title and a close box) and
    // its own type after that, for the managers that know no torn-off menus. Qt
    // reads the extra type from this property when it makes the native window,
    // so the window gets its handle now, before that.
    window->setAttribute(Qt::WA_NativeWindow);
    if (QWindow* handle = window->windowHandle())
        handle->setProperty("_q_xcb_wm_window_type", kTornOffMenu);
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
