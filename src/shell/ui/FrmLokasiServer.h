#pragma once

#include <QWidget>

class QLineEdit;

namespace platform {
class ZnFrame;
}

namespace shell::ui {

// The server dialog: server, port, user and password of the server back end.
// Opening it logs the user out; Ok connects with the values typed and stores
// them; Cancel ends the program.
class FrmLokasiServer : public QWidget
{
    Q_OBJECT

public:
    explicit FrmLokasiServer(QWidget* parent = nullptr);

    // Makes the dialog, runs its load and shows it, modeless and without an owner.
    static FrmLokasiServer* tampilkan();
    // The dialog that is open, or nullptr.
    static FrmLokasiServer* instance();
    // Closes the dialog if it is open.
    static void tutupYangTerbuka();

    void TampilkanServer();
    void SimpanServer();

    void CmdOk_Click();
    void CmdCancel_Click();
    void CandyButton1_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void muat();
    void tutup();

    platform::ZnFrame* m_frame1;
    QWidget* m_picture1;
    QLineEdit* m_txtServer;
    QLineEdit* m_txtPort;
    QLineEdit* m_txtUser;
    QLineEdit* m_txtPassword;
    bool m_bolehTutup = false;
};

} // namespace shell::ui
