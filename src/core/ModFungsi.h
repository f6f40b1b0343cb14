#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace core {

// "Senin  03-03-2014  08:05": Indonesian day name, date and 24-hour time, two blanks apart.
QString FormatHariTanggalJam(const QDateTime& waktu);

// Checks that dates with English month names can be read; when one cannot, says so once
// and opens the regional-settings applet. canRead stands in for the program's date parser.
void CekRegionalSetting(const std::function<bool(const QString&)>& canRead = {});

} // namespace core
