#pragma once

#include <QHash>
#include <QString>

namespace db {

// Prepared statements of one connection, kept by their text. When it is full,
// a new statement takes the place of the one least recently used that is not
// running, so a connection that once ran many statements (the schema pass, say)
// still keeps the ones it uses now. A statement in use is never handed out twice.
template <typename Statement, void (*Finalize)(Statement*)> class StatementCache
{
public:
    explicit StatementCache(int capacity) : m_capacity(capacity) {}
    ~StatementCache()
    {
        for (const Entry& e : std::as_const(m_entries))
            Finalize(e.statement);
    }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The kept statement for the text, marked in use; nullptr when there is
    // none or it is running already.
    Statement* acquire(const QString& sql)
    {
        auto it = m_entries.find(sql);
        if (it == m_entries.end() || it->inUse)
            return nullptr;
        it->inUse = true;
        it->lastUse = ++m_clock;
        return it->statement;
    }

    // The kept statement for the text, running or not; nullptr when there is none.
    Statement* find(const QString& sql) const
    {
        const auto it = m_entries.constFind(sql);
        return it == m_entries.cend() ? nullptr : it->statement;
    }

    // Offers a newly prepared statement, in use. False when it is not kept:
    // the caller then finalizes it after use.
    bool adopt(const QString& sql, Statement* statement)
    {
        if (m_entries.contains(sql))
            return false;
        if (m_entries.size() >= m_capacity) {
            auto oldest = m_entries.end();
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
                if (!it->inUse && (oldest == m_entries.end() || it->lastUse < oldest->lastUse))
                    oldest = it;
            }
            if (oldest == m_entries.end())
                return false;
            Finalize(oldest->statement);
            m_entries.erase(oldest);
        }
        m_entries.insert(sql, Entry{statement, ++m_clock, true});
        return true;
    }

    // A kept statement has finished running.
    void release(const QString& sql)
    {
        if (auto it = m_entries.find(sql); it != m_entries.end())
            it->inUse = false;
    }

    int size() const { return int(m_entries.size()); }

private:
    struct Entry
    {
        Statement* statement;
        quint64 lastUse;
        bool inUse;
    };
    QHash<QString, Entry> m_entries;
    int m_capacity;
    quint64 m_clock = 0;
};

} // namespace db
