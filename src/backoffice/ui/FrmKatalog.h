#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QTreeView;

namespace platform {
class LinkLabel;
class PictureBox;
} // namespace platform

namespace backoffice::ui {

class ModelKatalog;

// The goods price catalogue: a full-screen look-up of MASTERBARANG by keyword,
// five large lines per goods row, printable.
class FrmKatalog : public QWidget
{
    Q_OBJECT

public:
    explicit FrmKatalog(QWidget* parent = nullptr);

    // Shows the window maximised, modeless and without an owner, loading it when it is not open.
    static FrmKatalog* tampilkan();

    void Header();
    void MenampilkanHeaderFooter();
    void LakukanPencarian();
    void BiruSemuaTombol();
    void TesKoneksi();
    void LihatDetail();
    void IsiLV1() {}

    void CmdCari_Click();
    void CmdSemua_Click();
    void CmdCetak_Click();

    ModelKatalog* model() const { return m_model; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void muat();

    platform::PictureBox* m_latar;
    QLabel* m_txtHeader[3];
    platform::LinkLabel* m_txtFullScreen;
    QLineEdit* m_txtCari;
    QTreeView* m_lv1;
    ModelKatalog* m_model;
    QLabel* m_ket1;
};

} // namespace backoffice::ui
