#include "platform/ui/OwnedDialog.h"

#include "platform/ui/Keys.h"
#include "platform/ui/X11Window.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// Raises a dialog and gives it the keyboard. Asked at the current time:
// openbox moves the keyboard at the time a request gives, and the time of the
// user's last key is older than the click that made the owner active.
void bringForward(QWidget* dialog)
{
    if (dialog->isMinimized())
        dialog->showNormal();
    dialog->raise();
    if (!x11::requestActivation(dialog->windowHandle(), x11::kCurrentTime))
        dialog->activateWindow();
}

// Lives as a child of an owner window and counts the dialogs shown owned by it
// that hold it disabled: dialogs may be nested over one owner (the exit
// question over an input dialog), and the owner is enabled again only when the
// last of them is gone, with the focus given back to the control that had it
// (disabling the owner took it away, and a window manager that activates the
// owner again would otherwise put it in the first control of the owner's tab
// chain: in the main window, the home page's). While held, the owner is closed
// to the user: a close from the window manager (the close box, Alt+F4) does not
// reach the owner's own close handling (the main window's would ask to end the
// program under an open dialog), and the owner made active (a click on it)
// passes the keyboard on; either brings the last dialog shown forward with the
// keyboard.
class OwnerHold : public QObject
{
public:
    static OwnerHold* of(QWidget* owner, bool make)
    {
        auto* hold = static_cast<OwnerHold*>(owner->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly));
        if (!hold && make)
            hold = new OwnerHold(owner);
        return hold;
    }

    void take(QWidget* dialog)
    {
        forgetGone();
        if (m_dialogs.isEmpty())
            m_focus = m_owner->focusWidget();
        m_dialogs.removeAll(dialog);
        m_dialogs.append(dialog);
    }

    void give(QWidget* dialog)
    {
        // A dialog being destroyed is still itself here, its children go first.
        m_dialogs.removeIf([dialog](const QPointer<QWidget>& d) { return !d || d.data() == dialog; });
        if (!m_dialogs.isEmpty())
            return;
        m_owner->setEnabled(true);
        if (QWidget* focus = focusGivenBack())
            focus->setFocus(Qt::OtherFocusReason);
        m_focus = nullptr;
    }

    // The dialog that takes the keyboard for the owner while it holds it: the last shown.
    QWidget* top()
    {
        forgetGone();
        return m_dialogs.isEmpty() || m_owner->isEnabled() ? nullptr : m_dialogs.last().data();
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close && event->type() != QEvent::WindowActivate)
            return false;
        if (!top())
            return false;
        // Closing the owner from the program itself goes on as asked.
        if (event->type() == QEvent::Close && !event->spontaneous())
            return false;
        // Once the window manager is done activating the owner; a modal box over
        // the dialog takes the keyboard from it by itself.
        QTimer::singleShot(0, this, [this] {
            if (QWidget* dialog = top(); dialog && !QApplication::activeModalWidget())
                bringForward(dialog);
        });
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    explicit OwnerHold(QWidget* owner) : QObject(owner), m_owner(owner)
    {
        setObjectName(name());
        owner->installEventFilter(this);
    }

    static QString name() { return QStringLiteral("OwnerHold"); }

    // The control that had the focus, or, when it has gone meanwhile (a command
    // hidden as a right was taken away), the next one in the tab chain inside
    // its nearest container that has one: the focus stays on the same page.
    QWidget* focusGivenBack() const
    {
        if (!m_focus || m_focus->window() != m_owner)
            return nullptr;
        if (m_focus->isVisible() && m_focus->isEnabled())
            return m_focus;
        for (QWidget* around = m_focus->parentWidget(); around && around != m_owner; around = around->parentWidget()) {
            if (QWidget* next = nextTabStopIn(around, m_focus))
                return next;
        }
        return nullptr;
    }

    void forgetGone()
    {
        m_dialogs.removeIf([](const QPointer<QWidget>& d) { return !d; });
    }

    QWidget* m_owner;
    QList<QPointer<QWidget>> m_dialogs;
    QPointer<QWidget> m_focus;
};

// Lives as a child of the dialog; holds the owner disabled until the dialog
// closes, hides (Esc, reject) or is destroyed, or gives it back before. Until
// then the dialog tells the window manager it is modal to its owner, which is
// what it is to a user: Alt+Tab then passes over the owner for the dialog
// (openbox leaves a torn-off menu out of Alt+Tab, see setFixedFrame, but not a
// modal one; metacity gives the dialog the keyboard it would give the owner),
// and openbox gives the dialog the keyboard back after a message box over it.
class OwnerRelease : public QObject
{
public:
    OwnerRelease(QWidget* dialog, QWidget* owner)
        : QObject(dialog), m_dialog(dialog), m_hold(OwnerHold::of(owner, true))
    {
        setObjectName(name());
        m_hold->take(dialog);
        dialog->installEventFilter(this);
    }

    ~OwnerRelease() override { release(); }

    static QString name() { return QStringLiteral("OwnerRelease"); }

    void release()
    {
        if (m_hold)
            m_hold->give(m_dialog);
        m_hold = nullptr;
        setObjectName(QString()); // a dialog shown owned again takes its owner anew
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Show is sent after the native window is made and before it is mapped.
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            auto* dialog = static_cast<QWidget*>(watched);
            if (m_hold && dialog->isWindow() && dialog->windowHandle())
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
    QWidget* m_dialog;
    QPointer<OwnerHold> m_hold;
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
        if (!dialog->findChild<QObject*>(OwnerRelease::name(), Qt::FindDirectChildrenOnly))
            new OwnerRelease(dialog, ownerWindow);
    }

    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    if (ownerWindow)
        ownerWindow->setEnabled(false);
}

void releaseOwner(QWidget* dialog)
{
    if (!dialog)
        return;
    if (auto* release =
            static_cast<OwnerRelease*>(dialog->findChild<QObject*>(OwnerRelease::name(), Qt::FindDirectChildrenOnly)))
        release->release();
}

void activateWindowOrDialog(QWidget* window)
{
    if (!window)
        return;
    window = window->window();
    OwnerHold* hold = OwnerHold::of(window, false);
    if (QWidget* dialog = hold ? hold->top() : nullptr)
        bringForward(dialog);
    else
        window->activateWindow();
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
