#pragma once

#include <QWidget>

namespace shell::ui {

// A page of the main window: a maximised child shown inside it. The main
// window creates a page the first time it is brought to the front, runs
// muat() (its Load) once, and aktif() (its Activate) each time the page
// becomes the active page, the first time included.
class Halaman : public QWidget
{
    Q_OBJECT

public:
    explicit Halaman(QWidget* parent = nullptr) : QWidget(parent) {}

    virtual void muat() {}
    virtual void aktif() {}

    // The page's exit button: the home page comes to the front and this page closes.
    void keluarKeBeranda();
};

} // namespace shell::ui
