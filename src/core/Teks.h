#pragma once

#include <QString>

namespace core {

// Trims blanks (spaces) at both ends; tabs and line breaks stay.
QString trimBlanks(const QString& text);
QStringView trimBlanks(QStringView text);

} // namespace core
