#pragma once

#include <QWidget>

namespace shell::ui {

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

} // namespace shell::ui
