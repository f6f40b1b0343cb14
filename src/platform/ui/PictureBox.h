#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace platform {

// A surface with a back colour and, over it, a picture: drawn at its own
// height across the whole width (the ribbon skins), or stretched to fill it.
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    enum class Fit { AcrossTop, Stretch };

    explicit PictureBox(QWidget* parent = nullptr);

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& color);
    QPixmap Picture() const { return m_picture; }
    void setPicture(const QPixmap& picture, Fit fit = Fit::AcrossTop);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backColor{240, 240, 240};
    QPixmap m_picture;
    Fit m_fit = Fit::AcrossTop;
};

} // namespace platform
