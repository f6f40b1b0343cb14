#pragma once

// The bare side of the server benchmarks: libmariadb's prepared statements with
// every value bound as text, as plainly as a program without our layer would.
// A statement that fails, or a value cut short by its buffer, fails the pair
// (pasangan::Gagal): a bare side that read less would be no floor.

#include "Pasangan.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <mysql.h>

namespace bare {

// A connection as the program's own: TCP to the given port, utf8mb4; nullptr (and why, on stderr) when refused.
inline MYSQL* connect(const db::ServerAddress& a)
{
    MYSQL* h = mysql_init(nullptr);
    unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(h, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_optionsv(h, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const QByteArray host = a.host.toUtf8(), user = a.user.toUtf8(), password = a.password.toUtf8(),
                     database = a.database.toUtf8();
    if (!mysql_real_connect(h, host.constData(), user.constData(), password.constData(),
                            database.isEmpty() ? nullptr : database.constData(), db::serverPort(a.port), nullptr, 0)) {
        std::fprintf(stderr, "bare server connection failed: %s\n", mysql_error(h));
        mysql_close(h);
        return nullptr;
    }
    return h;
}

inline void check(bool ok, MYSQL_STMT* stmt, const char* what)
{
    if (!ok)
        throw pasangan::Gagal(std::string("bare ") + what + " failed: " + mysql_stmt_error(stmt));
}

inline void check(bool ok, MYSQL* db, const char* what)
{
    if (!ok)
        throw pasangan::Gagal(std::string("bare ") + what + " failed: " + mysql_error(db));
}

inline MYSQL_STMT* prepare(MYSQL* db, const QString& sql)
{
    MYSQL_STMT* stmt = mysql_stmt_init(db);
    const QByteArray text = sql.toUtf8();
    check(mysql_stmt_prepare(stmt, text.constData(), static_cast<unsigned long>(text.size())) == 0, stmt, "prepare");
    return stmt;
}

// The rows of tables the session has stepped through one after another so far, as
// the server counts them (Handler_read_rnd_next): what a statement that finds
// nothing still did.
inline long long tableRowsRead(MYSQL* db)
{
    check(mysql_query(db, "SHOW SESSION STATUS LIKE 'Handler_read_rnd_next'") == 0, db, "status");
    MYSQL_RES* res = mysql_store_result(db);
    check(res != nullptr, db, "status");
    const MYSQL_ROW row = mysql_fetch_row(res);
    const long long rows = row && row[1] ? std::atoll(row[1]) : -1;
    mysql_free_result(res);
    check(rows >= 0, db, "status");
    return rows;
}

// Text values bound as a statement's parameters; the binds point into this object.
class TextParams
{
public:
    explicit TextParams(std::vector<QByteArray> values)
        : m_values(std::move(values)), m_lengths(m_values.size()), m_binds(m_values.size())
    {
        for (std::size_t i = 0; i < m_values.size(); ++i) {
            std::memset(&m_binds[i], 0, sizeof m_binds[i]);
            m_lengths[i] = static_cast<unsigned long>(m_values[i].size());
            m_binds[i].buffer_type = MYSQL_TYPE_STRING;
            m_binds[i].buffer = m_values[i].data();
            m_binds[i].buffer_length = m_lengths[i];
            m_binds[i].length = &m_lengths[i];
        }
    }
    void bind(MYSQL_STMT* stmt)
    {
        check(m_binds.empty() || mysql_stmt_bind_param(stmt, m_binds.data()) == 0, stmt, "bind");
    }

private:
    std::vector<QByteArray> m_values;
    std::vector<unsigned long> m_lengths;
    std::vector<MYSQL_BIND> m_binds;
};

// Binds, runs and checks a prepared statement.
inline void execute(MYSQL_STMT* stmt, TextParams& params)
{
    params.bind(stmt);
    check(mysql_stmt_execute(stmt) == 0, stmt, "execute");
}

// A row of result columns fetched into text buffers of a fixed width.
class TextColumns
{
public:
    TextColumns(unsigned columns, std::size_t width)
        : m_buffers(columns, std::vector<char>(width + 1)), m_lengths(columns), m_nulls(columns), m_binds(columns)
    {
        for (unsigned c = 0; c < columns; ++c) {
            std::memset(&m_binds[c], 0, sizeof m_binds[c]);
            m_binds[c].buffer_type = MYSQL_TYPE_STRING;
            m_binds[c].buffer = m_buffers[c].data();
            m_binds[c].buffer_length = static_cast<unsigned long>(width);
            m_binds[c].length = &m_lengths[c];
            m_binds[c].is_null = &m_nulls[c];
        }
    }
    void bind(MYSQL_STMT* stmt)
    {
        check(m_binds.empty() || mysql_stmt_bind_result(stmt, m_binds.data()) == 0, stmt, "bind");
    }
    unsigned count() const { return unsigned(m_binds.size()); }
    // The bytes of the row last fetched.
    std::size_t bytes() const
    {
        std::size_t n = 0;
        for (unsigned long l : m_lengths)
            n += l;
        return n;
    }
    unsigned long length(unsigned c) const { return m_nulls[c] ? 0 : m_lengths[c]; }
    // The value as a C string (a byte beyond the width holds its end); empty for NULL.
    const char* cString(unsigned c)
    {
        char* b = m_buffers[c].data();
        b[m_nulls[c] ? 0 : m_lengths[c]] = '\0';
        return b;
    }
    QString text(unsigned c) const
    {
        return m_nulls[c] ? QString() : QString::fromUtf8(m_buffers[c].data(), qsizetype(m_lengths[c]));
    }
    // A value of the row last fetched that did not fit its buffer: the row is not whole.
    void checkWhole() const
    {
        for (unsigned c = 0; c < count(); ++c) {
            if (!m_nulls[c] && m_lengths[c] > m_binds[c].buffer_length)
                throw pasangan::Gagal("a bare fetch cut a value of " + std::to_string(m_lengths[c]) +
                                      " bytes to its buffer of " + std::to_string(m_binds[c].buffer_length));
        }
    }

private:
    std::vector<std::vector<char>> m_buffers;
    std::vector<unsigned long> m_lengths;
    std::vector<my_bool> m_nulls;
    std::vector<MYSQL_BIND> m_binds;
};

// Fetches every row as it streams; a failed fetch or a value cut short fails the pair.
template <typename PerRow> void fetchAll(MYSQL_STMT* stmt, const TextColumns& row, PerRow perRow)
{
    for (;;) {
        const int rc = mysql_stmt_fetch(stmt);
        if (rc == MYSQL_NO_DATA)
            return;
        if (rc == MYSQL_DATA_TRUNCATED) {
            row.checkWhole();
            throw pasangan::Gagal("a bare fetch was cut short");
        }
        check(rc == 0, stmt, "fetch");
        row.checkWhole();
        perRow();
    }
}

} // namespace bare
