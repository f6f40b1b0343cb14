#pragma once

#include "platform/workbook/ByteStream.h"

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

// Runs the work in a child process of its own with limits on its memory and time.
// The work writes its result into the sink; receive reads it in this process as it
// comes, straight into where it is kept, and returns false, with its reason, when
// it cannot take it.
// A child that crashes, runs out of memory or time, hands back more than the limit,
// less than receive reads or more than that, is stopped, and the call fails with
// the reason in error. The work gets a copy of this process's memory and must not
// touch anything shared with it (connections, windows, files being written).
bool runIsolated(const std::function<bool(ByteSink&)>& work, const std::function<bool(ByteSource&, QString&)>& receive,
                 const IsolationLimits& limits, QString& error);

// The same for a result of a few bytes, handed back whole.
bool runIsolated(const std::function<QByteArray()>& work, const IsolationLimits& limits, QByteArray& output,
                 QString& error);

} // namespace platform::workbook
