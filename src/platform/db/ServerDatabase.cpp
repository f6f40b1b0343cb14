#include "platform/db/ServerDatabase.h"

#include "platform/db/StatementCache.h"

#include <QHash>

#include <chrono>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>
#include <poll.h>

namespace db {

namespace {

constexpr int kCachedStatements = 64;

void closeStatement(MYSQL_STMT* statement)
{
    mysql_stmt_close(statement);
}
constexpr unsigned long kFirstBuffer = 1024; // a 250-character value in utf8mb4 fits; longer ones are fetched again

// The embedded engine's reading of a statement: "x" names a column, || joins
// texts, '\' is an ordinary character, and a value too long for its column fails.
const char kSessionMode[] =
    "SET SESSION sql_mode = "
    "'ANSI_QUOTES,PIPES_AS_CONCAT,NO_BACKSLASH_ESCAPES,STRICT_ALL_TABLES,NO_ENGINE_SUBSTITUTION'";
// A row another workstation is writing is waited for this long (seconds), well
// within the read limit, and then the statement fails as busy; a deadlock fails at once.
constexpr unsigned kLockWaitSeconds = 10;

constexpr unsigned kMySqlCheckViolated = 3819; // the same failed check as reported by MySQL servers

ErrorKind kindOf(unsigned code)
{
    switch (code) {
    case ER_NO_SUCH_TABLE:
        return ErrorKind::TableMissing;
    case ER_DUP_ENTRY:
    case ER_DUP_ENTRY_WITH_KEY_NAME:
    case ER_DUP_KEY:
        return ErrorKind::DuplicateKey;
    case ER_DATA_TOO_LONG:     // a key column: VARCHAR(250)
    case ER_CONSTRAINT_FAILED: // the other columns: the length check
    case kMySqlCheckViolated:
        return ErrorKind::ValueTooLong;
    // The ways a server tells that it has ended the connection: gone before the
    // statement was sent, lost during it (a kill, a restart, its idle limit),
    // killed by the statement itself, shutting down.
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case ER_CONNECTION_KILLED:
    case ER_SERVER_SHUTDOWN:
        return ErrorKind::NotOpen;
    case ER_LOCK_DEADLOCK:     // the server undid the whole transaction
    case ER_LOCK_WAIT_TIMEOUT: // the statement waited its limit for a lock another held
        return ErrorKind::Busy;
    default:
        return ErrorKind::Other;
    }
}

Error errorOf(MYSQL* handle)
{
    return Error{kindOf(mysql_errno(handle)), QString::fromUtf8(mysql_error(handle))};
}

Error errorOf(MYSQL_STMT* stmt)
{
    return Error{kindOf(mysql_stmt_errno(stmt)), QString::fromUtf8(mysql_stmt_error(stmt))};
}

// Where a connection goes and how it is set up, kept to open it again once the
// server has dropped it. Not the password: the client library keeps that with
// its connection, and the new one is opened from there.
struct Endpoint
{
    QByteArray host;
    QByteArray user;
    QByteArray database; // empty: no database
    unsigned port = 0;
    ServerTimeLimits limits;
};

// A new connection set up as every session of the register is; nullptr and the error when that failed.
MYSQL* connectServer(const Endpoint& to, const char* password, Error& error)
{
    MYSQL* handle = mysql_init(nullptr);
    if (!handle) {
        error = Error{ErrorKind::Other, QStringLiteral("Out of memory")};
        return nullptr;
    }
    // Always TCP, so the port given is the port used (the library would take "localhost" as its socket).
    unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(handle, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_optionsv(handle, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // A server that accepts and then never answers must not hold the program for good.
    unsigned connectLimit = to.limits.connect;
    unsigned readWriteLimit = to.limits.readWrite;
    mysql_optionsv(handle, MYSQL_OPT_CONNECT_TIMEOUT, &connectLimit);
    mysql_optionsv(handle, MYSQL_OPT_READ_TIMEOUT, &readWriteLimit);
    mysql_optionsv(handle, MYSQL_OPT_WRITE_TIMEOUT, &readWriteLimit);

    if (!mysql_real_connect(handle, to.host.constData(), to.user.constData(), password,
                            to.database.isEmpty() ? nullptr : to.database.constData(), to.port, nullptr, 0)) {
        error = errorOf(handle);
        mysql_close(handle);
        return nullptr;
    }
    // Both settings in one statement: one round trip on every connection.
    const QByteArray session = QByteArray(kSessionMode) + ", innodb_lock_wait_timeout = " +
                               QByteArray::number(qMin(kLockWaitSeconds, qMax(1u, to.limits.readWrite / 2)));
    if (mysql_real_query(handle, session.constData(), static_cast<unsigned long>(session.size())) != 0) {
        error = errorOf(handle);
        mysql_close(handle);
        return nullptr;
    }
    error = Error{};
    return handle;
}

// A statement that only reads: run again on a new connection, it does nothing twice.
bool onlyReads(const QString& sql)
{
    QStringView s = QStringView(sql).trimmed();
    while (s.startsWith(QLatin1Char('(')))
        s = s.mid(1).trimmed();
    return s.startsWith(u"SELECT", Qt::CaseInsensitive) || s.startsWith(u"SHOW", Qt::CaseInsensitive);
}

// Which result columns the server gives as numbers.
std::vector<bool> numericColumns(const MYSQL_FIELD* fields, unsigned count)
{
    std::vector<bool> numbers(count);
    for (unsigned i = 0; i < count; ++i)
        numbers[i] = IS_NUM(fields[i].type);
    return numbers;
}

// A row kept in memory: the rest of a result read ahead so that another statement could run.
class KeptCursor : public RowCursor
{
public:
    std::vector<std::optional<QString>> values;
    int columnCount() const override { return int(values.size()); }
    bool isNull(int column) const override { return !values[std::size_t(column)].has_value(); }
    QString text(int column) const override { return values[std::size_t(column)].value_or(QString()); }
    bool isNumber(int column) const override { return shape && shape->isNumber(column); }
    const RowCursor* shape = nullptr; // the result's own cursor, which knows its columns' kinds
};

// A row of the text protocol.
class TextCursor : public RowCursor
{
public:
    TextCursor(int count, std::vector<bool> numbers) : m_count(count), m_numbers(std::move(numbers)) {}
    void set(MYSQL_ROW row, const unsigned long* lengths)
    {
        m_row = row;
        m_lengths = lengths;
    }
    int columnCount() const override { return m_count; }
    bool isNull(int column) const override { return m_row[column] == nullptr; }
    bool isNumber(int column) const override { return m_numbers[std::size_t(column)]; }
    QString text(int column) const override
    {
        QByteArrayView bytes;
        utf8(column, bytes);
        return QString::fromUtf8(bytes); // a null view (NULL) gives a null string
    }
    bool utf8(int column, QByteArrayView& bytes) const override
    {
        bytes = m_row[column] ? QByteArrayView(m_row[column], qsizetype(m_lengths[column])) : QByteArrayView();
        return true;
    }

private:
    int m_count;
    std::vector<bool> m_numbers;
    MYSQL_ROW m_row = nullptr;
    const unsigned long* m_lengths = nullptr;
};

// A row of a prepared statement, every column fetched as text.
class BoundCursor : public RowCursor
{
public:
    BoundCursor(unsigned count, std::vector<bool> numbers)
        : m_binds(count), m_buffers(count, std::vector<char>(kFirstBuffer)), m_whole(count), m_lengths(count),
          m_nulls(count), m_errors(count), m_fetchedWhole(count), m_numbers(std::move(numbers))
    {
        for (unsigned i = 0; i < count; ++i) {
            MYSQL_BIND& b = m_binds[i];
            std::memset(&b, 0, sizeof b);
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = m_buffers[i].data();
            b.buffer_length = kFirstBuffer;
            b.length = &m_lengths[i];
            b.is_null = &m_nulls[i];
            b.error = &m_errors[i];
        }
    }

    MYSQL_BIND* binds() { return m_binds.data(); }

    // After a fetch: values longer than the first buffer are read again whole.
    bool fetchLongValues(MYSQL_STMT* stmt)
    {
        for (std::size_t i = 0; i < m_binds.size(); ++i) {
            m_fetchedWhole[i] = false;
            if (m_nulls[i] || m_lengths[i] <= m_binds[i].buffer_length)
                continue;
            m_whole[i].resize(m_lengths[i]);
            MYSQL_BIND b;
            std::memset(&b, 0, sizeof b);
            unsigned long length = 0;
            my_bool isNullValue = 0;
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = m_whole[i].data();
            b.buffer_length = m_lengths[i];
            b.length = &length;
            b.is_null = &isNullValue;
            if (mysql_stmt_fetch_column(stmt, &b, unsigned(i), 0) != 0)
                return false;
            m_whole[i].resize(length);
            m_fetchedWhole[i] = true;
        }
        return true;
    }

    int columnCount() const override { return int(m_binds.size()); }
    bool isNull(int column) const override { return m_nulls[std::size_t(column)] != 0; }
    bool isNumber(int column) const override { return m_numbers[std::size_t(column)]; }
    QString text(int column) const override
    {
        QByteArrayView bytes;
        utf8(column, bytes);
        return QString::fromUtf8(bytes); // a null view (NULL) gives a null string
    }
    bool utf8(int column, QByteArrayView& bytes) const override
    {
        const auto c = std::size_t(column);
        if (m_nulls[c])
            bytes = QByteArrayView();
        else if (m_fetchedWhole[c])
            bytes = QByteArrayView(m_whole[c].data(), qsizetype(m_whole[c].size()));
        else
            bytes = QByteArrayView(m_buffers[c].data(), qsizetype(m_lengths[c]));
        return true;
    }

private:
    std::vector<MYSQL_BIND> m_binds;
    std::vector<std::vector<char>> m_buffers;
    std::vector<std::vector<char>> m_whole;
    std::vector<unsigned long> m_lengths;
    std::vector<my_bool> m_nulls;
    std::vector<my_bool> m_errors;
    std::vector<bool> m_fetchedWhole;
    std::vector<bool> m_numbers;
};

class ServerConnection : public Connection
{
public:
    ServerConnection(MYSQL* handle, Endpoint endpoint) : m_db(handle), m_endpoint(std::move(endpoint)) {}
    ~ServerConnection() override
    {
        m_cache.reset();
        mysql_close(m_db);
    }

    Engine engine() const override { return Engine::Server; }
    bool isOpen() const override { return !m_lost; }
    void setWaiting(bool waiting) override { m_waiting = waiting; }

    Error forEach(const QString& sql, const Params& params, const std::function<bool(const RowCursor&)>& fn) override
    {
        return run(sql, params, fn, onlyReads(sql));
    }

    // Nothing is under way when a transaction starts: it may run again on a new connection.
    Error begin() override
    {
        const Error e = run(QStringLiteral("START TRANSACTION"), {}, {}, true);
        m_inTransaction = e.ok();
        return e;
    }
    Error commit() override
    {
        drainLive();
        const Error e = checked(mysql_commit(m_db) == 0);
        if (e.ok() || m_lost)
            m_inTransaction = false;
        return e;
    }
    Error rollback() override
    {
        drainLive();
        m_inTransaction = false;
        return checked(mysql_rollback(m_db) == 0);
    }

protected:
    QString columnListStatement(const QString& table) const override
    {
        // The server resolves the name as it does in every statement (its letter case included).
        // An empty result of the table itself names its columns; reading the server's
        // catalogue (SHOW COLUMNS) takes several times as long, and saves ask it every time.
        QString quoted = table;
        quoted.replace(QLatin1Char('`'), QLatin1String("``"));
        return QStringLiteral("SELECT * FROM `%1` LIMIT 0").arg(quoted);
    }
    int columnNameIndex() const override { return -1; }
    QStringList lastColumns() const override { return m_lastColumns; }
    qint64 lastAffected() const override { return m_lastAffected; }

private:
    Error checked(bool succeeded)
    {
        if (m_lost)
            return notOpen();
        if (succeeded)
            return Error{};
        return noteLoss(errorOf(m_db));
    }

    static Error notOpen() { return Error{ErrorKind::NotOpen, QStringLiteral("The connection is not open")}; }

    Error noteLoss(Error e)
    {
        if (e.is(ErrorKind::NotOpen))
            m_lost = true;
        return e;
    }

    // Rows are handed out as they arrive from the server, not gathered first: a
    // large result is never held twice. The wire carries one result at a time, so
    // a statement run while rows are being handed out (from the callback) first
    // reads the rest of that result into memory; the hand-out then goes on from there.
    struct Live
    {
        std::function<bool(RowCursor&)> next; // reads the next row from the wire into the cursor
        RowCursor* cursor = nullptr;
        std::deque<std::vector<std::optional<QString>>> kept;
        bool drained = false;
        Error error;
    };

    void drainLive()
    {
        Live* live = m_live;
        if (!live)
            return;
        m_live = nullptr;
        while (live->next(*live->cursor)) {
            std::vector<std::optional<QString>> row;
            row.reserve(std::size_t(live->cursor->columnCount()));
            for (int c = 0; c < live->cursor->columnCount(); ++c)
                row.push_back(live->cursor->isNull(c) ? std::nullopt : std::optional<QString>(live->cursor->text(c)));
            live->kept.push_back(std::move(row));
        }
        live->drained = true;
    }

    // Hands the rows to fn as they come; next() returns false at the end (or on an error it records).
    Error handOut(Live& live, const std::function<bool(const RowCursor&)>& fn, bool& stopped)
    {
        Live* outer = m_live;
        m_live = &live;
        KeptCursor kept;
        kept.shape = live.cursor;
        stopped = false;
        for (;;) {
            const RowCursor* row = nullptr;
            if (!live.drained) {
                if (!live.next(*live.cursor))
                    break;
                row = live.cursor;
            } else {
                if (live.kept.empty())
                    break;
                kept.values = std::move(live.kept.front());
                live.kept.pop_front();
                row = &kept;
            }
            if (fn && !fn(*row)) {
                stopped = true;
                break;
            }
        }
        if (m_live == &live)
            m_live = outer;
        return live.error;
    }

    // Whether the server has ended the connection while it was idle: a server
    // sends nothing unasked, so anything to read (its end, or an error before
    // it) means that it is gone. One look at the socket, no round trip.
    bool endedWhileIdle() const
    {
        pollfd socket{int(mysql_get_socket(m_db)), POLLIN, 0};
        return socket.fd >= 0 && ::poll(&socket, 1, 0) > 0;
    }

    // A new connection to the same server, set up as the first; the dropped one
    // is closed only then, so a failed attempt leaves it for the next statement to try again.
    Error reopen()
    {
        Error e;
        Endpoint to = m_endpoint;
        if (!m_waiting)
            to.limits.connect = 1;
        MYSQL* fresh = connectServer(to, m_db->passwd ? m_db->passwd : "", e);
        if (!fresh)
            return Error{ErrorKind::NotOpen, e.message};
        // The old connection's statements are closed before it.
        m_cache = std::make_unique<StatementCache<MYSQL_STMT, closeStatement>>(kCachedStatements);
        mysql_close(m_db);
        m_db = fresh;
        m_lost = false;
        return Error{};
    }

    // A connection the server dropped is opened again by the next statement, at
    // most once per statement. The work of a transaction is gone with its
    // connection: its other statements and its commit fail, never moved to another
    // connection. A statement that failed because the connection went runs once
    // more only when that repeats nothing: a read (or a begin) outside a
    // transaction that handed out no row and did not run out of time (a server
    // too slow for one read is too slow for two).
    Error run(const QString& sql, const Params& params, const std::function<bool(const RowCursor&)>& fn,
              bool mayRunAgain)
    {
        // A statement run while another hands out its rows shares that one's
        // connection, which is never replaced under it.
        const bool alone = m_running == 0;
        struct Running
        {
            int& count;
            ~Running() { --count; }
        } running{++m_running};

        bool reopened = false;
        if (alone && !m_inTransaction && !m_lost && endedWhileIdle())
            m_lost = true; // nothing of this statement was sent: it runs on a new connection
        if (m_lost) {
            if (!alone || m_inTransaction)
                return notOpen();
            const Error e = reopen();
            if (!e.ok())
                return e;
            reopened = true;
        }
        drainLive();
        bool handedOut = false;
        const std::function<bool(const RowCursor&)> noting = [&](const RowCursor& row) {
            handedOut = true;
            return !fn || fn(row);
        };
        const auto started = std::chrono::steady_clock::now();
        Error e = noteLoss(runOnce(sql, params, noting));
        if (e.is(ErrorKind::NotOpen) && mayRunAgain && alone && !reopened && !m_inTransaction && !handedOut &&
            !ranOutOfTime(started)) {
            const Error r = reopen();
            if (!r.ok())
                return r;
            e = noteLoss(runOnce(sql, params, fn));
        }
        return e;
    }

    bool ranOutOfTime(std::chrono::steady_clock::time_point started) const
    {
        const unsigned limit = m_endpoint.limits.readWrite;
        return limit > 0 && std::chrono::steady_clock::now() - started >= std::chrono::seconds(limit);
    }

    Error runOnce(const QString& sql, const Params& params, const std::function<bool(const RowCursor&)>& fn)
    {
        m_lastColumns.clear();
        m_lastAffected = 0;
        return params.empty() ? runText(sql, fn) : runPrepared(sql, params, fn);
    }

    // A statement without values goes as text: one round trip, and every kind of statement is accepted.
    Error runText(const QString& sql, const std::function<bool(const RowCursor&)>& fn)
    {
        const QByteArray text = sql.toUtf8();
        if (mysql_real_query(m_db, text.constData(), text.size()) != 0)
            return errorOf(m_db);
        MYSQL_RES* res = mysql_use_result(m_db);
        if (!res) {
            if (mysql_field_count(m_db) != 0)
                return errorOf(m_db);
            m_lastAffected = qint64(mysql_affected_rows(m_db));
            return Error{};
        }
        const unsigned count = mysql_num_fields(res);
        const MYSQL_FIELD* fields = mysql_fetch_fields(res);
        QStringList columns;
        for (unsigned i = 0; i < count; ++i)
            columns << QString::fromUtf8(fields[i].name, qsizetype(fields[i].name_length));
        m_lastColumns = columns;

        TextCursor cursor{int(count), numericColumns(fields, count)};
        Live live;
        live.cursor = &cursor;
        live.next = [this, res, &live](RowCursor& c) {
            MYSQL_ROW row = mysql_fetch_row(res);
            if (!row) {
                if (mysql_errno(m_db) != 0)
                    live.error = errorOf(m_db);
                return false;
            }
            static_cast<TextCursor&>(c).set(row, mysql_fetch_lengths(res));
            return true;
        };
        bool stopped = false;
        const Error e = handOut(live, fn, stopped);
        // Freeing an unbuffered result reads and drops the rows not taken.
        mysql_free_result(res);
        m_lastColumns = columns;
        return e;
    }

    Error runPrepared(const QString& sql, const Params& params, const std::function<bool(const RowCursor&)>& fn)
    {
        MYSQL_STMT* stmt = m_cache->acquire(sql);
        bool cached = stmt != nullptr;
        if (!stmt) {
            stmt = mysql_stmt_init(m_db);
            if (!stmt)
                return errorOf(m_db);
            const QByteArray text = sql.toUtf8();
            if (mysql_stmt_prepare(stmt, text.constData(), static_cast<unsigned long>(text.size())) != 0) {
                const Error e = errorOf(stmt);
                mysql_stmt_close(stmt);
                return e;
            }
            cached = m_cache->adopt(sql, stmt);
        }

        const Error error = execute(stmt, params, fn);
        mysql_stmt_free_result(stmt);
        if (cached)
            m_cache->release(sql);
        else
            mysql_stmt_close(stmt);
        return error;
    }

    Error execute(MYSQL_STMT* stmt, const Params& params, const std::function<bool(const RowCursor&)>& fn)
    {
        if (params.size() != mysql_stmt_param_count(stmt))
            return Error{ErrorKind::Other, QStringLiteral("Wrong number of parameters")};

        // Each value is bound as text; NULL stays NULL and the empty text stays a value.
        std::vector<MYSQL_BIND> binds(params.size());
        std::vector<QByteArray> data(params.size());
        std::vector<unsigned long> lengths(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            MYSQL_BIND& b = binds[i];
            std::memset(&b, 0, sizeof b);
            if (params[i].isNull()) {
                b.buffer_type = MYSQL_TYPE_NULL;
                continue;
            }
            data[i] = params[i].text().toUtf8();
            lengths[i] = static_cast<unsigned long>(data[i].size());
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = data[i].data();
            b.buffer_length = lengths[i];
            b.length = &lengths[i];
        }
        if (!binds.empty() && mysql_stmt_bind_param(stmt, binds.data()) != 0)
            return errorOf(stmt);
        if (mysql_stmt_execute(stmt) != 0)
            return errorOf(stmt);

        MYSQL_RES* meta = mysql_stmt_result_metadata(stmt);
        if (!meta) {
            if (mysql_stmt_field_count(stmt) != 0)
                return errorOf(stmt);
            m_lastAffected = qint64(mysql_stmt_affected_rows(stmt));
            return Error{};
        }
        const unsigned count = mysql_num_fields(meta);
        const MYSQL_FIELD* fields = mysql_fetch_fields(meta);
        QStringList columns;
        for (unsigned i = 0; i < count; ++i)
            columns << QString::fromUtf8(fields[i].name, qsizetype(fields[i].name_length));
        std::vector<bool> numbers = numericColumns(fields, count);
        mysql_free_result(meta);
        m_lastColumns = columns;

        BoundCursor cursor{count, std::move(numbers)};
        if (mysql_stmt_bind_result(stmt, cursor.binds()) != 0)
            return errorOf(stmt);
        Live live;
        live.cursor = &cursor;
        live.next = [this, stmt, &live](RowCursor& c) {
            const int rc = mysql_stmt_fetch(stmt);
            if (rc == MYSQL_NO_DATA)
                return false;
            if (rc != 0 && rc != MYSQL_DATA_TRUNCATED) {
                live.error = fetchError(stmt);
                return false;
            }
            if (!static_cast<BoundCursor&>(c).fetchLongValues(stmt)) {
                live.error = fetchError(stmt);
                return false;
            }
            return true;
        };
        bool stopped = false;
        const Error e = handOut(live, fn, stopped);
        if (stopped && !live.drained) {
            // The rows not taken are read off the wire before the next statement.
            while (mysql_stmt_fetch(stmt) == 0) {
            }
        }
        m_lastColumns = columns;
        return e;
    }

    // Why a row of a prepared statement could not be fetched. The client library
    // leaves a connection lost while the rows come (a kill, a restart) on the
    // connection's handle, not the statement's; with neither saying anything the
    // wire gave out all the same, and the connection is not to be trusted again.
    Error fetchError(MYSQL_STMT* stmt) const
    {
        if (mysql_stmt_errno(stmt) != 0)
            return errorOf(stmt);
        if (mysql_errno(m_db) != 0)
            return errorOf(m_db);
        return Error{ErrorKind::NotOpen, QStringLiteral("The connection broke while the rows were read")};
    }

    MYSQL* m_db;
    const Endpoint m_endpoint;
    bool m_lost = false;
    bool m_waiting = true;
    bool m_inTransaction = false;
    int m_running = 0; // statements under way: more than one while a callback runs another
    Live* m_live = nullptr;
    std::unique_ptr<StatementCache<MYSQL_STMT, closeStatement>> m_cache =
        std::make_unique<StatementCache<MYSQL_STMT, closeStatement>>(kCachedStatements);
    QStringList m_lastColumns;
    qint64 m_lastAffected = 0;
};

ServerTimeLimits g_timeLimits;

} // namespace

ServerTimeLimits serverTimeLimits()
{
    return g_timeLimits;
}

void setServerTimeLimits(const ServerTimeLimits& limits)
{
    g_timeLimits = limits;
}

unsigned serverPort(const QString& text)
{
    if (text.isEmpty())
        return 0;
    unsigned port = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        port = port * 10 + unsigned(c.unicode() - '0');
        if (port > 65535)
            return 0;
    }
    return port;
}

ConnectionPtr openServer(const ServerAddress& address, Error* error)
{
    auto fail = [&](Error e) -> ConnectionPtr {
        if (error)
            *error = e;
        return nullptr;
    };

    const unsigned port = serverPort(address.port);
    if (port == 0)
        return fail(Error{ErrorKind::Other, QStringLiteral("The port must be a whole number from 1 to 65535")});
    if (address.user.isEmpty())
        return fail(Error{ErrorKind::Other, QStringLiteral("No user name given")});

    Endpoint endpoint{address.host.toUtf8(), address.user.toUtf8(), address.database.toUtf8(), port, g_timeLimits};
    Error e;
    MYSQL* handle = connectServer(endpoint, address.password.toUtf8().constData(), e);
    if (!handle)
        return fail(e);
    if (error)
        *error = Error{};
    return std::make_shared<ServerConnection>(handle, std::move(endpoint));
}

} // namespace db
