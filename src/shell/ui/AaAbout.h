#pragma once

#include <QWidget>

namespace shell::ui {

// The About box: product title, version and the licence agreement.
class AaAbout : public QWidget
{
    Q_OBJECT

public:
    explicit AaAbout(QWidget* parent = nullptr);
};

} // namespace shell::ui
