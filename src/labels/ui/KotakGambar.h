#pragma once

#include "labels/Permukaan.h"

#include <QWidget>

#include <functional>

class QComboBox;

namespace labels::ui {

// A picture box with a persistent image: shows its surface, inside the single
// border when it has one, at the surface's outer size. Its place is kept in
// twips, as the windows lay their pictures out.
class KotakGambar : public QWidget
{
    Q_OBJECT

public:
    // A single border is two pixels on each side.
    static constexpr int borderTunggal = 2;

    KotakGambar(int widthTwips, int heightTwips, int border, QWidget* parent = nullptr);

    Permukaan& permukaan() { return m_permukaan; }
    const Permukaan& permukaan() const { return m_permukaan; }
    // Takes the surface's size after it was drawn on or resized.
    void segarkan();

    double Left() const { return m_left; }
    double Top() const { return m_top; }
    void setLeft(double twips);
    void setTop(double twips);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tempatkan();

    Permukaan m_permukaan;
    double m_left = 0;
    double m_top = 0;
};

// Ties a combo box's two events to the window: typing in it (or the window
// setting its text, which calls the handler itself) and choosing from its list
// (with the mouse or the arrow keys). One user action raises one of them, never both.
void hubungkanKombo(QComboBox* combo, QObject* context, const std::function<void()>& ketikan,
                    const std::function<void()>& pilihan);

// Puts a label on the clipboard and says so, or says that it could not.
void salinLabel(const QImage& label, const QString& pesanBerhasil);
QString pesanGagalSalin();

} // namespace labels::ui
