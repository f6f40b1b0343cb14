#pragma once

#include <QWidget>

namespace shell::ui {

// The exit confirmation, owned by the main window while it is disabled.
class FrmUKeluar : public QWidget
{
    Q_OBJECT

public:
    explicit FrmUKeluar(QWidget* parent = nullptr);

    void CmdYa_Click();
    void CmDTidak_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace shell::ui
