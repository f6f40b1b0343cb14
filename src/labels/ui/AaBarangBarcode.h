#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;

namespace platform {
class ZnFrame;
}

namespace labels::ui {

class KotakGambar;

// One goods label, drawn at the height the user chooses and copied to the
// clipboard as a picture, to be pasted and printed elsewhere.
class AaBarangBarcode : public QWidget
{
    Q_OBJECT

public:
    explicit AaBarangBarcode(QWidget* parent = nullptr);

    void TxtKode_Change();
    void TxtUkuran_Click();
    void Gambar();
    void TampilkanBarang();
    void TampilkanDataBarang();
    void CmdClipboard_Click();

    KotakGambar* gambar() const { return m_picture1; }

signals:
    // After every drawing of the label.
    void digambar();

protected:
    void changeEvent(QEvent* event) override;

private:
    platform::ZnFrame* m_znFrames1;
    QComboBox* m_txtKode;
    QComboBox* m_txtUkuran;
    QLineEdit* m_txtNama;
    QLineEdit* m_txtHargaJual;
    KotakGambar* m_picture1;
    // While the lookup fills the name and price, their changes wait for one drawing.
    bool m_mengisi = false;
};

} // namespace labels::ui
