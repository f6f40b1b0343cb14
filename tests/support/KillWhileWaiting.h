#pragma once

#include "platform/db/Database.h"

#include <QString>

#include <atomic>
#include <thread>

namespace testing {

// Ends a connection to the test server (KILL from a connection of its own) once
// it waits for a row lock that another connection holds, as a server restart or
// an administrator may while a save waits for another workstation. It watches
// from a thread of its own, since the waiting statement holds the caller's; it
// gives up after 30 s.
class KillWhileWaiting
{
public:
    // The connection's id is read here, on the caller's thread.
    explicit KillWhileWaiting(db::Connection& connection);
    ~KillWhileWaiting();
    KillWhileWaiting(const KillWhileWaiting&) = delete;
    KillWhileWaiting& operator=(const KillWhileWaiting&) = delete;

    // Waits for the watch to end; whether the connection was found waiting and killed.
    bool killed();

private:
    QString m_id;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_killed = false;
    std::thread m_thread;
};

} // namespace testing
