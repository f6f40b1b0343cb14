#pragma once

#include <QDate>
#include <QString>

// The program's own date formats, those of the US regional values it writes,
// whatever the system locale is.
namespace core::dates {

// "M/d/yyyy", the short date kept in text columns.
QString formatShortDate(const QDate& date);
QDate parseShortDate(const QString& text);

// Reads a short date or a day, an English month name and a year ("01 January 2010").
// An invalid date when the text is neither.
QDate parseDate(const QString& text);

} // namespace core::dates
