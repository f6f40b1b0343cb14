#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace platform {
class PictureBox;
class Ribbon;
} // namespace platform

namespace session::ui {

// A page of the main window: a child shown inside it, maximised unless the page
// says otherwise. The main window creates a page the first time it is brought to
// the front, runs muat() (its Load) once, and aktif() (its Activate) each time
// the page becomes the active page, the first time included.
class Halaman : public QWidget
{
    Q_OBJECT

public:
    explicit Halaman(QWidget* parent = nullptr) : QWidget(parent) {}

    virtual void muat() {}
    virtual void aktif() {}
    // False for a page shown at its design size, the size it has when it is made.
    virtual bool dimaksimalkan() const { return true; }

    // The page's exit button: the home page comes to the front and this page closes.
    void keluarKeBeranda();
};

// The main window as the pages and windows of every part of the program see it.
// A window opens a window of another part by its name, through here, so that
// only the main window knows them all.
class JendelaUtama : public QMainWindow
{
    Q_OBJECT

public:
    explicit JendelaUtama(QWidget* parent = nullptr) : QMainWindow(parent) {}

    // The loaded main window, or nullptr.
    static JendelaUtama* instance();

    // The ribbon, whose theme gives the pages their back colour and picture.
    virtual platform::Ribbon* ribbon() const = 0;
    // Brings the page named by its object name to the front, creating it with
    // the factory on first use.
    virtual Halaman* tampilkanHalaman(const QString& nama, const std::function<Halaman*()>& buat) = 0;
    template <typename T> T* tampilkanHalaman()
    {
        return static_cast<T*>(
            tampilkanHalaman(QString::fromLatin1(T::staticMetaObject.className()).section(QLatin1String("::"), -1),
                             [] { return new T; }));
    }
    // Opens a page or window by its class name ("FfImport1", "FrmBarcode2", ...),
    // with an argument for the windows that take one (the label sheet's code) and
    // an owner for the dialogs that take one; the window shown, or nullptr for a
    // name the main window does not know.
    virtual QWidget* buka(const QString& nama, const QString& argumen = QString(), QWidget* pemilik = nullptr) = 0;
    virtual void tampilkanBeranda() = 0;
    // The home page reads its wallpaper again.
    virtual void segarkanBeranda() = 0;
    virtual void tutupHalaman(Halaman* page) = 0;
    virtual void MenampilkanTitleBar() = 0;
    // Ends the session whose account changed under it: every window of the
    // session closes, as at a log-out, and the login window opens with that
    // name chosen; with no account left the program goes on as on its first run.
    virtual void akhiriSesi(const QString& namaLogin) = 0;

protected:
    // The main window that instance() gives, or none.
    static void daftarkan(JendelaUtama* utama);

private:
    static QPointer<JendelaUtama> s_utama;
};

// What a window takes when it loads as a page does: the theme palette's page
// colour, then, from the main window's ribbon, its background picture (made
// into one for a whole window, stretched over the window's background box) and
// its back colour.
void ambilWarnaHalaman(QWidget* window, platform::PictureBox* latar);

// Opens a window of another part of the program by its name through the main
// window; nothing happens without a main window.
QWidget* bukaJendela(const QString& nama, const QString& argumen = QString(), QWidget* pemilik = nullptr);

// The owner of the dialogs a page opens: the main window, or the page's own window without one.
QWidget* pemilikDialog(QWidget* page);

} // namespace session::ui
