#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform::workbook {

struct IsolationLimits
{
    qint64 memoryBytes = 1024LL * 1024 * 1024; // address space the child may add to what it starts with
    int cpuSeconds = 20;
    int wallMilliseconds = 30000;
    qint64 outputBytes = 1024LL * 1024 * 1024; // the most the child may hand back
};

// Runs the work in a child process of its own with limits on its memory and time,
// and hands back the bytes it returned. A child that crashes, runs out of memory
// or time, or returns more than the limit is stopped, and the call fails with
// the reason in error. The work gets a copy of this process's memory and must not
// touch anything shared with it (connections, windows, files being written).
bool runIsolated(const std::function<QByteArray()>& work, const IsolationLimits& limits, QByteArray& output,
                 QString& error);

} // namespace platform::workbook
