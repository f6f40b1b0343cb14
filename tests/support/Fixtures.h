#pragma once

#include "platform/db/Database.h"

#include <QString>

namespace testing {

// A new keyed database file; with the whole register schema when asked.
db::ConnectionPtr makeDatabase(const QString& path, const QString& key, bool withSchema);

// The column names of a table on a connection, in their order.
QStringList columnsOf(db::Connection& connection, const QString& table);

} // namespace testing
