#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace db {

// What went wrong, in the kinds callers react to. NotOpen: no connection, or
// the server ended it under the statement, or cannot be reached again. Busy:
// another connection held what this one needed for longer than the engine waits
// (a lock, a deadlock the server broke); nothing of the statement was written.
// TooCostly: a search the engine gave up, its pattern costing far more per row
// than reading the row does, or too long for the engine.
enum class ErrorKind { None, NotOpen, TableMissing, DuplicateKey, ValueTooLong, Busy, TooCostly, Other };

struct Error
{
    ErrorKind kind = ErrorKind::None;
    QString message;

    bool ok() const { return kind == ErrorKind::None; }
    bool is(ErrorKind k) const { return kind == k; }
};

// A stored value: text or NULL. The empty text is a value, not NULL.
class Value
{
public:
    Value() = default; // NULL
    Value(const QString& text) : m_text(text), m_null(false) {}
    Value(const char* utf8) : m_text(QString::fromUtf8(utf8)), m_null(false) {}

    bool isNull() const { return m_null; }
    const QString& text() const { return m_text; } // empty for NULL

    bool operator==(const Value& other) const = default;

private:
    QString m_text;
    bool m_null = true;
};

using Params = std::vector<Value>;
using Row = std::vector<Value>;

struct Result
{
    Error error;
    QStringList columns;
    std::vector<Row> rows;
    qint64 affected = 0;

    bool ok() const { return error.ok(); }
    int columnIndex(const QString& name) const; // matched without regard to case, -1 when absent
    // Value of a named column in a row; NULL when the row or column is absent.
    Value value(std::size_t row, const QString& column) const;
};

// Read access to the current row while a result is being streamed.
class RowCursor
{
public:
    virtual ~RowCursor() = default;
    virtual int columnCount() const = 0;
    virtual bool isNull(int column) const = 0;
    virtual QString text(int column) const = 0; // empty for NULL
    // Whether the engine gives the value as a number (a numeric column or value), not as text.
    virtual bool isNumber(int column) const
    {
        Q_UNUSED(column);
        return false;
    }
    Value value(int column) const { return isNull(column) ? Value() : Value(text(column)); }
    // The column's value in UTF-8 as the engine hands it over, with no string made
    // of it (empty for NULL): for lists that keep many texts in one buffer. False
    // when the cursor has no such bytes; text() gives the value then.
    virtual bool utf8(int column, QByteArrayView& bytes) const
    {
        Q_UNUSED(column);
        Q_UNUSED(bytes);
        return false;
    }
};

enum class Engine { None, Embedded, Server };

// One connection to the register database. Statements take their values only
// as parameters (placeholders "?"); names in the statement text come from the
// program's own constants.
class Connection
{
public:
    virtual ~Connection() = default;

    virtual Engine engine() const = 0;
    virtual bool isOpen() const = 0;

    // Runs one statement and collects its rows.
    Result query(const QString& sql, const Params& params = {});
    // Runs one statement and hands each row to the callback, which returns
    // false to stop early. For large reads: no row is kept.
    virtual Error forEach(const QString& sql, const Params& params,
                          const std::function<bool(const RowCursor&)>& fn) = 0;
    // As forEach, for a search whose pattern the user typed: the embedded engine
    // stops it (TooCostly) when its LIKE does far more work than the texts it is
    // given are long, counted in steps, never in time. The server does not tell
    // the work its LIKE does: it runs the search as any other read.
    virtual Error search(const QString& sql, const Params& params, const std::function<bool(const RowCursor&)>& fn)
    {
        return forEach(sql, params, fn);
    }

    Error execute(const QString& sql, const Params& params = {}) { return query(sql, params).error; }

    virtual Error begin() = 0;
    virtual Error commit() = 0;
    virtual Error rollback() = 0;

    // The columns of a table in their order; an empty list and TableMissing when it does not exist.
    QStringList tableColumns(const QString& table, Error* error = nullptr);

    // Whether statements wait for another connection: for a file it is writing
    // (embedded), or for a dropped server connection to be opened again within
    // the usual connect limit. Off, a statement that would wait fails at once as
    // Busy, and a server that does not take a new connection within a second
    // fails it as NotOpen. On by default; see WithoutWaiting.
    virtual void setWaiting(bool waiting) { Q_UNUSED(waiting); }

protected:
    // The column names and the number of rows changed by the statement run last.
    virtual QStringList lastColumns() const = 0;
    virtual qint64 lastAffected() const = 0;
    // The engine's statement listing a table's columns, and which of its result
    // columns holds the column name (-1: the statement's result columns are the
    // table's own, in their order).
    virtual QString columnListStatement(const QString& table) const = 0;
    virtual int columnNameIndex() const = 0;
};

using ConnectionPtr = std::shared_ptr<Connection>;

// Runs a whole transaction (begin to commit, inside body) again while the
// database answers Busy, up to `attempts` times with a short pause between;
// returns the last result. Busy after the last attempt is a failure for the
// caller to report, never a success.
Error retryWhileBusy(const std::function<Error()>& body, int attempts = 3);
// How many times retryWhileBusy ran a body again in this process.
int busyRetries();

// A connection that is not open: every statement fails with NotOpen.
ConnectionPtr notOpenConnection();

// Statements on the connection do not wait while it lives (Connection::setWaiting):
// for reads a window makes on its own, which must never hold it.
class WithoutWaiting
{
public:
    explicit WithoutWaiting(Connection& connection) : m_connection(connection) { m_connection.setWaiting(false); }
    ~WithoutWaiting() { m_connection.setWaiting(true); }
    WithoutWaiting(const WithoutWaiting&) = delete;
    WithoutWaiting& operator=(const WithoutWaiting&) = delete;

private:
    Connection& m_connection;
};

// Everything written inside it is kept only when commit() succeeds; otherwise
// the destructor rolls it back.
class Transaction
{
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    const Error& beginError() const { return m_beginError; }
    Error commit();

private:
    Connection& m_connection;
    Error m_beginError;
    bool m_active = false;
};

} // namespace db
