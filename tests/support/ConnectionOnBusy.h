#pragma once

#include "platform/db/Database.h"

#include <functional>
#include <utility>

namespace testing {

// What query() and tableColumns() ask of a connection, to be asked of another
// one: members of the base class reached through a class that does not override them.
struct ProtectedMembers : db::Connection
{
    static auto lastColumnsOf() { return &ProtectedMembers::lastColumns; }
    static auto lastAffectedOf() { return &ProtectedMembers::lastAffected; }
    static auto columnListStatementOf() { return &ProtectedMembers::columnListStatement; }
    static auto columnNameIndexOf() { return &ProtectedMembers::columnNameIndex; }
};

// Hands every call to another connection, and runs a step of the test each time
// that one answers Busy, before the answer goes back: a test frees the database
// there, so that exactly one attempt of a write meets it busy.
class ConnectionOnBusy : public db::Connection
{
public:
    ConnectionOnBusy(db::ConnectionPtr inner, std::function<void()> onBusy)
        : m_inner(std::move(inner)), m_onBusy(std::move(onBusy))
    {
    }

    db::Engine engine() const override { return m_inner->engine(); }
    bool isOpen() const override { return m_inner->isOpen(); }
    db::Error forEach(const QString& sql, const db::Params& params,
                      const std::function<bool(const db::RowCursor&)>& fn) override
    {
        return seen(m_inner->forEach(sql, params, fn));
    }
    db::Error search(const QString& sql, const db::Params& params,
                     const std::function<bool(const db::RowCursor&)>& fn) override
    {
        return seen(m_inner->search(sql, params, fn));
    }
    db::Error begin() override { return seen(m_inner->begin()); }
    db::Error commit() override { return seen(m_inner->commit()); }
    db::Error rollback() override { return seen(m_inner->rollback()); }

protected:
    QStringList lastColumns() const override { return (*m_inner.*ProtectedMembers::lastColumnsOf())(); }
    qint64 lastAffected() const override { return (*m_inner.*ProtectedMembers::lastAffectedOf())(); }
    QString columnListStatement(const QString& table) const override
    {
        return (*m_inner.*ProtectedMembers::columnListStatementOf())(table);
    }
    int columnNameIndex() const override { return (*m_inner.*ProtectedMembers::columnNameIndexOf())(); }

private:
    db::Error seen(db::Error error)
    {
        if (error.is(db::ErrorKind::Busy) && m_onBusy)
            m_onBusy();
        return error;
    }

    db::ConnectionPtr m_inner;
    std::function<void()> m_onBusy;
};

} // namespace testing
