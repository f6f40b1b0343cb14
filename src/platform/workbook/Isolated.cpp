#include "platform/workbook/Isolated.h"

#include <QElapsedTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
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

bool readAll(int fd, char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Whether this process may read the child's memory: a byte of its own, which
// lies at the same place in the child, a copy of it. Systems that keep processes
// from reading one another's memory refuse.
char g_probe = 1;
bool g_lendingAllowed = true;

bool canReadFrom(pid_t pid)
{
    char got = 0;
    iovec local{&got, 1};
    iovec remote{&g_probe, 1};
    return ::process_vm_readv(pid, &local, 1, &remote, 1, 0) == 1 && got == g_probe;
}

// The child's side: requests come over one socket, which first says whether the
// parent can take blocks lent, and gives each back over it; results go into the pipe.
class ChildChannel : public ByteSink, public ByteSource
{
public:
    ChildChannel(int requests, int results) : m_requests(requests), m_results(results) {}

    // Each request waits, without a clock, until the parent asks or goes.
    bool read(void* data, std::size_t size) override
    {
        return told() && readAll(m_requests, static_cast<char*>(data), size);
    }
    bool write(const void* data, std::size_t size) override
    {
        return writeAll(m_results, static_cast<const char*>(data), qint64(size));
    }
    bool lends() const override { return const_cast<ChildChannel*>(this)->told() && m_lends; }
    void lent() override { ++m_held; }
    std::size_t held() override
    {
        char back[64];
        while (m_held > 0 && told()) {
            const ssize_t n = ::recv(m_requests, back, std::min(m_held, sizeof back), MSG_DONTWAIT);
            if (n <= 0)
                break;
            m_held -= std::size_t(n);
        }
        return m_held;
    }
    bool waitForLent(std::size_t atMost) override
    {
        while (m_held > atMost) {
            char back = 0;
            if (!told() || !readAll(m_requests, &back, 1))
                return false;
            --m_held;
        }
        return true;
    }

private:
    bool told()
    {
        if (m_told)
            return true;
        char lend = 0;
        if (!readAll(m_requests, &lend, 1))
            return false;
        m_told = true;
        m_lends = lend == 1;
        return true;
    }

    int m_requests;
    int m_results;
    bool m_told = false;
    bool m_lends = false;
    std::size_t m_held = 0; // blocks lent and not given back
};

// What the child writes, read within the wall clock and the limit on all it hands back.
class PipeSource : public ByteSource
{
public:
    PipeSource(int fd, const IsolationLimits& limits, qint64& total, pid_t lender = -1, int giveBack = -1)
        : m_fd(fd), m_limits(limits), m_total(total), m_lender(lender), m_giveBack(giveBack)
    {
        m_clock.start();
    }

    bool read(void* data, std::size_t size) override
    {
        if (!count(size))
            return false;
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

    bool take(void* data, std::size_t size, std::uint64_t at) override
    {
        if (m_lender <= 0)
            return fail("The child process lent what it may not");
        if (!count(size))
            return false;
        if (left() <= 0)
            return fail("The child process took too long");
        // The block must be in the child whole; a large one may come in parts.
        auto* out = static_cast<char*>(data);
        while (size > 0) {
            iovec local{out, size};
            iovec remote{reinterpret_cast<void*>(static_cast<std::uintptr_t>(at)), size};
            const ssize_t n = ::process_vm_readv(m_lender, &local, 1, &remote, 1, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return fail("The child process lent what it does not hold");
            out += n;
            at += std::uint64_t(n);
            size -= std::size_t(n);
        }
        const char back = 1;
        return ::send(m_giveBack, &back, 1, MSG_NOSIGNAL) == 1 || fail("The child process lent what it does not hold");
    }

    // Nothing follows the result but the end of the pipe.
    bool atEnd()
    {
        char extra;
        const qint64 n = next(&extra, 1);
        return n == 0 || (n > 0 && fail("The child process handed back more than its result"));
    }

    qint64 left() const { return m_limits.wallMilliseconds - m_clock.elapsed(); }
    const QString& error() const { return m_error; }

private:
    bool count(std::size_t size)
    {
        if (qint64(size) > m_limits.outputBytes - m_total)
            return fail("The child process handed back too much");
        m_total += qint64(size);
        return true;
    }

    // Some bytes, 0 at the end of the pipe, -1 on a failure or when the time is up.
    qint64 next(char* out, std::size_t size)
    {
        for (;;) {
            if (left() <= 0) {
                fail("The child process took too long");
                return -1;
            }
            pollfd p{m_fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, int(left()));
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
    qint64& m_total;
    pid_t m_lender;
    int m_giveBack;
    QElapsedTimer m_clock;
    QString m_error;
};

// The child starts with the address space the parent held when it forked.
[[noreturn]] void child(const IsolatedProcess::Work& work, const IsolationLimits& limits, pid_t parent,
                        qint64 addressSpace, int requests, int results)
{
    // Only the work runs here: no exit handlers, no flushing of buffers the parent
    // owns, no crash handler of the program's.
    for (int s : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGTERM, SIGINT})
        std::signal(s, SIG_DFL);
    // A child waiting for a request does not outlive the program that would make it.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
        ::_exit(4);
    if (addressSpace > 0 && limits.memoryBytes > 0)
        setLimit(RLIMIT_AS, rlim_t(addressSpace + limits.memoryBytes));
    setLimit(RLIMIT_CPU, rlim_t(limits.cpuSeconds));
    setLimit(RLIMIT_CORE, 0);
    setLimit(RLIMIT_FSIZE, 0);
    // Large blocks are mapped of their own: pages new to this process, where free
    // room in the heap it shares with the parent would be copied as it is written,
    // and a block that grows is moved by the system rather than copied.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    int code = 0;
    try {
        ChildChannel channel(requests, results);
        code = work(channel, channel) ? 0 : 2;
    } catch (...) {
        code = 3;
    }
    ::close(results);
    ::_exit(code);
}

} // namespace

IsolatedProcess::~IsolatedProcess()
{
    stop();
}

bool IsolatedProcess::start(const Work& work, const IsolationLimits& limits, QString& error)
{
    stop();
    m_limits = limits;
    m_received = 0;
    int requests[2];
    int results[2];
    // Requests go over a socket, which a write to a child that has gone fails
    // rather than ending this process.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, requests) != 0) {
        error = QStringLiteral("No pipe for the child process");
        return false;
    }
    if (::pipe2(results, O_CLOEXEC) != 0) {
        ::close(requests[0]);
        ::close(requests[1]);
        error = QStringLiteral("No pipe for the child process");
        return false;
    }
    // A sheet's cells come over in fewer, larger steps; the system's default stands where it refuses.
    ::fcntl(results[0], F_SETPIPE_SZ, 1 << 20);
    // Memory this process has freed goes back to the system first: the child
    // would share what it keeps, and each page of it this process wrote to after
    // would be copied, which costs more than the pages are worth kept.
    ::malloc_trim(0);
    const pid_t parent = ::getpid();
    const qint64 held = addressSpace();
    const pid_t pid = ::fork();
    if (pid < 0) {
        for (int fd : {requests[0], requests[1], results[0], results[1]})
            ::close(fd);
        error = QStringLiteral("No child process could be started");
        return false;
    }
    if (pid == 0) {
        ::close(requests[1]);
        ::close(results[0]);
        child(work, limits, parent, held, requests[0], results[1]);
    }
    ::close(requests[0]);
    ::close(results[1]);
    m_pid = pid;
    m_requests = requests[1];
    m_results = results[0];
    // The child learns first whether it may lend its blocks.
    m_lends = g_lendingAllowed && canReadFrom(pid);
    const char lend = m_lends ? 1 : 0;
    if (::send(m_requests, &lend, 1, MSG_NOSIGNAL) != 1)
        m_lends = false; // a child gone already shows when it is heard
    return true;
}

bool IsolatedProcess::request(const void* data, std::size_t size)
{
    return m_pid > 0 && ::send(m_requests, data, size, MSG_NOSIGNAL) == ssize_t(size);
}

bool IsolatedProcess::answered() const
{
    pollfd p{m_results, POLLIN, 0};
    return m_pid <= 0 || ::poll(&p, 1, 0) != 0;
}

bool IsolatedProcess::receive(const Receive& receive, QString& error)
{
    if (m_pid <= 0) {
        error = QStringLiteral("No child process is running");
        return false;
    }
    PipeSource source(m_results, m_limits, m_received, m_lends ? m_pid : -1, m_requests);
    QString refused;
    bool received = false;
    try {
        received = receive(source, refused);
    } catch (...) {
        received = false; // no room for what the child claims
    }
    if (!received)
        failed(source.error(), refused, error);
    return received;
}

bool IsolatedProcess::finish(QString& error)
{
    if (m_pid <= 0) {
        error = QStringLiteral("No child process is running");
        return false;
    }
    PipeSource source(m_results, m_limits, m_received);
    if (!source.atEnd()) {
        failed(source.error(), QString(), error);
        return false;
    }
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    stop();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = WIFSIGNALED(status) ? QStringLiteral("The child process ended on signal %1").arg(WTERMSIG(status))
                                    : QStringLiteral("The child process failed (%1)").arg(WEXITSTATUS(status));
        return false;
    }
    return true;
}

void IsolatedProcess::failed(const QString& sourceError, const QString& refused, QString& error)
{
    // A child not heard out to its end is stopped: it may be waiting to write more.
    ::kill(m_pid, SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    stop();
    // What ended the child tells more than what its result lacked.
    if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
        error = QStringLiteral("The child process ended on signal %1").arg(WTERMSIG(status));
    else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        error = QStringLiteral("The child process failed (%1)").arg(WEXITSTATUS(status));
    else if (!sourceError.isEmpty())
        error = sourceError;
    else
        error = refused.isEmpty() ? QStringLiteral("The child process handed back something unreadable") : refused;
}

void IsolatedProcess::stop()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
    for (int* fd : {&m_requests, &m_results}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void setLendingAllowed(bool allowed)
{
    g_lendingAllowed = allowed;
}

bool runIsolated(const std::function<bool(ByteSink&)>& work, const std::function<bool(ByteSource&, QString&)>& receive,
                 const IsolationLimits& limits, QString& error)
{
    IsolatedProcess process;
    return process.start([&work](ByteSource&, ByteSink& results) { return work(results); }, limits, error) &&
           process.receive(receive, error) && process.finish(error);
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
