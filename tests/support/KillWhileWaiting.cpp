/*
 * Kills a connection once the test server shows it waiting on a row lock: the constructor starts a
 * thread that polls INNODB_TRX through an admin connection, killed() joins that thread for the
 * outcome, and the destructor sets m_stop, then joins.
 */
#include "support/KillWhileWaiting.h"

#include "support/RegisterDatabase.h"

#include <QThread>

namespace testing {

KillWhileWaiting::KillWhileWaiting(db::Connection& connection) : m_id(TestServer::connectionId(connection))
{
    db::ConnectionPtr admin = TestServer::admin();
    // Without an id or an admin connection no thread starts, so killed() returns false at once.
    if (m_id.isEmpty() || !admin)
        return;
    m_thread = std::thread([this, admin] {
        // 150 polls 200 ms apart make the 30 s limit.
        for (int i = 0; i < 150 && !m_stop; ++i) {
            const db::Result waiting =
                admin->query(QStringLiteral("SELECT count(*) FROM information_schema.INNODB_TRX "
                                            "WHERE trx_mysql_thread_id = ? AND trx_state = 'LOCK WAIT'"),
                             {db::Value(m_id)});
            if (waiting.ok() && !waiting.rows.empty() && waiting.rows.front().front().text() == QLatin1String("1")) {
                m_killed = admin->execute(QStringLiteral("KILL ") + m_id).ok();
                return;
            }
            // The server refreshes what it shows of the transactions only after a tenth of a second unread.
            QThread::msleep(200);
        }
    });
}

KillWhileWaiting::~KillWhileWaiting()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool KillWhileWaiting::killed()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_killed;
}

} // namespace testing
