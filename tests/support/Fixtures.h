#pragma once

#include "platform/db/Database.h"

#include <QString>

namespace testing {

// A new keyed database file; with the whole register schema when asked.
db::ConnectionPtr makeDatabase(const QString& path, const QString& key, bool withSchema);

// The column names of a table on a connection, in their order.
QStringList columnsOf(db::Connection& connection, const QString& table);

// The student table's 81 columns in their order, written out by hand rather than
// taken from the code: tests hold the code's own tables against it.
QStringList studentColumnsWrittenOut();

} // namespace testing
