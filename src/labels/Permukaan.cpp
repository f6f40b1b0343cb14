/*
 * Implements the drawing surface. Sizes in twips become whole pixels at 15 per pixel, and drawing
 * goes into a backing image that only grows, so drawing survives a shrink and a later regrow. A
 * QPainter is opened lazily on that image and ended before the image is copied out or replaced.
 * Each change to the image or the size raises a revision counter that callers can compare.
 */
#include "labels/Permukaan.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace labels {

namespace {

// 96 dots to the inch, the screen the twips are counted on.
constexpr int titikPerMeter = 3780;

void aturResolusi(QImage& image)
{
    image.setDotsPerMeterX(titikPerMeter);
    image.setDotsPerMeterY(titikPerMeter);
}

// A device at the screen's resolution for measuring text.
const QImage& alatUkur()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        aturResolusi(i);
        return i;
    }();
    return image;
}

// Twips to whole pixels; -1 for a size the surface refuses.
int piksel(double twips)
{
    if (!std::isfinite(twips) || twips < 0)
        return -1;
    // Sizes round to the nearest pixel: 1000 twips is 66.67 px and gives 67. A side over 4096 px
    // gives -1.
    const double px = std::round(twips / Permukaan::twipPerPiksel);
    return px > Permukaan::sisiMaksimum ? -1 : int(px);
}

// The first pixel whose centre lies at or right of an edge: ceil(edge - 0.5),
// without a call into the maths library for every box.
int tepi(double v)
{
    if (!(v >= -1.0e6)) // below, or not a number
        return -1000000;
    // Clamping on both sides keeps the int conversion below within range.
    if (v > 1.0e6)
        return 1000000;
    // An edge at 2.5 gives c = 2.0 and pixel 2, whose centre 2.5 lies on the edge. An edge at 2.6
    // gives c = 2.1, which becomes 3. For c = -0.3 the conversion gives 0 and no +1 is added,
    // which is the ceiling.
    const double c = v - 0.5;
    const int i = int(c); // towards zero
    return c > i ? i + 1 : i;
}

// Pixel rows or columns whose centres lie between two edges.
std::pair<int, int> rentang(double a, double b)
{
    if (b < a)
        std::swap(a, b);
    // The range is half-open: edges 1.0 and 3.0 give pixels 1 and 2 (centres 1.5 and 2.5), but not
    // 3.
    return {tepi(a), tepi(b)};
}

} // namespace

Permukaan::Permukaan(int widthTwips, int heightTwips, int border) : m_border(qMax(0, border))
{
    setFont(QFont());
    const int w = piksel(widthTwips);
    const int h = piksel(heightTwips);
    // The outer size is never smaller than the two borders, so a refused -1 size still leaves an
    // inner area of zero rather than a negative one.
    ubahUkuran(qMax(w, 2 * m_border), qMax(h, 2 * m_border));
}

Permukaan::~Permukaan() = default;

bool Permukaan::setWidth(double twips)
{
    const int w = piksel(twips);
    return w >= 0 && ubahUkuran(w, m_outerH);
}

bool Permukaan::setHeight(double twips)
{
    const int h = piksel(twips);
    return h >= 0 && ubahUkuran(m_outerW, h);
}

bool Permukaan::ubahUkuran(int outerW, int outerH)
{
    // The area is checked in 64 bits. Sides that pass the 4096 limit can still exceed 2^22 pixels,
    // and 2048 × 2048 is the largest square allowed.
    if (qint64(outerW) * outerH > luasMaksimum)
        return false;
    if (outerW == m_outerW && outerH == m_outerH)
        return true;
    const int w = qMax(0, outerW - 2 * m_border);
    const int h = qMax(0, outerH - 2 * m_border);
    // The painter is ended first because the backing image it paints on is about to be replaced.
    // The drawn inner area is then copied into the larger image.
    if (w > m_image.width() || h > m_image.height()) {
        selesaiMelukis();
        QImage baru(qMax(w, m_image.width()), qMax(h, m_image.height()), QImage::Format_RGB32);
        aturResolusi(baru);
        baru.fill(m_back);
        if (!m_image.isNull() && m_w > 0 && m_h > 0) {
            QPainter p(&baru);
            p.drawImage(QPoint(0, 0), m_image, QRect(0, 0, m_w, m_h));
        }
        m_image = baru;
    }
    const int lamaW = m_w;
    const int lamaH = m_h;
    m_outerW = outerW;
    m_outerH = outerH;
    m_w = w;
    m_h = h;
    // What was hidden by an earlier, smaller size comes back as back colour.
    if (w > lamaW)
        isi(QRect(lamaW, 0, w - lamaW, h), m_back);
    // The bottom strip stops at the old width because the strip to its right was just filled over
    // the full new height. When the size shrinks, neither strip is filled.
    if (h > lamaH)
        isi(QRect(0, lamaH, qMin(w, lamaW), h - lamaH), m_back);
    ++m_revisi;
    return true;
}

QPainter& Permukaan::painter()
{
    // The painter is created on first use and kept open across calls until selesaiMelukis ends it.
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
        m_painter->setFont(m_font);
    }
    return *m_painter;
}

void Permukaan::selesaiMelukis() const
{
    if (m_painter)
        m_painter.reset();
}

void Permukaan::isi(const QRect& area, const QColor& color)
{
    const QRect r = area.intersected(QRect(0, 0, m_w, m_h));
    if (r.isEmpty())
        return;
    painter().fillRect(r, color);
}

void Permukaan::setBackColor(const QColor& color)
{
    m_back = color;
}

void Permukaan::setFont(const QFont& font)
{
    m_font = font;
    // The line height is measured on the 96-dpi device, so it matches the pixel steps Print moves
    // by, whatever the screen's own resolution.
    m_fontHeight = QFontMetrics(m_font, &alatUkur()).height();
    if (m_painter)
        m_painter->setFont(m_font);
}

void Permukaan::setPicture(const QImage& picture)
{
    m_picture = picture;
    Cls();
}

void Permukaan::Cls()
{
    // The picture is drawn without clipping. Any part beyond the inner area stays hidden in the
    // backing image, and a later resize that exposes it fills it with back colour.
    isi(QRect(0, 0, m_w, m_h), m_back);
    if (!m_picture.isNull())
        painter().drawImage(QPoint(0, 0), m_picture);
    CurrentX = 0;
    CurrentY = 0;
    ++m_revisi;
}

void Permukaan::kotakPenuh(double x1, double y1, double x2, double y2, const QColor& color)
{
    const auto [left, right] = rentang(x1, x2);
    const auto [top, bottom] = rentang(y1, y2);
    // A box too thin to cover any pixel centre draws nothing. For example, x from 1.1 to 1.4 gives
    // pixel 1 at both ends.
    if (right <= left || bottom <= top)
        return;
    isi(QRect(left, top, right - left, bottom - top), color);
    ++m_revisi;
}

int Permukaan::TextHeight(QStringView text) const
{
    // Lines are counted by newlines, so "a\nb" is two font heights.
    return m_fontHeight * int(text.count(QLatin1Char('\n')) + 1);
}

int Permukaan::TextWidth(QStringView text) const
{
    return QFontMetrics(m_font, &alatUkur()).horizontalAdvance(text.toString());
}

void Permukaan::Print(QStringView text)
{
    if (m_w > 0 && m_h > 0 && !text.isEmpty()) {
        QPainter& p = painter();
        // The clip is set because the backing image can be larger than the surface.
        p.setClipRect(QRect(0, 0, m_w, m_h));
        p.setPen(m_fore);
        const QFontMetricsF fm(m_font, &alatUkur());
        // CurrentY is the top of the text, so the baseline sits one ascent below it.
        p.drawText(QPointF(CurrentX, CurrentY + fm.ascent()), text.toString());
        p.setClipping(false);
        ++m_revisi;
    }
    // The position moves on even when nothing is drawn, so an empty Print still advances one line.
    CurrentX = ScaleLeft();
    CurrentY += m_fontHeight;
}

QImage Permukaan::Image() const
{
    selesaiMelukis();
    if (m_w <= 0 || m_h <= 0)
        return QImage();
    // Only the inner m_w × m_h pixels are returned, not the rest of the backing image.
    QImage out = m_image.copy(0, 0, m_w, m_h);
    return out;
}

void Permukaan::lukisKe(QPainter& painter, const QPoint& at) const
{
    if (m_w <= 0 || m_h <= 0)
        return;
    selesaiMelukis();
    painter.drawImage(at, m_image, QRect(0, 0, m_w, m_h));
}

} // namespace labels
