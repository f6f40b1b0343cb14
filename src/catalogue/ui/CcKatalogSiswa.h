#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;

namespace platform {
class CandyButton;
class PictureBox;
} // namespace platform

namespace catalogue {
class ModelDaftar;
}

namespace catalogue::ui {

class DaftarView;

// The student catalogue: one student at a time, chosen by number, shown as the
// profile or as the student's notes. A top-level window of its own, one at a time.
// Its three states live only in which controls are shown.
class CcKatalogSiswa : public QWidget
{
    Q_OBJECT

public:
    explicit CcKatalogSiswa(QWidget* parent = nullptr);
    ~CcKatalogSiswa() override;

    // The open catalogue, or nullptr.
    static CcKatalogSiswa* instance();
    // Shows the catalogue maximised, loading it first when it is not open, and
    // gives it the focus unless one of its dialogs holds it.
    static CcKatalogSiswa* tampilkan();

    // Loading: columns, colours and picture, a fresh connection, the header lines.
    void muat();

    void Header();
    void MenampilkanHeaderFooter();
    void LakukanPencarianNIS();
    void IsiLVCatatan();
    void CetakProfil();
    void CetakCatatan();
    void EksportProfil();
    void EksportCatatan();

    void CmdNIS_Click();
    void CmdProfil_Click();
    void CmdCatatan_Click();
    void CmdBuatCatatanBaru_Click();
    void LVCatatan_DblClick();
    void mnuHapus_Click();

    // Notes are written and deleted under the catalogue's right, read afresh
    // here: it may have been taken away since the window opened. When it is
    // gone the user is told, and the window no longer offers to write or
    // delete a note.
    bool bolehMenulisCatatan();

    // What the picker and the note editor use of the window.
    QLineEdit* txtNIS() const { return m_txtNIS; }
    QLineEdit* txtNISN() const { return m_txtNISN; }
    QString nama() const;
    ModelDaftar* profil() const { return m_profil; }
    ModelDaftar* catatan() const { return m_catatan; }
    QMenu* menuCatatan() const { return m_mnuMenu; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    platform::CandyButton* tombol(const char* name, const char* caption, int left, int top, int width, int height);
    void tampilkanMenu(Qt::MouseButton button, const QPoint& globalPos);
    // Shows or hides the shown view's commands that write, print or export, as the right stands.
    void terapkanHak();

    platform::PictureBox* m_imageBack;
    platform::PictureBox* m_imageBackJudul;
    QLineEdit* m_txtNIS;
    QLineEdit* m_txtNISN;
    QLabel* m_txtNama;
    QLabel* m_txtHeader[4];
    platform::CandyButton* m_cmdNIS;
    platform::CandyButton* m_cmdProfil;
    platform::CandyButton* m_cmdCatatan;
    platform::CandyButton* m_cmdEksportProfil;
    platform::CandyButton* m_cmdCetakProfil;
    platform::CandyButton* m_cmdBuatCatatanBaru;
    platform::CandyButton* m_cmdEksportCatatan;
    platform::CandyButton* m_cmdCetakCatatan;
    ModelDaftar* m_profil;
    ModelDaftar* m_catatan;
    DaftarView* m_lv1;
    DaftarView* m_lvCatatan;
    QMenu* m_mnuMenu;
    // The catalogue's right was not held at the last read: its notes are neither
    // written nor deleted, and nothing is printed or exported.
    bool m_tanpaHak = false;
};

} // namespace catalogue::ui
