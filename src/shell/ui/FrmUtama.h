#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QMdiArea;
class QMdiSubWindow;

namespace platform {
class PictureBox;
class Ribbon;
} // namespace platform

namespace shell::ui {

class Halaman;

// What a window takes when it loads as a page does: the theme palette's page
// colour, then, from the main window's ribbon, its background picture (stretched
// over the window's background box) and its back colour.
void ambilWarnaHalaman(QWidget* window, platform::PictureBox* latar);

// The main window: the ribbon along its top edge and the pages below it.
class FrmUtama : public QMainWindow
{
    Q_OBJECT

public:
    explicit FrmUtama(QWidget* parent = nullptr);
    ~FrmUtama() override;

    // The loaded main window, or nullptr.
    static FrmUtama* instance();
    // Shows the main window, loading it if it is not loaded.
    static FrmUtama* tampilkan();

    platform::Ribbon* ribbon() const { return m_ribbon; }
    QMdiArea* mdiArea() const { return m_mdi; }

    void MenampilkanTitleBar();
    void ButtonClick(const QString& id, const QString& caption);

    // Brings the page named by its object name to the front, creating it with
    // the factory on first use.
    Halaman* tampilkanHalaman(const QString& nama, const std::function<Halaman*()>& buat);
    template <typename T> T* tampilkanHalaman()
    {
        return static_cast<T*>(tampilkanHalaman(QString::fromLatin1(T::staticMetaObject.className()).section(QLatin1String("::"), -1),
                                                [] { return new T; }));
    }
    // The page of that name when it is loaded.
    Halaman* halaman(const QString& nama) const;
    void tampilkanBeranda();
    void tutupHalaman(Halaman* page);

    // The ribbon commands.
    void Siswa();
    void KatalogSiswa();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void muat();

    platform::Ribbon* m_ribbon = nullptr;
    QMdiArea* m_mdi = nullptr;
};

} // namespace shell::ui
