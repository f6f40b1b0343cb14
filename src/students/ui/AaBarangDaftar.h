#pragma once

#include <QWidget>

class QLineEdit;
class QTreeWidget;

namespace students {
struct DaftarBarang;
}

namespace students::ui {

// The unit editor AaBarangSatuan and the category editor AaBarangKategori: one
// window, two configurations. Lists, adds and deletes the entries of its table.
class AaBarangDaftar : public QWidget
{
    Q_OBJECT

public:
    enum class Jenis { Satuan, Kategori };
    struct Rancangan; // the texts, names and places of one configuration

    explicit AaBarangDaftar(Jenis jenis, QWidget* parent = nullptr);

    // Opens the editor centred on the screen.
    static AaBarangDaftar* buka(Jenis jenis);

    void IsiLV1();
    void CmdTambah1_Click();
    void CmdHapus1_Click();

protected:
    bool event(QEvent* event) override;

private:
    const Rancangan& m_r;
    const DaftarBarang& m_daftar;
    QTreeWidget* m_lv1;
    QLineEdit* m_txt;
};

} // namespace students::ui
