#include "platform/workbook/Isolated.h"

#include <QElapsedTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fcntl.h>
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

[[noreturn]] void child(const std::function<QByteArray()>& work, const IsolationLimits& limits, int fd)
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
    int code = 0;
    try {
        const QByteArray result = work();
        code = writeAll(fd, result.constData(), result.size()) ? 0 : 2;
    } catch (...) {
        code = 3;
    }
    ::close(fd);
    ::_exit(code);
}

} // namespace

bool runIsolated(const std::function<QByteArray()>& work, const IsolationLimits& limits, QByteArray& output,
                 QString& error)
{
    output.clear();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = QStringLiteral("No pipe for the child process");
        return false;
    }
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

    QElapsedTimer clock;
    clock.start();
    bool stopped = false;
    char buffer[1 << 16];
    for (;;) {
        const qint64 left = limits.wallMilliseconds - clock.elapsed();
        if (left <= 0) {
            error = QStringLiteral("The child process took too long");
            stopped = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue; // the clock decides
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (output.size() + n > limits.outputBytes) {
            error = QStringLiteral("The child process handed back too much");
            stopped = true;
            break;
        }
        output.append(buffer, n);
    }
    ::close(fds[0]);
    if (stopped)
        ::kill(pid, SIGKILL);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (stopped) {
        output.clear();
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = WIFSIGNALED(status) ? QStringLiteral("The child process ended on signal %1").arg(WTERMSIG(status))
                                    : QStringLiteral("The child process failed (%1)").arg(WEXITSTATUS(status));
        output.clear();
        return false;
    }
    return true;
}

} // namespace platform::workbook
