/*
 * Holds locks on a file from a forked child, so the code under test meets them as another
 * process's. The constructor makes a ready pipe and a stop pipe, forks, and waits up to ten
 * seconds for the child's one-byte answer. The child takes each requested lock kind, may write a
 * pid line in QLockFile's layout, answers, then blocks reading stop. release() closes stop so the
 * child exits, and it reaps the child, killing it if it lingers.
 */
#include "support/HeldLock.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testing {

namespace {

// Only calls that are safe after a fork in a process with threads run in the child.
[[noreturn]] void holdInChild(const char* path, int kinds, bool withPid, int ready, int stop)
{
    ::alarm(120);
    const int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Each step runs only if every earlier one succeeded, so the answer '1' means every requested
    // lock was taken.
    bool ok = fd >= 0;
    if (ok && (kinds & HeldLock::Flock))
        ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    struct flock whole
    {
    };
    // The zero-initialised l_start and l_len make the lock cover the whole file, however long it
    // grows.
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (ok && (kinds & HeldLock::Fcntl))
        ok = ::fcntl(fd, F_SETLK, &whole) == 0;
    if (ok && (kinds & HeldLock::Ofd))
        ok = ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
    if (ok && withPid) {
        // "<pid>\n<application>\n<host>\n", as QLockFile writes it.
        char text[32];
        int n = 0;
        char digits[16];
        int d = 0;
        // Digits are collected lowest first and then reversed: pid 407 gives 7, 0, 4 and then the
        // text 407.
        for (pid_t p = ::getpid(); p > 0; p /= 10)
            digits[d++] = char('0' + p % 10);
        while (d > 0)
            text[n++] = digits[--d];
        for (const char c : {'\n', 'x', '\n', '\n'})
            text[n++] = c;
        ok = ::write(fd, text, std::size_t(n)) == n;
    }
    const char answer = ok ? '1' : '0';
    // When the answer cannot be written the child exits, and the parent's read then fails, so
    // m_held is not set.
    if (::write(ready, &answer, 1) != 1)
        ::_exit(1);
    // Until the test closes its end, or ends.
    char c;
    // The read returns once the parent closes its end; an interrupted read is retried. The alarm
    // set on entry still ends a child that is never released.
    while (::read(stop, &c, 1) < 0 && errno == EINTR) {
    }
    ::_exit(0);
}

} // namespace

HeldLock::HeldLock(const QString& path, int kinds, bool withPid)
{
    const QByteArray name = QFile::encodeName(path);
    int ready[2];
    int stop[2];
    // The pipes are close-on-exec, so a program exec'd by another forked process does not inherit
    // their ends.
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return;
    if (::pipe2(stop, O_CLOEXEC) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    // The child never returns from holdInChild. When fork fails, m_pid is negative, no answer is
    // awaited and the lock counts as not held.
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(ready[0]);
        ::close(stop[1]);
        holdInChild(name.constData(), kinds, withPid, ready[1], stop[0]);
    }
    ::close(ready[1]);
    ::close(stop[0]);
    m_stop = stop[1];
    if (m_pid > 0) {
        pollfd p{ready[0], POLLIN, 0};
        char answer = '0';
        // Only the answer '1' marks the lock held. No answer within ten seconds leaves it not
        // held.
        if (::poll(&p, 1, 10000) == 1 && ::read(ready[0], &answer, 1) == 1)
            m_held = answer == '1';
    }
    ::close(ready[0]);
}

HeldLock::~HeldLock()
{
    release();
}

// Both descriptors are reset as they are dealt with, so a second call, such as the destructor's
// after an explicit release, does nothing.
void HeldLock::release()
{
    if (m_stop >= 0) {
        ::close(m_stop);
        m_stop = -1;
    }
    if (m_pid <= 0)
        return;
    // The child ends once its pipe closes; one that does not is killed. Neither wait is without end.
    const auto reaped = [this](std::chrono::milliseconds within) {
        const auto end = std::chrono::steady_clock::now() + within;
        do {
            // The child is polled every 5 ms. ECHILD means it has already been reaped.
            const pid_t r = ::waitpid(m_pid, nullptr, WNOHANG);
            if (r == m_pid || (r < 0 && errno == ECHILD))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    };
    // The child gets five seconds to exit on its own, then SIGKILL and up to five more seconds.
    if (!reaped(std::chrono::seconds(5))) {
        ::kill(m_pid, SIGKILL);
        reaped(std::chrono::seconds(5));
    }
    m_pid = -1;
    m_held = false;
}

} // namespace testing
