#include "core/FormatTanggal.h"

#include <QLocale>

namespace core::dates {

namespace {

const QLocale& usEnglish()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

const QString kShortDate = QStringLiteral("M/d/yyyy");

} // namespace

QString formatShortDate(const QDate& date)
{
    return usEnglish().toString(date, kShortDate);
}

QDate parseShortDate(const QString& text)
{
    return usEnglish().toDate(text, kShortDate);
}

QDate parseDate(const QString& text)
{
    const QDate shortDate = parseShortDate(text);
    if (shortDate.isValid())
        return shortDate;
    return usEnglish().toDate(text, QStringLiteral("d MMMM yyyy"));
}

} // namespace core::dates
