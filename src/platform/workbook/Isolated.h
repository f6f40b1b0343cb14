#pragma once

#include "platform/workbook/ByteStream.h"

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/types.h>

namespace platform::workbook {

struct IsolationLimits
{
    qint64 memoryBytes = 1024LL * 1024 * 1024; // address space the child may add to what it starts with
    int cpuSeconds = 20;
    int wallMilliseconds = 30000;              // for each answer, counted from when it is awaited
    qint64 outputBytes = 1024LL * 1024 * 1024; // the most the child may hand back
};

// Work run in a child process of its own with limits on its memory and time,
// which may stay to answer requests: the work reads them from its requests and
// writes its answers into its results; the parent reads each answer as it comes,
// straight into where it is kept.
// A child that crashes, runs out of memory or time, hands back more than the
// limit, less than the parent reads or more than that, is stopped, and the call
// that saw it fails with the reason. The work gets a copy of this process's
// memory and must not touch anything shared with it (connections, windows, files
// being written). A child waiting for a request takes no time of its own and
// ends with this process; one still running when its process object ends is stopped.
class IsolatedProcess
{
public:
    using Work = std::function<bool(ByteSource& requests, ByteSink& results)>;
    // Reads one answer; false, with its reason in refused, when it cannot take it.
    using Receive = std::function<bool(ByteSource& results, QString& refused)>;

    IsolatedProcess() = default;
    ~IsolatedProcess();
    IsolatedProcess(const IsolatedProcess&) = delete;
    IsolatedProcess& operator=(const IsolatedProcess&) = delete;

    bool start(const Work& work, const IsolationLimits& limits, QString& error);
    bool running() const { return m_pid > 0; }
    // Whether this process takes what the child lends (see ByteSink).
    bool lends() const { return m_lends; }
    // A request the work reads; false when the child no longer takes any.
    bool request(const void* data, std::size_t size);
    // Whether the child's next answer has begun to come, or the child has gone.
    bool answered() const;
    // The child's next answer, read within the wall clock; on false the child is stopped.
    bool receive(const Receive& receive, QString& error);
    // After the last answer: nothing may follow it, and the child must end well.
    bool finish(QString& error);
    // Stops the child, when it is still running.
    void stop();

private:
    // Stops the child and tells why it failed, from how it ended, what the
    // reading of its results met, and what the receiver refused.
    void failed(const QString& sourceError, const QString& refused, QString& error);

    pid_t m_pid = -1;
    int m_requests = -1; // written here, read by the child
    int m_results = -1;  // written by the child, read here
    IsolationLimits m_limits;
    qint64 m_received = 0;
    bool m_lends = false; // whether this process can read the child's memory
};

// Tests turn lending off, to read as on a system that keeps one process from
// reading another's memory.
void setLendingAllowed(bool allowed);

// The same for work that answers once and ends.
bool runIsolated(const std::function<bool(ByteSink&)>& work, const std::function<bool(ByteSource&, QString&)>& receive,
                 const IsolationLimits& limits, QString& error);

// The same for a result of a few bytes, handed back whole.
bool runIsolated(const std::function<QByteArray()>& work, const IsolationLimits& limits, QByteArray& output,
                 QString& error);

} // namespace platform::workbook
