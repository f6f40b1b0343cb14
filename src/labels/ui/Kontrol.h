#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace platform {
class CandyButton;
class PictureBox;
} // namespace platform

// The controls of the label windows as their designs give them: places in twips.
namespace labels::ui {

// The blue of the labels that name a box.
inline QColor biru()
{
    return QColor(0, 0, 255);
}

// A transparent label sized to its text.
QLabel* labelDesain(QWidget* parent, const char* name, const QString& text, int leftTwips, int topTwips,
                    const QFont& font, const QColor& colour = QColor(0, 0, 0));
// The glossy button of the pages, "Tahoma" 9, with the common colours.
platform::CandyButton* tombolDesain(QWidget* parent, const char* name, const QString& caption, const QRect& twips);
// A white text box.
QLineEdit* kotakTeksDesain(QWidget* parent, const char* name, const QRect& twips, const QFont& font);
// A white combo box: a text to type and a list to choose from.
QComboBox* komboDesain(QWidget* parent, const char* name, const QRect& twips, const QFont& font);

// The goods lookups of the two label windows: every goods code into the code
// box's list, none chosen; the name and price text of the code into their
// boxes (both emptied when there is no such goods, both kept when the table
// cannot be read).
void TampilkanBarang(QComboBox* kode);
void TampilkanDataBarang(const QString& kode, QLineEdit* nama, QLineEdit* hargaJual);

// The main window ribbon's background picture and back colour, when there is a main window.
bool warnaTema(QPixmap* gambar, QColor* warna);
// A page's background takes them.
void pakaiTema(platform::PictureBox* latar);

} // namespace labels::ui
