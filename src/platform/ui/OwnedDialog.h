#pragma once

#include <Qt>

class QWidget;

namespace platform {

enum class CloseBox { Shown, Hidden };

// Gives a fixed window the title bar of its design: a title and a close box
// (unless hidden), without minimise and maximise buttons. The type is the
// window's own (a dialog, a tool window or a plain window); call it before the
// window is first shown.
void setFixedFrame(QWidget* window, Qt::WindowType type = Qt::Dialog, CloseBox closeBox = CloseBox::Shown);

// Shows a dialog modeless, owned by the owner's window: the dialog is a
// top-level window without a QObject parent (so disabling the owner leaves it
// usable), kept above the owner through its transient parent. The owner is
// disabled while the dialog is shown, and enabled again once the dialog closes,
// hides (Esc, reject) or is destroyed and no other dialog shown owned by it is
// still open. Until then the window manager is told the dialog is modal to the
// owner (Qt is not: it would block the owner's window as the disabling does
// already), a close from the window manager on the owner (its close box,
// Alt+F4) is refused, and the owner made active passes the keyboard on: either
// brings the last such dialog forward with the keyboard. The caller keeps the
// dialog's lifetime, e.g. with Qt::WA_DeleteOnClose.
void showOwned(QWidget* dialog, QWidget* owner);

// The dialog gives its owner back now rather than when it closes: the owner
// is enabled unless another dialog shown owned by it is open.
void releaseOwner(QWidget* dialog);

// Gives the window the keyboard, or, while dialogs shown owned by it hold it
// disabled, the last of them shown, raised.
void activateWindowOrDialog(QWidget* window);

// Keeps a top-level window above its owner's window, through its transient
// parent, without disabling the owner.
void keepAboveOwner(QWidget* window, QWidget* owner);

} // namespace platform
