#pragma once

#include <QAbstractButton>
#include <QColor>

namespace platform {

// The program's glossy push button. It paints its own colour set and clicks on
// a mouse release inside it, or on Enter or Space released while it has the focus.
// Defaults are the program's common button: face 80,153,233 (also pressed),
// hover 144,192,255, highlight 176,237,255, Tahoma 9, no hand cursor.
class CandyButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit CandyButton(QWidget* parent = nullptr);
    explicit CandyButton(const QString& caption, QWidget* parent = nullptr);

    // Hides QAbstractButton::setText so that an "&" in the caption underlines its
    // letter without grabbing Alt+letter: the windows handle their own keys.
    void setText(const QString& caption);

    QColor ColorButtonUp() const { return m_colorUp; }
    void setColorButtonUp(const QColor& color);
    QColor ColorButtonDown() const { return m_colorDown; }
    void setColorButtonDown(const QColor& color);
    QColor ColorButtonHover() const { return m_colorHover; }
    void setColorButtonHover(const QColor& color);
    QColor ColorBright() const { return m_colorBright; }
    void setColorBright(const QColor& color);
    // -100 (darkest) to 100 (lightest); 0 is a border a shade darker than the face.
    int BorderBrightness() const { return m_borderBrightness; }
    void setBorderBrightness(int brightness);
    // Kept for the windows that set them; every scheme and style paints the stored colours.
    int ColorScheme() const { return m_colorScheme; }
    void setColorScheme(int scheme) { m_colorScheme = scheme; }
    int Style() const { return m_style; }
    using QWidget::setStyle;
    void setStyle(int style) { m_style = style; }
    bool DisplayHand() const { return m_displayHand; }
    void setDisplayHand(bool hand);
    // Caption colour; an invalid colour picks black or white, whichever reads better on the face.
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QColor faceColor() const;
    QColor captionColor(const QColor& face) const;

    QColor m_colorUp;
    QColor m_colorDown;
    QColor m_colorHover;
    QColor m_colorBright;
    QColor m_foreColor;
    int m_borderBrightness = 0;
    int m_colorScheme = 0;
    int m_style = 0;
    bool m_displayHand = false;
    bool m_hover = false;
    bool m_enterDown = false;
};

} // namespace platform
