#pragma once

#include <QWidget>

namespace students::ui {

// The goods delete confirmation. Both buttons only close it; closing it in any
// way enables the main window again.
class AaBarangHapus : public QWidget
{
    Q_OBJECT

public:
    explicit AaBarangHapus(QWidget* parent = nullptr);

    static AaBarangHapus* buka();

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace students::ui
