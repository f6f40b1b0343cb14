#include "platform/workbook/Isolated.h"

#include "platform/workbook/Sandbox.h"
#include "platform/workbook/Spawner.h"

#include <QElapsedTimer>
#include <QHashSeed>
#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::workbook {

namespace {

// What goes over the socket. The child announces a slot it filled; the parent
// gives a slot back, or asks, each a message of its own.
struct Announcement
{
    std::uint32_t slot = 0;
    std::uint32_t bytes = 0;
};
constexpr unsigned char kGiveBack = 'B';
constexpr unsigned char kAsk = 'R';
constexpr std::size_t kMaxRequest = 64;
// A child that was killed ends at once; this only keeps a stuck system from holding the caller.
constexpr int kReapMilliseconds = 2000;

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

// The child as a descriptor, to wait for its end with a clock and to signal it
// whoever has reaped it; called directly, where the C library's declarations are not C++'s.
int pidfdOpen(pid_t pid)
{
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

bool pidfdKill(int pidfd)
{
    return ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0) == 0;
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

// An answer as the parent reads it: slot after slot, each announcement checked,
// its bytes copied out before anything looks at them, the slot given back once
// it is read out, every wait within the wall clock of the call, and no more in
// all than one answer may hold.
class AnswerSource : public ByteSource
{
public:
    AnswerSource(int socket, const unsigned char* shared, std::size_t slotBytes, const IsolationLimits& limits)
        : m_socket(socket), m_slots(shared), m_slotBytes(slotBytes), m_limits(limits)
    {
        m_clock.start();
    }

    bool read(void* data, std::size_t size) override
    {
        auto* out = static_cast<unsigned char*>(data);
        while (size > 0) {
            if (m_left == 0 && !next())
                return false;
            const std::size_t n = std::min(size, m_left);
            std::memcpy(out, m_slots + std::size_t(m_slot) * m_slotBytes + m_at, n);
            out += n;
            size -= n;
            m_at += n;
            m_left -= n;
            if (m_left == 0 && !giveBack())
                return false;
        }
        return true;
    }

    // The answer ended where its last slot did.
    bool atEnd() { return m_left == 0 || fail("The child process handed back more than its result"); }
    qint64 left() const { return m_limits.wallMilliseconds - m_clock.elapsed(); }
    const QString& error() const { return m_error; }

private:
    bool next()
    {
        Announcement a;
        for (;;) {
            if (left() <= 0)
                return fail("The child process took too long");
            pollfd p{m_socket, POLLIN, 0};
            if (::poll(&p, 1, int(left())) <= 0)
                continue; // interrupted, or the clock decides
            const ssize_t n = ::recv(m_socket, &a, sizeof a, MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n == 0)
                return fail("The child process handed back too little");
            if (n != ssize_t(sizeof a) || a.slot >= kSlots || a.bytes == 0 || a.bytes > m_slotBytes)
                return fail("The child process announced what it may not");
            break;
        }
        if (qint64(a.bytes) > m_limits.outputBytes - m_total)
            return fail("The child process handed back too much");
        m_total += a.bytes;
        m_slot = a.slot;
        m_at = 0;
        m_left = a.bytes;
        return true;
    }

    // An honest child holds no more than its slots, so a socket too full to take
    // one back means one that does not read them. One that has ended with its
    // answer takes nothing back; what is read after shows it has gone.
    bool giveBack()
    {
        const unsigned char message[2] = {kGiveBack, static_cast<unsigned char>(m_slot)};
        return ::send(m_socket, message, sizeof message, MSG_DONTWAIT | MSG_NOSIGNAL) == ssize_t(sizeof message) ||
               errno != EAGAIN || fail("The child process does not take its slots back");
    }

    bool fail(const char* why)
    {
        if (m_error.isEmpty())
            m_error = QString::fromUtf8(why);
        return false;
    }

    int m_socket;
    const unsigned char* m_slots;
    std::size_t m_slotBytes;
    const IsolationLimits& m_limits;
    QElapsedTimer m_clock;
    QString m_error;
    qint64 m_total = 0;
    std::uint32_t m_slot = 0;
    std::size_t m_at = 0;
    std::size_t m_left = 0;
};

} // namespace

void readyChild(pid_t parent, const IsolationLimits& limits)
{
    // Only the work runs here: no exit handlers, no flushing of buffers the parent
    // owns, no crash handler of the program's.
    for (int s : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGTERM, SIGINT, SIGSYS})
        std::signal(s, SIG_DFL);
    // A child waiting for a request does not outlive the program that would make it.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
        ::_exit(4);
    // The child starts with the address space its parent held when it forked.
    const qint64 held = addressSpace();
    if (held > 0 && limits.memoryBytes > 0)
        setLimit(RLIMIT_AS, rlim_t(held + limits.memoryBytes));
    setLimit(RLIMIT_CPU, rlim_t(limits.cpuSeconds));
    setLimit(RLIMIT_CORE, 0);
    setLimit(RLIMIT_FSIZE, 0);
    // What the child frees stays for the next sheet it reads, whose work takes
    // the same blocks. Its heap is the parent's, and each page of it the child
    // writes is copied first: it takes no more of it ahead of its work than the
    // work itself writes. Nor does it give back the free memory of that heap:
    // that takes a call for every free piece, a quarter of a second a workbook
    // where this process has freed memory in many pieces.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // What the filter would refuse, done before it: Qt's messages have nowhere to
    // go, and its hashes take their seed from the system once.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QHashSeed::globalSeed();
}

void runChild(const IsolatedProcess::Work& work, int socket, unsigned char* shared, std::size_t slotBytes,
              const std::vector<int>& files)
{
    if (!enterSandbox(files, socket))
        ::_exit(5);
    serveChild(work, socket, shared, slotBytes);
}

void serveChild(const IsolatedProcess::Work& work, int socket, unsigned char* shared, std::size_t slotBytes)
{
#ifdef MADV_POPULATE_WRITE
    ::madvise(shared, kSlots * slotBytes, MADV_POPULATE_WRITE);
#endif
    int code = 0;
    try {
        ChildChannel channel(socket, shared, slotBytes);
        code = work(channel) && channel.flush() ? 0 : 2;
    } catch (...) {
        code = 3;
    }
    ::_exit(code);
}

bool ChildChannel::announce(std::uint32_t slot, std::uint32_t bytes)
{
    const Announcement a{slot, bytes};
    return ::write(m_socket, &a, sizeof a) == ssize_t(sizeof a);
}

bool ChildChannel::cameBack(const unsigned char* message, long size)
{
    if (size != 2 || message[0] != kGiveBack || message[1] >= kSlots)
        return false;
    m_free |= 1u << message[1];
    return true;
}

// A slot to fill: one the child holds, or the next the parent gives back.
bool ChildChannel::takeSlot()
{
    while (m_free == 0) {
        unsigned char message[2 + kMaxRequest];
        const ssize_t n = ::read(m_socket, message, sizeof message);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !cameBack(message, n))
            return false; // the parent has gone, or asks in the middle of an answer
    }
    m_slot = __builtin_ctz(m_free);
    m_free &= ~(1u << m_slot);
    m_filled = 0;
    return true;
}

bool ChildChannel::write(const void* data, std::size_t size)
{
    const auto* in = static_cast<const unsigned char*>(data);
    while (size > 0) {
        if (m_slot < 0 && !takeSlot())
            return false;
        const std::size_t n = std::min(size, m_slotBytes - m_filled);
        std::memcpy(slot(std::uint32_t(m_slot)) + m_filled, in, n);
        in += n;
        size -= n;
        m_filled += n;
        if (m_filled == m_slotBytes && !flush())
            return false;
    }
    return true;
}

bool ChildChannel::flush()
{
    if (m_slot < 0)
        return true;
    const auto filled = std::uint32_t(m_slot);
    m_slot = -1;
    if (m_filled > 0)
        return announce(filled, std::uint32_t(m_filled));
    m_free |= 1u << filled;
    return true;
}

bool ChildChannel::read(void* data, std::size_t size)
{
    // The answer before is whole: this process asks for more only once it has it.
    if (size > kMaxRequest || !flush())
        return false;
    for (;;) {
        unsigned char message[2 + kMaxRequest];
        const ssize_t n = ::read(m_socket, message, sizeof message);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        if (message[0] == kAsk && std::size_t(n) == size + 1) {
            std::memcpy(data, message + 1, size);
            return true;
        }
        if (!cameBack(message, n))
            return false;
    }
}

IsolatedProcess::~IsolatedProcess()
{
    stop();
}

bool IsolatedProcess::start(const Work& work, const IsolationLimits& limits, const std::vector<int>& files,
                            QString& error, std::size_t answerBytes)
{
    stop();
    m_limits = limits;
    m_gone.clear();
    m_slotBytes = std::clamp(std::bit_ceil(answerBytes / kSlots), kMinSlotBytes, kMaxSlotBytes);
    // One socket both ways, each message whole: a write to a child that has gone
    // fails rather than ending this process.
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) {
        error = QStringLiteral("No socket for the child process");
        return false;
    }
    // Shared memory of no file: nothing the child does can shrink it under this
    // process. Its pages are taken at once, here and in the child, which costs
    // far less than a fault for each.
    void* shared =
        ::mmap(nullptr, kSlots * m_slotBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (shared == MAP_FAILED) {
        ::close(sockets[0]);
        ::close(sockets[1]);
        error = QStringLiteral("No memory for the child process's answers");
        return false;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(sockets[0]);
        ::close(sockets[1]);
        ::munmap(shared, kSlots * m_slotBytes);
        error = QStringLiteral("No child process could be started");
        return false;
    }
    if (pid == 0) {
        readyChild(parent, limits);
        runChild(work, sockets[1], static_cast<unsigned char*>(shared), m_slotBytes, files);
    }
    ::close(sockets[1]);
    m_pid = pid;
    m_pidfd = pidfdOpen(pid); // without it, the end is looked for now and then
    m_socket = sockets[0];
    m_slots = static_cast<unsigned char*>(shared);
    return true;
}

bool IsolatedProcess::start(Spawner& spawner, const IsolationLimits& limits, int file, QString& error,
                            std::size_t answerBytes)
{
    stop();
    if (!spawner.running())
        return false;
    m_limits = limits;
    m_gone.clear();
    m_slotBytes = std::clamp(std::bit_ceil(answerBytes / kSlots), kMinSlotBytes, kMaxSlotBytes);
    const std::size_t bytes = kSlots * m_slotBytes;
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) {
        error = QStringLiteral("No socket for the child process");
        return false;
    }
    // The slots as a memory file, sealed at its size: the child maps it, and
    // nothing it does can shrink it under this process.
    const int memory = ::memfd_create("slots", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    void* shared = MAP_FAILED;
    if (memory >= 0 && ::ftruncate(memory, off_t(bytes)) == 0 &&
        ::fcntl(memory, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) == 0)
        shared = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, memory, 0);
    Spawner::Child child;
    const bool spawned =
        shared != MAP_FAILED && spawner.spawn(file, sockets[1], memory, m_slotBytes, child, limits.wallMilliseconds);
    ::close(sockets[1]);
    if (memory >= 0)
        ::close(memory);
    if (!spawned) {
        ::close(sockets[0]);
        if (shared != MAP_FAILED)
            ::munmap(shared, bytes);
        error = QStringLiteral("No child process could be started");
        return false;
    }
    m_pid = child.pid;
    m_pidfd = child.pidfd;
    m_ended = child.told;
    m_socket = sockets[0];
    m_slots = static_cast<unsigned char*>(shared);
    return true;
}

bool IsolatedProcess::request(const void* data, std::size_t size, QString& error)
{
    if (m_pid <= 0) {
        error = m_gone.isEmpty() ? QStringLiteral("No child process is running") : m_gone;
        return false;
    }
    Q_ASSERT(size <= kMaxRequest);
    unsigned char message[1 + kMaxRequest];
    message[0] = kAsk;
    size = std::min(size, kMaxRequest);
    std::memcpy(message + 1, data, size);
    // A child that read every request before holds none; one that did not shows here.
    if (::send(m_socket, message, size + 1, MSG_DONTWAIT | MSG_NOSIGNAL) == ssize_t(size + 1))
        return true;
    failed(errno == EAGAIN ? QStringLiteral("The child process does not take its requests")
                           : QStringLiteral("The child process has gone"),
           QString(), error);
    return false;
}

bool IsolatedProcess::receive(const Receive& receive, QString& error)
{
    if (m_pid <= 0) {
        error = m_gone.isEmpty() ? QStringLiteral("No child process is running") : m_gone;
        return false;
    }
    AnswerSource source(m_socket, m_slots, m_slotBytes, m_limits);
    QString refused;
    bool received = false;
    try {
        received = receive(source, refused) && source.atEnd();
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
        error = m_gone.isEmpty() ? QStringLiteral("No child process is running") : m_gone;
        return false;
    }
    int status = 0;
    if (!reap(false, m_limits.wallMilliseconds, status)) {
        failed(QStringLiteral("The child process did not end"), QString(), error);
        return false;
    }
    // Ended, and reaped: nothing may follow its answer.
    pollfd p{m_socket, POLLIN, 0};
    Announcement extra;
    const bool more = ::poll(&p, 1, 0) > 0 && ::recv(m_socket, &extra, sizeof extra, MSG_DONTWAIT) > 0;
    close();
    if (WIFSIGNALED(status))
        error = QStringLiteral("The child process ended on signal %1").arg(WTERMSIG(status));
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        error = QStringLiteral("The child process failed (%1)").arg(WEXITSTATUS(status));
    else if (more)
        error = QStringLiteral("The child process handed back more than its result");
    else
        return true;
    m_gone = error;
    return false;
}

void IsolatedProcess::failed(const QString& sourceError, const QString& refused, QString& error)
{
    // A child not heard out to its end is stopped: it may be waiting to write more.
    int status = 0;
    const bool ended = reap(true, kReapMilliseconds, status);
    close();
    // What ended the child tells more than what its answer lacked.
    if (ended && WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
        error = QStringLiteral("The child process ended on signal %1").arg(WTERMSIG(status));
    else if (ended && WIFEXITED(status) && WEXITSTATUS(status) != 0)
        error = QStringLiteral("The child process failed (%1)").arg(WEXITSTATUS(status));
    else if (!sourceError.isEmpty())
        error = sourceError;
    else
        error = refused.isEmpty() ? QStringLiteral("The child process handed back something unreadable") : refused;
    m_gone = error;
}

bool IsolatedProcess::reap(bool kill, int milliseconds, int& status)
{
    status = 0;
    if (m_pid <= 0)
        return true;
    // The spawner's child is never signalled by its number: the spawner may have
    // reaped it, and the number gone to another process.
    if (kill && (m_pidfd < 0 || !pidfdKill(m_pidfd)) && m_ended < 0)
        ::kill(m_pid, SIGKILL);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (m_ended >= 0) {
            // Its end as the spawner reaped it; a spawner gone took its children with it.
            int told = 0;
            const ssize_t n = ::recv(m_ended, &told, sizeof told, MSG_DONTWAIT);
            if (n == ssize_t(sizeof told) || n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                status = n == ssize_t(sizeof told) ? told : SIGKILL;
                m_pid = -1;
                return true;
            }
        } else {
            const pid_t got = ::waitpid(m_pid, &status, WNOHANG);
            if (got == m_pid || (got < 0 && errno != EINTR)) {
                m_pid = -1;
                return true;
            }
        }
        const qint64 left = milliseconds - clock.elapsed();
        if (left <= 0)
            break;
        pollfd p{m_ended >= 0 ? m_ended : m_pidfd, POLLIN, 0};
        if (p.fd < 0)
            ::usleep(useconds_t(std::min<qint64>(left, 2) * 1000));
        else
            ::poll(&p, 1, int(left));
    }
    // Killed and still there, the system stuck: this process goes on without it.
    if (kill)
        m_pid = -1;
    return false;
}

void IsolatedProcess::close()
{
    for (int* fd : {&m_socket, &m_pidfd, &m_ended}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    if (m_slots)
        ::munmap(m_slots, kSlots * m_slotBytes);
    m_slots = nullptr;
}

void IsolatedProcess::stop()
{
    // The spawner reaps its children: one killed is left to it, which costs this
    // process no wait while the child's memory is given back.
    if (m_ended >= 0 && m_pid > 0) {
        pidfdKill(m_pidfd);
        m_pid = -1;
    }
    int status = 0;
    reap(true, kReapMilliseconds, status);
    close();
}

bool runIsolated(const std::function<bool(ByteSink&)>& work, const std::function<bool(ByteSource&, QString&)>& receive,
                 const IsolationLimits& limits, QString& error)
{
    IsolatedProcess process;
    return process.start([&work](ChildChannel& channel) { return work(channel); }, limits, {}, error) &&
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
