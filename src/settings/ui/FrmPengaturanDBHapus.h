#pragma once

#include <QWidget>

class QLabel;

namespace settings::ui {

// Clears one whole table at the user's request: students, notes, and the retail
// tables below the frame's visible part. Owned by the main window, which stays
// disabled while it is open.
class FrmPengaturanDBHapus : public QWidget
{
    Q_OBJECT

public:
    explicit FrmPengaturanDBHapus(QWidget* parent = nullptr);

    // Shows the window modeless, owned by the owner's window, and disables that window.
    static FrmPengaturanDBHapus* tampilkan(QWidget* owner);

    // The clearing action of entry A1 .. A12 (index 0 .. 11).
    void hapusEntri(int index);
    void CmdClose_Click();

    // Behind the buttons CmdBackup and Command2, which are never shown.
    void FungsiBackUpDatabase();
    void FungsiRestoreDatabase();
};

} // namespace settings::ui
