#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace platform {
class PictureBox;
}

namespace shell::ui {

// The login window: picks or takes a user name, checks the password, opens the
// main window. With no accounts it opens the main window without asking; when
// the account list cannot be read it gives way to the location dialog.
class frmLogin : public QWidget
{
    Q_OBJECT

public:
    explicit frmLogin(QWidget* parent = nullptr);
    ~frmLogin() override;

    // The loaded login window, or nullptr.
    static frmLogin* instance();
    // Closes a login window that is loaded and shows a new one (its load runs afresh);
    // `dibuat` is a window built for it beforehand and not yet loaded. A name
    // given is chosen in the list (as typed when the list lacks it).
    static frmLogin* tampilkanBaru(frmLogin* dibuat = nullptr, const QString& nama = QString());

    void AturSKIN();
    void TampilkanUserName();
    void CekNamaDanPassword();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void muat();

    platform::PictureBox* m_frame1;
    platform::PictureBox* m_picture1;
    platform::PictureBox* m_picture2;
    QComboBox* m_txtNama;
    QLineEdit* m_txtPassword;
    QPushButton* m_cmdLogin;
    QPushButton* m_cmdBatal;
    QString m_namaAwal;
    bool m_tanpaLogin = false;
    bool m_daftarGagal = false;
};

} // namespace shell::ui
