#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QTemporaryDir>

namespace testing {

// A new keyed database file; with the whole register schema when asked.
db::ConnectionPtr makeDatabase(const QString& path, const QString& key, bool withSchema);

// The column names of a table on a connection, in their order.
QStringList columnsOf(db::Connection& connection, const QString& table);

// A register file with the whole schema, made once per test program and keyed
// with the default key; each test works on a fresh copy of it, which is much
// quicker than building the schema again.
class RegisterTemplate
{
public:
    RegisterTemplate();
    bool ready() const { return m_ready; }
    // Copies it into the folder and points the program's database location at
    // the copy; the test's own connection to it, or nullptr.
    db::ConnectionPtr copyForProgram(const QString& folder) const;

private:
    QTemporaryDir m_dir;
    QString m_key;
    bool m_ready = false;
};

} // namespace testing
