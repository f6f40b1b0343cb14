#pragma once

#include <QString>

// The server back end's connection values, read from the settings store (section "SERVER").
namespace core {

QString& ServerMySQL();
QString& PortMySQL();
QString& UserMySQL();

} // namespace core
