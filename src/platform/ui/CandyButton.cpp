/*
 * Paints a rounded, gradient-filled button with a gloss cap and a bottom glow in the colours set
 * through its properties, and runs its own pressed state for Enter. faceColor picks the face from
 * the down, hover and enabled states, captionColor derives the text colour from that face, and
 * paintEvent uses both. The enter and leave events keep the hover flag. The key events keep the
 * Enter flag, and focus loss and disabling clear it, so no Enter press is left pending.
 */
#include "platform/ui/CandyButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace platform {

namespace {

// Linearises one 8-bit sRGB channel (0 to 255) for the relative luminance below: small values
// scale linearly, and the rest follow the 2.4 power curve.
double channelLuminance(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance runs from 0 for black to 1 for white, with green weighted most. The default
// face 80,153,233 gives about 0.08, 0.32 and 0.81 per channel, and about 0.30 in all.
double luminance(const QColor& color)
{
    return 0.2126 * channelLuminance(color.red()) + 0.7152 * channelLuminance(color.green()) +
           0.0722 * channelLuminance(color.blue());
}

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

// Both the main Return key and the keypad's Enter count.
bool isEnterKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

CandyButton::CandyButton(QWidget* parent)
    : QAbstractButton(parent), m_colorUp(80, 153, 233), m_colorDown(80, 153, 233), m_colorHover(144, 192, 255),
      m_colorBright(176, 237, 255)
{
    QFont captionFont(QStringLiteral("Tahoma"), 9);
    captionFont.setStyleHint(QFont::SansSerif); // the nearest installed sans where Tahoma is missing
    setFont(captionFont);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

CandyButton::CandyButton(const QString& caption, QWidget* parent) : CandyButton(parent)
{
    setText(caption);
}

void CandyButton::setText(const QString& caption)
{
    // The base call registers the caption's & letter as a shortcut, so the shortcut is emptied
    // after it. In the other order the mnemonic would stay active.
    QAbstractButton::setText(caption);
    setShortcut(QKeySequence());
}

void CandyButton::setColorButtonUp(const QColor& color)
{
    m_colorUp = color;
    update();
}

void CandyButton::setColorButtonDown(const QColor& color)
{
    m_colorDown = color;
    update();
}

void CandyButton::setColorButtonHover(const QColor& color)
{
    m_colorHover = color;
    update();
}

void CandyButton::setColorBright(const QColor& color)
{
    m_colorBright = color;
    update();
}

void CandyButton::setBorderBrightness(int brightness)
{
    // Values outside -100..100 are clamped, so 250 is stored as 100.
    m_borderBrightness = qBound(-100, brightness, 100);
    update();
}

void CandyButton::setDisplayHand(bool hand)
{
    m_displayHand = hand;
    // unsetCursor returns to the cursor inherited from the parent rather than forcing an arrow.
    if (hand)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void CandyButton::setForeColor(const QColor& color)
{
    m_foreColor = color;
    update();
}

QSize CandyButton::sizeHint() const
{
    const QFontMetrics fm(font());
    QString caption = text();
    // The & of a mnemonic is not drawn, so it takes no width. The 24 pixels are side padding, and
    // 23 is the least height.
    caption.remove(QLatin1Char('&'));
    return QSize(fm.horizontalAdvance(caption) + 24, qMax(fm.height() + 10, 23));
}

QSize CandyButton::minimumSizeHint() const
{
    return QSize(16, 16);
}

QColor CandyButton::faceColor() const
{
    // Pressed wins over hover, which wins over the resting colour, and disabling then fades
    // whichever was chosen.
    QColor face = m_colorUp;
    if (isDown())
        face = m_colorDown;
    else if (m_hover)
        face = m_colorHover;
    // The default face (hue about 211, saturation 167, value 233) becomes saturation 41 and value
    // 255, because the sum 263 is capped.
    if (!isEnabled()) {
        // Greyed, but still the same family of colour.
        face = QColor::fromHsv(face.hsvHue(), face.hsvSaturation() / 4, qMin(255, face.value() + 30));
    }
    return face;
}

QColor CandyButton::captionColor(const QColor& face) const
{
    QColor color = m_foreColor;
    // An explicit fore colour skips the contrast pick, but it still fades below when the button is
    // disabled.
    if (!color.isValid()) {
        // Whichever of black and white gives the higher contrast on this face.
        const double l = luminance(face);
        // Black has luminance 0 and white 1, hence the 0.05 and 1.05 of the contrast ratio. For
        // the default face, l near 0.30 gives about 7.1 on black against 3.0 on white, so the
        // caption is black; a tie also goes to black.
        const double onBlack = (l + 0.05) / 0.05;
        const double onWhite = 1.05 / (l + 0.05);
        color = onBlack >= onWhite ? QColor(Qt::black) : QColor(Qt::white);
    }
    if (!isEnabled())
        color.setAlpha(120);
    return color;
}

void CandyButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // The half-pixel inset puts the 1-pixel border on pixel centres, so it stays sharp and inside
    // the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Corners scale with the shorter side, kept between 2 and 8: a 23-pixel-high button, 22 after
    // the inset, gets a radius of 6.6.
    const qreal radius = qBound(2.0, qMin(r.width(), r.height()) * 0.3, 8.0);
    const QColor face = faceColor();
    const bool down = isDown();

    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);

    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0.0, face.lighter(108));
    // Pressing darkens the bottom more, 125 against 112.
    body.setColorAt(1.0, face.darker(down ? 125 : 112));
    p.fillPath(shape, body);

    p.save();
    // The clip keeps the gloss and glow inside the rounded corners, and restore drops it before
    // the border is drawn.
    p.setClipPath(shape);
    // The candy gloss: a bright cap over the upper half ...
    const QRectF cap(r.left() + 1.5, r.top() + 1.0, r.width() - 3.0, r.height() * 0.48);
    QLinearGradient gloss(cap.topLeft(), cap.bottomLeft());
    // When pressed, the gloss is dimmer at both ends.
    gloss.setColorAt(0.0, withAlpha(m_colorBright, down ? 150 : 215));
    gloss.setColorAt(1.0, withAlpha(m_colorBright, down ? 30 : 70));
    const qreal capRadius = qMax(1.0, radius - 1.0);
    QPainterPath capPath;
    capPath.addRoundedRect(cap, capRadius, capRadius);
    p.fillPath(capPath, gloss);
    // ... and a soft glow rising from the bottom edge.
    QLinearGradient glow(QPointF(0, r.top() + r.height() * 0.55), r.bottomLeft());
    glow.setColorAt(0.0, withAlpha(m_colorBright, 0));
    glow.setColorAt(1.0, withAlpha(m_colorBright, down ? 60 : 110));
    p.fillRect(r, glow);
    p.restore();

    // The border starts at face.darker(160). A brightness of 50 then applies lighter(200), -50
    // applies darker(200), and 0 leaves it as it is.
    QColor border = face.darker(160);
    if (m_borderBrightness > 0)
        border = border.lighter(100 + m_borderBrightness * 2);
    else if (m_borderBrightness < 0)
        border = border.darker(100 - m_borderBrightness * 2);
    p.setPen(QPen(border, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);

    const QColor caption = captionColor(face);
    if (hasFocus()) {
        QPen focusPen(withAlpha(caption, 140), 1.0, Qt::DotLine);
        p.setPen(focusPen);
        // The dotted focus ring sits up to 3 pixels in, or a fifth of the height on short buttons,
        // and its radius shrinks by the same inset.
        const qreal inset = qMin(3.0, r.height() / 5);
        p.drawRoundedRect(r.adjusted(inset, inset, -inset, -inset), qMax(1.0, radius - inset),
                          qMax(1.0, radius - inset));
    }

    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(font());
    // When pressed, the caption moves one pixel down along with the darker face.
    const QRect textRect = rect().adjusted(4, down ? 1 : 0, -4, down ? 1 : 0);
    // A caption too long for one line wraps inside the button rather than running over its edges.
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextWordWrap;
    // The relief is drawn first, one pixel lower, so the caption covers it. A disabled button gets
    // none.
    if (isEnabled()) {
        // A faint relief in the opposite tone keeps the caption crisp on the gloss.
        const bool lightCaption = luminance(caption) > 0.5;
        p.setPen(lightCaption ? QColor(0, 0, 0, 70) : QColor(255, 255, 255, 70));
        p.drawText(textRect.translated(0, 1), flags, text());
    }
    p.setPen(caption);
    p.drawText(textRect, flags, text());
}

void CandyButton::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the button here rather than in the base class. An auto-repeat of a held key is
    // accepted, but it neither presses again nor clicks.
    if (isEnterKey(event)) {
        if (!event->isAutoRepeat()) {
            m_enterDown = true;
            setDown(true);
        }
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void CandyButton::keyReleaseEvent(QKeyEvent* event)
{
    if (isEnterKey(event)) {
        event->accept();
        // A release with no press seen here, such as Enter pressed while another widget had focus,
        // is swallowed without a click.
        if (event->isAutoRepeat() || !m_enterDown)
            return;
        m_enterDown = false;
        setDown(false);
        // Only a press and a release both seen here make a click, one per key stroke.
        click();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

void CandyButton::focusOutEvent(QFocusEvent* event)
{
    // Losing focus mid-press would leave the button drawn down with no release to come, so the
    // press is dropped without a click.
    if (m_enterDown) {
        m_enterDown = false;
        setDown(false);
    }
    QAbstractButton::focusOutEvent(event);
}

void CandyButton::enterEvent(QEnterEvent* event)
{
    // faceColor reads this flag to pick the hover face.
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CandyButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CandyButton::changeEvent(QEvent* event)
{
    // A disabled button loses its hover state and any Enter press, so once enabled again it
    // neither shows hover nor clicks on a stray release.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        m_hover = false;
        m_enterDown = false;
    }
    QAbstractButton::changeEvent(event);
}

} // namespace platform
