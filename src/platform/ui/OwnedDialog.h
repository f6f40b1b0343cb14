#pragma once

class QWidget;

namespace platform {

// Shows a dialog modeless, owned by the owner's window: the dialog is a
// top-level window without a QObject parent (so disabling the owner leaves it
// usable), kept above the owner through its transient parent. The owner is
// disabled while the dialog is shown and enabled again the first time the
// dialog closes, hides (Esc, reject) or is destroyed. The caller keeps the
// dialog's lifetime, e.g. with Qt::WA_DeleteOnClose.
void showOwned(QWidget* dialog, QWidget* owner);

// Keeps a top-level window above its owner's window, through its transient
// parent, without disabling the owner.
void keepAboveOwner(QWidget* window, QWidget* owner);

} // namespace platform
