#include "platform/workbook/Spawner.h"

#include "platform/workbook/Sandbox.h"

#include <QElapsedTimer>
#include <QHashSeed>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <vector>

#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::workbook {

namespace {

// What a child made ready is asked to read, with the file, its socket and the
// memory of its slots, in that order.
struct Request
{
    quint64 slotBytes = 0;
};
constexpr int kRequestFiles = 3;
// What the spawner is asked for: a child made ready, told with the socket that
// comes with this; and to make those asked for at once.
constexpr char kAskReady = 'S';
constexpr char kHurry = 'N';
// A child asked for is forked so long after, when this program has most likely
// read the workbook it asked with: a fork and a child getting ready beside a
// child at work slow it by half. One wanted sooner is forked at once.
constexpr int kReadyAfterMilliseconds = 20;
using Clock = std::chrono::steady_clock;

// Told over that socket once the child is forked, with its descriptor and the
// socket its request goes to; then, once it is reaped, its status.
struct Started
{
    pid_t pid = -1;
};
constexpr int kMostFiles = 4;
// Children asked for ahead: each has the time of as many workbooks to get ready.
constexpr std::size_t kReady = 1;
constexpr int kStopMilliseconds = 2000;
// A spawner answers an asking in a few milliseconds: one silent so long is
// stopped or hung, and the child is forked here rather than held to the read's clock.
constexpr int kAnswerMilliseconds = 2000;

void closeAll(const int* fds, int count)
{
    for (int i = 0; i < count; ++i)
        if (fds[i] >= 0)
            ::close(fds[i]);
}

// One whole message of size bytes and count descriptors; anything else is
// taken and dropped, its descriptors closed. The bytes read, 0 at the end; with
// wait, it waits for the message.
ssize_t receiveWith(int socket, void* data, std::size_t size, int* fds, int count, bool& whole, bool wait = false)
{
    iovec io{data, size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMostFiles)];
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t n;
    do
        n = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC | (wait ? 0 : MSG_DONTWAIT));
    while (n < 0 && errno == EINTR);
    int got = 0;
    for (cmsghdr* c = n >= 0 ? CMSG_FIRSTHDR(&message) : nullptr; c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
            continue;
        const int here = int((c->cmsg_len - CMSG_LEN(0)) / sizeof(int));
        for (int i = 0; i < here; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(c) + std::size_t(i) * sizeof(int), sizeof fd);
            if (got < count)
                fds[got++] = fd;
            else
                ::close(fd);
        }
    }
    whole = n == ssize_t(size) && got == count && !(message.msg_flags & (MSG_TRUNC | MSG_CTRUNC));
    if (!whole) {
        closeAll(fds, got);
        std::fill(fds, fds + count, -1);
    }
    return n;
}

bool sendWith(int socket, const void* data, std::size_t size, const int* fds, int count)
{
    iovec io{const_cast<void*>(data), size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMostFiles)] = {};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = CMSG_SPACE(sizeof(int) * std::size_t(count));
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int) * std::size_t(count));
    std::memcpy(CMSG_DATA(c), fds, sizeof(int) * std::size_t(count));
    ssize_t n;
    do
        n = ::sendmsg(socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    return n == ssize_t(size);
}

// Waits at most so long for a message on socket; false when none came.
bool waitFor(int socket, int milliseconds)
{
    pollfd p{socket, POLLIN, 0};
    int n;
    do
        n = ::poll(&p, 1, milliseconds);
    while (n < 0 && errno == EINTR);
    return n > 0;
}

// A child forked ahead of its request, so that what a fork and its first steps
// cost is paid while this program reads the workbook before. It holds nothing
// of the spawner's, and is shut in before it waits for its file, its socket and
// its slots, which it can tell apart from anything else by the numbers they take.
[[noreturn]] void ready(int requests, pid_t spawner, const Spawner::Work& work, const IsolationLimits& limits)
{
    readyChild(spawner, limits);
    std::vector<int> coming;
    if (!enterSandboxAhead(requests, kRequestFiles, coming))
        ::_exit(5);
    Handed handed;
    if (!takeRequest(requests, coming, handed))
        ::_exit(4);
    void* shared = ::mmap(nullptr, kSlots * handed.slotBytes, PROT_READ | PROT_WRITE, MAP_SHARED, handed.memory, 0);
    if (shared == MAP_FAILED)
        ::_exit(4);
    const int file = handed.file;
    serveChild([&work, file](ChildChannel& channel) { return work(file, channel); }, handed.socket,
               static_cast<unsigned char*>(shared), handed.slotBytes);
}

struct Spawned
{
    pid_t pid = -1;
    int pidfd = -1;
    int told = -1; // where its start and its end are told
};

// The spawner: a child made ready for each asking, and every child reaped, its end told.
[[noreturn]] void serveSpawns(int requests, pid_t parent, const Spawner::Work& work,
                              const std::function<void()>& prepare, const IsolationLimits& limits)
{
    for (int s : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGTERM, SIGINT, SIGCHLD})
        std::signal(s, SIG_DFL);
    std::signal(SIGPIPE, SIG_IGN);
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
        ::_exit(4);
    ::prctl(PR_SET_NAME, "workbook-reader");
    // Nothing of the program's: its windows' connection, its database, its files.
    if (requests > STDERR_FILENO + 1)
        ::close_range(STDERR_FILENO + 1, unsigned(requests) - 1, 0);
    ::close_range(unsigned(requests) + 1, ~0U, 0);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QHashSeed::globalSeed();
    if (prepare)
        prepare();

    const pid_t self = ::getpid();
    std::vector<Spawned> children;
    std::vector<pollfd> polls;
    // Forks a child made ready for the one who asked with told, and tells it.
    auto make = [&](int told) {
        int sockets[2] = {-1, -1};
        const pid_t pid = ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) == 0 ? ::fork() : -1;
        if (pid == 0)
            ready(sockets[1], self, work, limits);
        const int pidfd = pid > 0 ? int(::syscall(SYS_pidfd_open, pid, 0)) : -1;
        const Started started{pid};
        const int handed[] = {pidfd, sockets[0]};
        const bool sent = pidfd >= 0 && sendWith(told, &started, sizeof started, handed, 2);
        const int ends[] = {sockets[0], sockets[1]};
        closeAll(ends, 2);
        if (!sent && pid > 0)
            ::kill(pid, SIGKILL); // nobody can ask it or wait for it
        if (!sent && pidfd < 0) {
            if (pid > 0)
                ::waitpid(pid, nullptr, 0); // killed, so it ends at once; without a descriptor it is reaped now
            const int rest[] = {pidfd, told};
            closeAll(rest, 2);
            return;
        }
        // Reaped as it ends, like the others; one not handed over has nobody to tell.
        if (!sent) {
            ::close(told);
            told = -1;
        }
        children.push_back({pid, pidfd, told});
    };
    // Children asked for and not forked yet, each with when it is due, in that order.
    std::vector<std::pair<int, Clock::time_point>> asked;
    for (;;) {
        polls.assign(1, pollfd{requests, POLLIN, 0});
        for (const Spawned& c : children)
            polls.push_back(pollfd{c.pidfd, POLLIN, 0});
        int due = -1;
        if (!asked.empty()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(asked.front().second - Clock::now());
            due = int(std::max<std::int64_t>(0, left.count()));
        }
        if (::poll(polls.data(), polls.size(), due) < 0) {
            if (errno == EINTR)
                continue;
            ::_exit(1);
        }
        for (std::size_t i = children.size(); i-- > 0;) {
            int status = 0;
            if (!polls[i + 1].revents || ::waitpid(children[i].pid, &status, WNOHANG) != children[i].pid)
                continue;
            ::send(children[i].told, &status, sizeof status, MSG_NOSIGNAL | MSG_DONTWAIT);
            const int done[] = {children[i].told, children[i].pidfd};
            closeAll(done, 2);
            children.erase(children.begin() + std::ptrdiff_t(i));
        }
        if (polls[0].revents & POLLIN) {
            char message = 0;
            int told = -1;
            bool whole = false;
            const ssize_t n = receiveWith(requests, &message, 1, &told, 1, whole);
            if (n == 0)
                ::_exit(0);
            if (whole && message == kAskReady) {
                asked.emplace_back(told, Clock::now() + std::chrono::milliseconds(kReadyAfterMilliseconds));
            } else {
                if (n == 1 && message == kHurry)
                    for (auto& a : asked)
                        a.second = Clock::now();
                if (told >= 0)
                    ::close(told);
            }
        } else if (polls[0].revents & (POLLHUP | POLLERR)) {
            ::_exit(0); // the program has gone
        }
        while (!asked.empty() && asked.front().second <= Clock::now()) {
            const int told = asked.front().first;
            asked.erase(asked.begin());
            make(told);
        }
    }
}

} // namespace

bool takeRequest(int requests, const std::vector<int>& coming, Handed& handed)
{
    Request request;
    int fds[kRequestFiles] = {-1, -1, -1};
    bool whole = false;
    receiveWith(requests, &request, sizeof request, fds, kRequestFiles, whole, true);
    handed = Handed{fds[0], fds[1], fds[2], std::size_t(request.slotBytes)};
    if (whole && coming.size() == std::size_t(kRequestFiles) && std::equal(coming.begin(), coming.end(), fds) &&
        handed.slotBytes >= kMinSlotBytes && handed.slotBytes <= kMaxSlotBytes)
        return true;
    closeAll(fds, kRequestFiles);
    handed = Handed();
    return false;
}

Spawner::~Spawner()
{
    stop();
}

bool Spawner::start(const Work& work, const std::function<void()>& prepare, QString& error,
                    const IsolationLimits& limits)
{
    stop();
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) {
        error = QStringLiteral("No socket for the child process");
        return false;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(sockets[0]);
        ::close(sockets[1]);
        error = QStringLiteral("No child process could be started");
        return false;
    }
    if (pid == 0) {
        ::close(sockets[0]);
        serveSpawns(sockets[1], parent, work, prepare, limits);
    }
    ::close(sockets[1]);
    m_pid = pid;
    m_requests = sockets[0];
    m_limits = limits;
    ask();
    return true;
}

void Spawner::stop()
{
    while (!m_next.empty())
        dropNext();
    if (m_requests >= 0)
        ::close(m_requests);
    m_requests = -1;
    if (m_pid > 0) {
        // Its children end with it. Killed, it ends at once; this only keeps a
        // stuck system from holding the caller.
        ::kill(m_pid, SIGKILL);
        QElapsedTimer clock;
        clock.start();
        while (::waitpid(m_pid, nullptr, WNOHANG) == 0 && clock.elapsed() < kStopMilliseconds)
            ::usleep(1000);
    }
    m_pid = -1;
}

void Spawner::ask()
{
    while (m_requests >= 0 && m_next.size() < kReady) {
        int told[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, told) != 0)
            return;
        const bool sent = sendWith(m_requests, &kAskReady, 1, &told[1], 1);
        ::close(told[1]);
        if (!sent) {
            ::close(told[0]);
            return;
        }
        Ready next;
        next.child.told = told[0];
        m_next.push_back(next);
    }
}

bool Spawner::take(int milliseconds)
{
    ask();
    if (m_next.empty()) {
        stop(); // it takes no more asking
        return false;
    }
    Ready& next = m_next.front();
    if (next.child.pid > 0)
        return true;
    // One asked for a moment ago may not be forked yet: it is wanted now.
    if (!waitFor(next.child.told, 0))
        ::send(m_requests, &kHurry, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    Started started;
    int fds[2] = {-1, -1};
    bool whole = false;
    if (waitFor(next.child.told, std::min(milliseconds, kAnswerMilliseconds)))
        receiveWith(next.child.told, &started, sizeof started, fds, 2, whole);
    if (!whole || started.pid <= 0) {
        // A spawner that cannot make them, or does not answer, is no use.
        stop();
        return false;
    }
    next.child.pid = started.pid;
    next.child.pidfd = fds[0];
    next.requests = fds[1];
    return true;
}

void Spawner::dropNext()
{
    const Ready& next = m_next.front();
    const int fds[] = {next.child.pidfd, next.child.told, next.requests};
    closeAll(fds, 3);
    m_next.erase(m_next.begin());
}

bool Spawner::spawn(int file, int socket, int memory, std::size_t slotBytes, Child& child, int milliseconds)
{
    // The child made ready first is handed the request; one that has gone in
    // the meantime is replaced, once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!take(milliseconds))
            return false;
        Request request;
        request.slotBytes = slotBytes;
        const int fds[kRequestFiles] = {file, socket, memory};
        if (sendWith(m_next.front().requests, &request, sizeof request, fds, kRequestFiles)) {
            child = m_next.front().child;
            ::close(m_next.front().requests);
            m_next.erase(m_next.begin());
            ask();
            return true;
        }
        dropNext();
    }
    return false;
}

} // namespace platform::workbook
