#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QStringView>

#include <memory>

class QPainter;

namespace labels {

// A picture surface with a persistent image, as the label windows draw on it:
// what is drawn stays until the surface is cleared and survives resizing (what a
// larger size adds is back colour). The outer size is counted in twips at 15 to
// the pixel and always holds whole pixels; inside the border everything is
// counted in pixels from (0, 0).
class Permukaan
{
public:
    static constexpr int twipPerPiksel = 15;
    // The largest surface it agrees to; a larger size is refused.
    static constexpr int sisiMaksimum = 4096;
    static constexpr qint64 luasMaksimum = qint64(1) << 22;

    Permukaan(int widthTwips, int heightTwips, int border = 0);
    ~Permukaan();
    Permukaan(const Permukaan&) = delete;
    Permukaan& operator=(const Permukaan&) = delete;

    // Outer size, in twips.
    int Width() const { return m_outerW * twipPerPiksel; }
    int Height() const { return m_outerH * twipPerPiksel; }
    // Resize to the nearest whole pixel; false, and nothing changes, when the
    // surface refuses the size (negative, too large, or not a number).
    bool setWidth(double twips);
    bool setHeight(double twips);

    // Pixels of border on each side.
    int border() const { return m_border; }
    int ScaleLeft() const { return 0; }
    int ScaleTop() const { return 0; }
    int ScaleWidth() const { return m_w; }
    int ScaleHeight() const { return m_h; }

    QColor BackColor() const { return m_back; }
    void setBackColor(const QColor& color);
    QColor ForeColor() const { return m_fore; }
    void setForeColor(const QColor& color) { m_fore = color; }
    QFont Font() const { return m_font; }
    void setFont(const QFont& font);

    // The background picture: setting it replaces what is drawn by the picture,
    // at the top-left corner and at its own size; a null picture removes it.
    const QImage& Picture() const { return m_picture; }
    void setPicture(const QImage& picture);

    // Back to the back colour (and the background picture), print position at the top-left corner.
    void Cls();
    // Fills the box between two corners with one colour. A pixel is covered
    // when its centre lies inside the box, so neighbouring boxes that share a
    // boundary neither overlap nor leave a gap.
    void kotakPenuh(double x1, double y1, double x2, double y2, const QColor& color);

    // Height and width of a text in the surface's font, in pixels.
    int TextHeight(QStringView text) const;
    int TextWidth(QStringView text) const;

    // Where Print puts the top-left corner of its text.
    double CurrentX = 0;
    double CurrentY = 0;
    // Prints a text at the print position in the fore colour, then moves to the next line.
    void Print(QStringView text);

    // The persistent image: the inner area as drawn.
    QImage Image() const;
    // Draws the persistent image with its top-left corner at the given place.
    void lukisKe(QPainter& painter, const QPoint& at) const;
    // Goes up by one at every change of the image or the size.
    quint64 revisi() const { return m_revisi; }

private:
    bool ubahUkuran(int outerW, int outerH);
    QPainter& painter();
    void selesaiMelukis() const;
    void isi(const QRect& area, const QColor& color);

    int m_border = 0;
    int m_outerW = 0;
    int m_outerH = 0;
    int m_w = 0;
    int m_h = 0;
    QColor m_back{255, 255, 255};
    QColor m_fore{0, 0, 0};
    QFont m_font;
    int m_fontHeight = 0;
    QImage m_picture;
    // Backing store, at least as large as the inner area; only its top-left
    // m_w x m_h pixels are the surface.
    mutable QImage m_image;
    mutable std::unique_ptr<QPainter> m_painter;
    quint64 m_revisi = 0;
};

} // namespace labels
