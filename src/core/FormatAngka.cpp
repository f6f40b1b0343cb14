#include "core/FormatAngka.h"

#include "core/AngkaDepan.h"

#include <QLocale>

#include <cmath>

namespace core {

QString angkaBulatBerkelompok(double value)
{
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    const double whole = bulatkan(value);
    return us.toString(whole == 0.0 ? 0.0 : whole, 'f', 0); // no "-0"
}

QString angkaTeks(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Fifteen significant digits, as the stored text of a number has always had.
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    return text;
}

} // namespace core
