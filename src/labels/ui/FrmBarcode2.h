#pragma once

#include <QImage>
#include <QWidget>

#include <array>

class QComboBox;
class QLineEdit;

namespace platform {
class CandyButton;
}

namespace labels::ui {

class KotakGambar;

// A sheet of fifteen identical price labels, three across and five down,
// printed whole or copied one label at a time.
class FrmBarcode2 : public QWidget
{
    Q_OBJECT

public:
    static constexpr int jumlahGambar = 15;

    explicit FrmBarcode2(QWidget* parent = nullptr);
    ~FrmBarcode2() override;

    // Shows the sheet, loading it first when it is not open, owned by the
    // owner's window (kept above it; the owner stays enabled). A code, when
    // given, goes into the code box before the window is shown.
    static FrmBarcode2* tampilkan(QWidget* owner, const QString& kode = QString());
    // The open sheet, or nullptr.
    static FrmBarcode2* instance();

    void setKode(const QString& kode);
    void Text1_Change();
    void TxtUkuran_Click();
    void Gambar();
    void Ukuran();
    void TampilkanBarang();
    void TampilkanDataBarang();
    void CmdCetak_Click();
    void CmdCopy_Click();
    // Prints the sheet through a canvas of its own; no control raises it.
    void CetakLabelBarcode();
    // The canvas that CetakLabelBarcode prints.
    QImage kanvasCetak() const;

    KotakGambar* gambar(int i) const { return m_picture[std::size_t(i)]; }

signals:
    // After every drawing of the fifteen labels.
    void digambar();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tataLetakCetak();
    void aturWarna(QWidget* w, const QColor& warna);

    QComboBox* m_text1;
    QComboBox* m_txtUkuran;
    QLineEdit* m_txtNama;
    QLineEdit* m_txtHargaJual;
    platform::CandyButton* m_cmdCetak;
    platform::CandyButton* m_cmdCopy;
    QWidget* m_frameBarcode;
    std::array<KotakGambar*, jumlahGambar> m_picture{};
    bool m_mengisi = false;
};

} // namespace labels::ui
