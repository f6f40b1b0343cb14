#pragma once

#include <QDate>
#include <QString>

// The program's own date formats, those of the US regional values it writes,
// whatever the system locale is.
namespace core::dates {

// "M/d/yyyy", the short date kept in text columns.
QString formatShortDate(const QDate& date);
QDate parseShortDate(const QString& text);
// Reads a date kept as text, wherever the program shows one: a short date or a
// day, an English month name and a year ("01 January 2010"), either of them
// followed by a time of day as a sheet's date and time reads ("4/4/2009 7:30:00 AM",
// "4/4/2009 19:30"), whose time is dropped. An invalid date when the text is none of these.
QDate parseDate(const QString& text);

} // namespace core::dates
