#pragma once

// The bare side of the server benchmarks: libmariadb's prepared statements with
// every value bound as text, as plainly as a program without our layer would.

#include <QByteArray>
#include <QString>

#include <cstring>
#include <vector>

#include <mysql.h>

namespace bare {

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
    bool bind(MYSQL_STMT* stmt) { return m_binds.empty() || mysql_stmt_bind_param(stmt, m_binds.data()) == 0; }

private:
    std::vector<QByteArray> m_values;
    std::vector<unsigned long> m_lengths;
    std::vector<MYSQL_BIND> m_binds;
};

// A row of result columns fetched into text buffers of a fixed width.
class TextColumns
{
public:
    TextColumns(unsigned columns, std::size_t width)
        : m_buffers(columns, std::vector<char>(width)), m_lengths(columns), m_nulls(columns), m_binds(columns)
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
    bool bind(MYSQL_STMT* stmt) { return m_binds.empty() || mysql_stmt_bind_result(stmt, m_binds.data()) == 0; }
    unsigned count() const { return unsigned(m_binds.size()); }
    // The bytes of the row last fetched.
    std::size_t bytes() const
    {
        std::size_t n = 0;
        for (unsigned long l : m_lengths)
            n += l;
        return n;
    }
    QString text(unsigned c) const
    {
        return m_nulls[c] ? QString() : QString::fromUtf8(m_buffers[c].data(), qsizetype(m_lengths[c]));
    }

private:
    std::vector<std::vector<char>> m_buffers;
    std::vector<unsigned long> m_lengths;
    std::vector<my_bool> m_nulls;
    std::vector<MYSQL_BIND> m_binds;
};

// Fetches every row as it streams; false when a fetch failed.
template <typename PerRow> bool fetchAll(MYSQL_STMT* stmt, PerRow perRow)
{
    for (;;) {
        const int rc = mysql_stmt_fetch(stmt);
        if (rc == MYSQL_NO_DATA)
            return true;
        if (rc != 0 && rc != MYSQL_DATA_TRUNCATED)
            return false;
        perRow();
    }
}

} // namespace bare
