#pragma once

#include "session/ui/Halaman.h"

class QMdiArea;
class QMdiSubWindow;

namespace shell::ui {

using session::ui::Halaman;

// The main window: the ribbon along its top edge and the pages below it.
class FrmUtama : public session::ui::JendelaUtama
{
    Q_OBJECT

public:
    explicit FrmUtama(QWidget* parent = nullptr);
    ~FrmUtama() override;

    // The loaded main window, or nullptr.
    static FrmUtama* instance();
    // Shows the main window, loading it if it is not loaded.
    static FrmUtama* tampilkan();

    platform::Ribbon* ribbon() const override { return m_ribbon; }
    QMdiArea* mdiArea() const { return m_mdi; }

    void MenampilkanTitleBar() override;
    void akhiriSesi(const QString& namaLogin) override;
    void ButtonClick(const QString& id, const QString& caption);

    using JendelaUtama::tampilkanHalaman;
    Halaman* tampilkanHalaman(const QString& nama, const std::function<Halaman*()>& buat) override;
    QWidget* buka(const QString& nama, const QString& argumen = QString(), QWidget* pemilik = nullptr) override;
    // The page of that name when it is loaded.
    Halaman* halaman(const QString& nama) const;
    void tampilkanBeranda() override;
    void segarkanBeranda() override;
    void tutupHalaman(Halaman* page) override;

    // The ribbon commands.
    void Siswa();
    void KatalogSiswa();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void muat();
    // The ribbon holds the buttons of the rights that ada() grants, in their order, and no other.
    void aturTombol(const std::function<bool(const QString&)>& ada);

    platform::Ribbon* m_ribbon = nullptr;
    QMdiArea* m_mdi = nullptr;
};

} // namespace shell::ui
