#pragma once

#include <QColor>
#include <QFrame>

namespace platform {

// A frame with rounded corners and a caption at its top. BackColor fills the
// widget around the rounded corners, FillColor the inside. Children are placed
// inside it as in any QFrame; the contents margins keep the caption free.
class ZnFrame : public QFrame
{
    Q_OBJECT

public:
    explicit ZnFrame(QWidget* parent = nullptr);
    explicit ZnFrame(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& color);
    QColor FillColor() const { return m_fillColor; }
    void setFillColor(const QColor& color);
    QColor CaptionColor() const { return m_captionColor; }
    void setCaptionColor(const QColor& color);
    QColor FrameColor() const { return m_frameColor; }
    void setFrameColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateMargins();

    QString m_caption;
    QColor m_backColor{240, 240, 240};
    QColor m_fillColor{240, 240, 240};
    QColor m_captionColor{0, 0, 128};
    QColor m_frameColor{195, 195, 195};
};

} // namespace platform
