#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace testing {

// A lock file held by another live process, a child forked for it: locked with
// flock, with an fcntl record lock, with a lock of its open file description, or
// with several (QLockFile takes flock and fcntl), and empty or holding the
// child's pid as QLockFile writes it. The child holds it until release() or the
// end of this object, or until the test process ends, and at most two minutes.
class HeldLock
{
public:
    enum Kind { Flock = 1, Fcntl = 2, Ofd = 4 };
    HeldLock(const QString& path, int kinds, bool withPid);
    ~HeldLock();
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    // The child made the file and holds every lock asked for.
    bool held() const { return m_held; }
    // Ends the child and reaps it: its locks go, the file stays.
    void release();

private:
    pid_t m_pid = -1;
    int m_stop = -1;
    bool m_held = false;
};

} // namespace testing
