#include "platform/workbook/Isolated.h"

#include <QElapsedTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::workbook {

namespace {

// The address space this process holds now, in bytes; 0 when it cannot be told.
qint64 addressSpace()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    unsigned long long pages = 0;
    const int n = std::fscanf(f, "%llu", &pages);
    std::fclose(f);
    return n == 1 ? qint64(pages) * qint64(sysconf(_SC_PAGESIZE)) : 0;
}

void setLimit(int resource, rlim_t value)
{
    struct rlimit limit;
    if (getrlimit(resource, &limit) != 0)
        return;
    if (limit.rlim_max != RLIM_INFINITY && value > limit.rlim_max)
        value = limit.rlim_max;
    limit.rlim_cur = value;
    setrlimit(resource, &limit);
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(std::min<qint64>(size, 1 << 20)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

class FdSink : public ByteSink
{
public:
    explicit FdSink(int fd) : m_fd(fd) {}
    bool write(const void* data, std::size_t size) override
    {
        return writeAll(m_fd, static_cast<const char*>(data), qint64(size));
    }

private:
    int m_fd;
};

// What the child writes, read within the wall clock and the limit on its size.
class PipeSource : public ByteSource
{
public:
    PipeSource(int fd, const IsolationLimits& limits) : m_fd(fd), m_limits(limits) { m_clock.start(); }

    bool read(void* data, std::size_t size) override
    {
        if (qint64(size) > m_limits.outputBytes - m_total)
            return fail("The child process handed back too much");
        m_total += qint64(size);
        auto* out = static_cast<char*>(data);
        while (size > 0) {
            const qint64 n = next(out, size);
            if (n <= 0)
                return n < 0 ? false : fail("The child process handed back too little");
            out += n;
            size -= std::size_t(n);
        }
        return true;
    }

    // Nothing follows the result but the end of the pipe.
    bool atEnd()
    {
        char extra;
        const qint64 n = next(&extra, 1);
        return n == 0 || (n > 0 && fail("The child process handed back more than its result"));
    }

    const QString& error() const { return m_error; }

private:
    // Some bytes, 0 at the end of the pipe, -1 on a failure or when the time is up.
    qint64 next(char* out, std::size_t size)
    {
        for (;;) {
            const qint64 left = m_limits.wallMilliseconds - m_clock.elapsed();
            if (left <= 0) {
                fail("The child process took too long");
                return -1;
            }
            pollfd p{m_fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, int(left));
            if (ready <= 0)
                continue; // interrupted, or the clock decides
            const ssize_t n = ::read(m_fd, out, std::min<std::size_t>(size, 1 << 20));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                fail("The child process's result cannot be read");
                return -1;
            }
            return n;
        }
    }

    bool fail(const char* why)
    {
        if (m_error.isEmpty())
            m_error = QString::fromUtf8(why);
        return false;
    }

    int m_fd;
    const IsolationLimits& m_limits;
    QElapsedTimer m_clock;
    qint64 m_total = 0;
    QString m_error;
};

[[noreturn]] void child(const std::function<bool(ByteSink&)>& work, const IsolationLimits& limits, int fd)
{
    // Only the work runs here: no exit handlers, no flushing of buffers the parent
    // owns, no crash handler of the program's.
    for (int s : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGTERM, SIGINT})
        std::signal(s, SIG_DFL);
    const qint64 now = addressSpace();
    if (now > 0 && limits.memoryBytes > 0)
        setLimit(RLIMIT_AS, rlim_t(now + limits.memoryBytes));
    setLimit(RLIMIT_CPU, rlim_t(limits.cpuSeconds));
    setLimit(RLIMIT_CORE, 0);
    setLimit(RLIMIT_FSIZE, 0);
    // Large blocks are mapped of their own: pages new to this process, where free
    // room in the heap it shares with the parent would be copied as it is written,
    // and a block that grows is moved by the system rather than copied.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    int code = 0;
    try {
        FdSink sink(fd);
        code = work(sink) ? 0 : 2;
    } catch (...) {
        code = 3;
    }
    ::close(fd);
    ::_exit(code);
}

} // namespace

bool runIsolated(const std::function<bool(ByteSink&)>& work, const std::function<bool(ByteSource&, QString&)>& receive,
                 const IsolationLimits& limits, QString& error)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = QStringLiteral("No pipe for the child process");
        return false;
    }
    // A sheet's cells come over in fewer, larger steps; the system's default stands where it refuses.
    ::fcntl(fds[0], F_SETPIPE_SZ, 1 << 20);
    // Memory this process has freed goes back to the system first: the child
    // would share what it keeps, and each page of it this process wrote to after
    // would be copied, which costs more than the pages are worth kept.
    ::malloc_trim(0);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        error = QStringLiteral("No child process could be started");
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        child(work, limits, fds[1]);
    }
    ::close(fds[1]);

    PipeSource source(fds[0], limits);
    QString refused;
    bool received = false;
    try {
        received = receive(source, refused) && source.atEnd();
    } catch (...) {
        received = false; // no room for what the child claims
    }
    // A child not heard out to its end is stopped: it may be waiting to write more.
    if (!received)
        ::kill(pid, SIGKILL);
    ::close(fds[0]);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (received && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
        received = false;
        error = WIFSIGNALED(status) ? QStringLiteral("The child process ended on signal %1").arg(WTERMSIG(status))
                                    : QStringLiteral("The child process failed (%1)").arg(WEXITSTATUS(status));
    } else if (!received) {
        // What ended the child tells more than what its result lacked.
        if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
            error = QStringLiteral("The child process ended on signal %1").arg(WTERMSIG(status));
        else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            error = QStringLiteral("The child process failed (%1)").arg(WEXITSTATUS(status));
        else if (!source.error().isEmpty())
            error = source.error();
        else
            error = refused.isEmpty() ? QStringLiteral("The child process handed back something unreadable") : refused;
    }
    return received;
}

bool runIsolated(const std::function<QByteArray()>& work, const IsolationLimits& limits, QByteArray& output,
                 QString& error)
{
    output.clear();
    const bool ran = runIsolated(
        [&work](ByteSink& sink) {
            const QByteArray result = work();
            const quint64 size = quint64(result.size());
            return sink.write(&size, sizeof size) && sink.write(result.constData(), std::size_t(result.size()));
        },
        [&output, &limits](ByteSource& source, QString& refused) {
            quint64 size = 0;
            if (!source.read(&size, sizeof size))
                return false;
            if (size > quint64(limits.outputBytes)) {
                refused = QStringLiteral("The child process handed back too much");
                return false;
            }
            output.resize(qsizetype(size));
            return source.read(output.data(), std::size_t(size));
        },
        limits, error);
    if (!ran)
        output.clear();
    return ran;
}

} // namespace platform::workbook
