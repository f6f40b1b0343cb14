#pragma once

#include <QDate>
#include <QString>

// The program's own date formats, those of the US regional values it writes,
// whatever the system locale is.
namespace core::dates {

// "M/d/yyyy", the short date kept in text columns.
QString formatShortDate(const QDate& date);
QDate parseShortDate(const QString& text);
// The date of a short date that a time of day may follow, as a sheet's date and
// time reads ("4/4/2009 12:00:00 AM", "4/4/2009 19:30"); the time is dropped.
// An invalid date when the text is neither.
QDate parseShortDateWithTime(const QString& text);

// Reads a short date or a day, an English month name and a year ("01 January 2010").
// An invalid date when the text is neither.
QDate parseDate(const QString& text);

} // namespace core::dates
