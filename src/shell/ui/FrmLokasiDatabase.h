#pragma once

#include <QWidget>

class QLineEdit;

namespace shell::ui {

// Chooses the database file. Opening it logs the user out; Ok with a file that
// opens shows the login window for it and saves the location; Cancel ends the
// program; a location that does not open restarts the program.
class FrmLokasiDatabase : public QWidget
{
    Q_OBJECT

public:
    explicit FrmLokasiDatabase(QWidget* parent = nullptr);

    // Makes the dialog, runs its load and shows it, modeless; kept above its owner when it has one.
    static FrmLokasiDatabase* tampilkan(QWidget* owner = nullptr);

    void CmdCari_Click();
    void CmdKeluar_Click();
    void CmdOK_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void muat();
    bool TesKon();
    void tutup();

    QLineEdit* m_txtLokasi;
    QLineEdit* m_txtPassword;
    bool m_bolehTutup = false;
};

// Reports the failed connection, starts the program anew and ends this instance.
void KoneksiGagalMulaiUlang();

} // namespace shell::ui
