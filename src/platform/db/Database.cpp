/*
 * Holds the engine-independent parts of the database layer. Result gets lookup helpers.
 * Connection::query and tableColumns are built on each engine's virtual methods. There is also a
 * connection that always reports NotOpen, a Busy retry loop with a counter for the whole process,
 * and the begin/commit/rollback logic of Transaction.
 */
#include "platform/db/Database.h"

#include <QRandomGenerator>

#include <atomic>
#include <chrono>
#include <thread>

namespace db {

int Result::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Value Result::value(std::size_t row, const QString& column) const
{
    const int c = columnIndex(column);
    // A row shorter than the column list also yields NULL.
    if (c < 0 || row >= rows.size() || std::size_t(c) >= rows[row].size())
        return Value();
    return rows[row][std::size_t(c)];
}

Result Connection::query(const QString& sql, const Params& params)
{
    Result result;
    // Every row is copied into Values; columns and affected are read afterwards, so they describe
    // this statement.
    result.error = forEach(sql, params, [&](const RowCursor& row) {
        Row r;
        r.reserve(std::size_t(row.columnCount()));
        for (int i = 0; i < row.columnCount(); ++i)
            r.push_back(row.value(i));
        result.rows.push_back(std::move(r));
        return true;
    });
    result.columns = lastColumns();
    result.affected = lastAffected();
    return result;
}

QStringList Connection::tableColumns(const QString& table, Error* error)
{
    const Result r = query(columnListStatement(table));
    QStringList names;
    // At -1 the statement's own result column names are the list, and they are taken only when the
    // statement succeeded.
    if (columnNameIndex() < 0) {
        if (r.ok())
            names = r.columns; // the statement's own result columns are the table's
    } else {
        for (const auto& row : r.rows)
            names << row.at(std::size_t(columnNameIndex())).text();
    }
    Error e = r.error;
    // A statement that succeeds but names no column is taken as a missing table.
    if (e.ok() && names.isEmpty())
        e = Error{ErrorKind::TableMissing, QStringLiteral("no such table: %1").arg(table)};
    if (error)
        *error = e;
    return names;
}

namespace {

class NotOpenConnection : public Connection
{
public:
    Engine engine() const override { return Engine::None; }
    bool isOpen() const override { return false; }
    Error forEach(const QString&, const Params&, const std::function<bool(const RowCursor&)>&) override
    {
        return notOpen();
    }
    Error begin() override { return notOpen(); }
    Error commit() override { return notOpen(); }
    Error rollback() override { return notOpen(); }

protected:
    QStringList lastColumns() const override { return {}; }
    qint64 lastAffected() const override { return 0; }
    QString columnListStatement(const QString&) const override { return QString(); }
    // query() fails with NotOpen, so tableColumns reports NotOpen and never TableMissing.
    int columnNameIndex() const override { return 0; }

private:
    static Error notOpen() { return Error{ErrorKind::NotOpen, QStringLiteral("The connection is not open")}; }
};

} // namespace

namespace {
// Atomic because retryWhileBusy may run on several threads.
std::atomic<int> g_busyRetries{0};
}

Error retryWhileBusy(const std::function<Error()>& body, int attempts)
{
    Error e;
    for (int attempt = 1;; ++attempt) {
        e = body();
        // With attempts at 1 or less, body runs once. Only Busy is retried.
        if (!e.is(ErrorKind::Busy) || attempt >= attempts)
            return e;
        ++g_busyRetries;
        // The other side finishes meanwhile; a random pause keeps two that collided from colliding again.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt + QRandomGenerator::global()->bounded(30)));
    }
}

int busyRetries()
{
    return g_busyRetries.load();
}

ConnectionPtr notOpenConnection()
{
    return std::make_shared<NotOpenConnection>();
}

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    m_beginError = m_connection.begin();
    // Only a successful begin makes the destructor or commit() act.
    m_active = m_beginError.ok();
}

Transaction::~Transaction()
{
    if (m_active)
        m_connection.rollback();
}

Error Transaction::commit()
{
    // Returns the begin failure, or "No transaction" when begin worked and commit() already ran.
    if (!m_active)
        return m_beginError.ok() ? Error{ErrorKind::Other, QStringLiteral("No transaction")} : m_beginError;
    // Cleared first, so neither a second commit() nor the destructor acts again; a failed commit
    // is rolled back here.
    m_active = false;
    Error e = m_connection.commit();
    if (!e.ok())
        m_connection.rollback();
    return e;
}

} // namespace db
