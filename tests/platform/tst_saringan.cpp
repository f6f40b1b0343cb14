// The filter an .xls child is shut in with, run here on the calls a workbook
// that took the child over might make, where no real call can show them: the
// 32-bit gate's numbers, the x32 numbers, each allowed call on a descriptor the
// child was not given, memory made to run, and calls that take a path. And what
// a child made ready takes of its request: only descriptors at the numbers its
// filter lets through.
#include "platform/workbook/Isolated.h"
#include "platform/workbook/Sandbox.h"
#include "platform/workbook/Spawner.h"

#include <QDir>
#include <QTest>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Classic BPF as the kernel runs a seccomp filter, for the instructions a filter
// may hold that loads words of seccomp_data and compares them with constants.
// Anything else, a load outside seccomp_data or a run past the end is a program
// the kernel would not take: no action.
std::optional<std::uint32_t> run(const std::vector<sock_filter>& code, const seccomp_data& data)
{
    if (code.empty() || code.size() > BPF_MAXINSNS)
        return std::nullopt;
    std::uint32_t a = 0;
    for (std::size_t pc = 0; pc < code.size(); ++pc) {
        const sock_filter& i = code[pc];
        switch (i.code) {
        case BPF_LD | BPF_W | BPF_ABS:
            if (i.k % 4 != 0 || i.k > sizeof data - 4)
                return std::nullopt;
            std::memcpy(&a, reinterpret_cast<const char*>(&data) + i.k, sizeof a);
            break;
        case BPF_RET | BPF_K:
            return i.k;
        case BPF_JMP | BPF_JA:
            pc += i.k;
            break;
        case BPF_JMP | BPF_JEQ | BPF_K:
            pc += a == i.k ? i.jt : i.jf;
            break;
        case BPF_JMP | BPF_JGT | BPF_K:
            pc += a > i.k ? i.jt : i.jf;
            break;
        case BPF_JMP | BPF_JGE | BPF_K:
            pc += a >= i.k ? i.jt : i.jf;
            break;
        case BPF_JMP | BPF_JSET | BPF_K:
            pc += (a & i.k) ? i.jt : i.jf;
            break;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The descriptors of the filters below: a child forked here is given the
// workbook and its socket; one made ready ahead also the memory of its slots,
// and reads its request socket for them. 14 is given to neither. All are above
// the few that the sanitizers' builds let be written.
constexpr int kFile = 10;
constexpr int kSocket = 11;
constexpr int kMemory = 12;
constexpr int kRequests = 13;
constexpr int kOther = 14;
constexpr quint64 kAnonymous = ~quint64(0); // -1, as the C library passes it

enum Filtered { Forked = 1, Ahead = 2, Both = Forked | Ahead };

constexpr std::uint32_t kAllow = SECCOMP_RET_ALLOW;
constexpr std::uint32_t kKill = SECCOMP_RET_KILL_PROCESS;
constexpr std::uint32_t kNoSuchCall = SECCOMP_RET_ERRNO | ENOSYS;

QString action(std::optional<std::uint32_t> a)
{
    if (!a)
        return u"a program the kernel would refuse"_s;
    if (*a == kAllow)
        return u"allowed"_s;
    if (*a == kKill)
        return u"killed"_s;
    if ((*a & SECCOMP_RET_ACTION_FULL) == SECCOMP_RET_ERRNO)
        return u"answered errno %1"_s.arg(*a & SECCOMP_RET_DATA);
    return u"action %1"_s.arg(*a, 0, 16);
}

// The numbers of the descriptors that a process's next three opens would take.
std::vector<int> nextFree()
{
    std::vector<int> fds;
    for (int i = 0; i < 3; ++i)
        fds.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    for (int fd : fds)
        ::close(fd);
    return fds;
}

int openDescriptors()
{
    return int(QDir(u"/proc/self/fd"_s).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

} // namespace

class TestSaringan : public QObject
{
    Q_OBJECT

private slots:
    void panggilan_data();
    void panggilan();
    void permintaanAnakSiap_data();
    void permintaanAnakSiap();
};

void TestSaringan::panggilan_data()
{
    QTest::addColumn<int>("filtered");
    QTest::addColumn<quint32>("arch");
    QTest::addColumn<int>("nr");
    QTest::addColumn<QList<quint64>>("args");
    QTest::addColumn<quint32>("expected");
#if defined(__x86_64__)
    const quint32 x86_64 = AUDIT_ARCH_X86_64;
    const quint32 i386 = AUDIT_ARCH_I386;
    const int x32 = __X32_SYSCALL_BIT;
    const quint64 rw = PROT_READ | PROT_WRITE;
    const quint64 exec = PROT_EXEC;
    const quint64 shared = MAP_SHARED, anonymous = MAP_PRIVATE | MAP_ANONYMOUS;
    const quint64 path = 0x7ffd12345000; // where the path would be
    auto row = [](const char* name, int filtered, quint32 arch, int nr, QList<quint64> args, quint32 expected) {
        args.resize(6);
        QTest::newRow(name) << filtered << arch << nr << args << expected;
    };

    // What reading a workbook takes is allowed, or every row below proves nothing.
    row("reads its workbook", Both, x86_64, SYS_read, {kFile}, kAllow);
    row("reads its socket", Both, x86_64, SYS_read, {kSocket}, kAllow);
    row("reads its workbook at an offset", Both, x86_64, SYS_pread64, {kFile}, kAllow);
    row("writes its socket", Both, x86_64, SYS_write, {kSocket}, kAllow);
    row("takes its request", Ahead, x86_64, SYS_recvmsg, {kRequests}, kAllow);
    row("asks its workbook's size", Both, x86_64, SYS_fstat, {kFile}, kAllow);
    row("maps memory of no file", Both, x86_64, SYS_mmap, {0, 4096, rw, anonymous, kAnonymous}, kAllow);
    row("maps its workbook", Both, x86_64, SYS_mmap, {0, 4096, PROT_READ, MAP_PRIVATE, kFile}, kAllow);
    row("maps the memory of its slots", Ahead, x86_64, SYS_mmap, {0, 4096, rw, shared, kMemory}, kAllow);
    row("makes memory writable", Both, x86_64, SYS_mprotect, {0, 4096, rw}, kAllow);
    row("ends", Both, x86_64, SYS_exit_group, {0}, kAllow);

    // The 32-bit gate's numbers are other calls: its execve is munmap here, its open fstat.
    row("i386 execve", Both, i386, 11, {path}, kKill);
    row("i386 open, its path where the workbook's descriptor would be", Both, i386, 5, {kFile}, kKill);
    row("i386 read", Both, i386, 3, {kFile}, kKill);
    row("x32 read", Both, x86_64, x32 | SYS_read, {kFile}, kKill);
    row("x32 mmap", Both, x86_64, x32 | SYS_mmap, {0, 4096, rw, anonymous, kAnonymous}, kKill);
    row("x32 execve", Both, x86_64, x32 | 520, {path}, kKill);

    // Each allowed call on a descriptor the child was not given, or not for that.
    row("reads a descriptor it was not given", Both, x86_64, SYS_read, {kOther}, kKill);
    row("reads at an offset of its socket", Both, x86_64, SYS_pread64, {kSocket}, kKill);
    row("reads at an offset of a descriptor it was not given", Both, x86_64, SYS_pread64, {kOther}, kKill);
    row("takes a message from its socket", Both, x86_64, SYS_recvmsg, {kSocket}, kKill);
    row("takes a message from a descriptor it was not given", Both, x86_64, SYS_recvmsg, {kOther}, kKill);
    row("takes a message where no request comes", Forked, x86_64, SYS_recvmsg, {kRequests}, kKill);
    row("writes its workbook", Both, x86_64, SYS_write, {kFile}, kKill);
    row("writes a descriptor it was not given", Both, x86_64, SYS_write, {kOther}, kKill);
    row("asks the size of a descriptor it was not given", Both, x86_64, SYS_fstat, {kOther}, kKill);
    row("maps a descriptor it was not given", Both, x86_64, SYS_mmap, {0, 4096, PROT_READ, shared, kOther}, kKill);
    row("maps its socket", Both, x86_64, SYS_mmap, {0, 4096, rw, shared, kSocket}, kKill);
    row("maps slots it was not given", Forked, x86_64, SYS_mmap, {0, 4096, rw, shared, kMemory}, kKill);

    // Memory that can run.
    row("maps memory that can run", Both, x86_64, SYS_mmap, {0, 4096, PROT_READ | exec, anonymous, kAnonymous}, kKill);
    row("maps its workbook to run", Both, x86_64, SYS_mmap, {0, 4096, PROT_READ | exec, MAP_PRIVATE, kFile}, kKill);
    row("makes memory run", Both, x86_64, SYS_mprotect, {0, 4096, PROT_READ | exec}, kKill);
    row("makes memory writable and run", Both, x86_64, SYS_mprotect, {0, 4096, rw | exec}, kKill);

    // A path: answered that there is no such call where the C library asks a
    // descriptor's size by it, ended anywhere else.
    row("asks the size of a file by its path, beside its workbook's descriptor", Both, x86_64, SYS_newfstatat,
        {kFile, path, 0x7ffd12346000, AT_EMPTY_PATH}, kNoSuchCall);
    row("asks the size of a file by its path", Both, x86_64, SYS_newfstatat,
        {quint64(qint64(AT_FDCWD)), path, 0x7ffd12346000, 0}, kNoSuchCall);
    row("opens a file", Both, x86_64, SYS_open, {path, O_RDONLY}, kKill);
    row("opens a file beside its workbook's descriptor", Both, x86_64, SYS_openat, {kFile, path, O_RDONLY}, kKill);
    row("asks of a file by statx", Both, x86_64, SYS_statx, {kFile, path, AT_EMPTY_PATH}, kKill);
    row("reads a link", Both, x86_64, SYS_readlink, {path, path, 64}, kKill);
    row("runs a program", Both, x86_64, SYS_execve, {path}, kKill);
#endif
}

void TestSaringan::panggilan()
{
#if !defined(__x86_64__)
    QSKIP("the rows are written for x86-64");
#endif
    QFETCH(int, filtered);
    QFETCH(quint32, arch);
    QFETCH(int, nr);
    QFETCH(QList<quint64>, args);
    QFETCH(quint32, expected);
    seccomp_data data{};
    data.nr = nr;
    data.arch = arch;
    data.instruction_pointer = 0x401000;
    for (int i = 0; i < 6; ++i)
        data.args[i] = args[i];
    using platform::workbook::SandboxFiles;
    if (filtered & Forked) {
        const SandboxFiles given{{kFile}, kSocket, -1, -1};
        QCOMPARE(action(run(platform::workbook::sandboxFilter(given), data)), action(expected));
    }
    if (filtered & Ahead) {
        const SandboxFiles given{{kFile}, kSocket, kRequests, kMemory};
        QCOMPARE(action(run(platform::workbook::sandboxFilter(given), data)), action(expected));
    }
}

void TestSaringan::permintaanAnakSiap_data()
{
    // A child made ready has its filter in place before its request comes: what
    // comes is taken only at the numbers the filter lets through, the file,
    // socket and memory in that order, and with slots it may map.
    QTest::addColumn<int>("moved");    // the descriptor the filter expects elsewhere; -1: none
    QTest::addColumn<int>("handed");   // how many descriptors come
    QTest::addColumn<quint64>("slot"); // the bytes of each slot
    QTest::addColumn<bool>("taken");
    using platform::workbook::kMaxSlotBytes;
    using platform::workbook::kMinSlotBytes;
    QTest::newRow("each where the filter expects it") << -1 << 3 << quint64(kMinSlotBytes) << true;
    QTest::newRow("the largest slots") << -1 << 3 << quint64(kMaxSlotBytes) << true;
    QTest::newRow("the file elsewhere") << 0 << 3 << quint64(kMinSlotBytes) << false;
    QTest::newRow("the socket elsewhere") << 1 << 3 << quint64(kMinSlotBytes) << false;
    QTest::newRow("the memory of its slots elsewhere") << 2 << 3 << quint64(kMinSlotBytes) << false;
    QTest::newRow("no memory for its slots") << -1 << 2 << quint64(kMinSlotBytes) << false;
    QTest::newRow("slots smaller than the least") << -1 << 3 << quint64(kMinSlotBytes - 1) << false;
    QTest::newRow("slots larger than the most") << -1 << 3 << quint64(kMaxSlotBytes + 1) << false;
}

void TestSaringan::permintaanAnakSiap()
{
    QFETCH(int, moved);
    QFETCH(int, handed);
    QFETCH(quint64, slot);
    QFETCH(bool, taken);
    int requests[2];
    QVERIFY(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, requests) == 0);
    const int sent[3] = {::open("/dev/null", O_RDONLY | O_CLOEXEC), requests[1], requests[0]};
    const int before = openDescriptors();

    alignas(cmsghdr) char control[CMSG_SPACE(sizeof sent)] = {};
    iovec io{&slot, sizeof slot};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = CMSG_SPACE(sizeof(int) * std::size_t(handed));
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int) * std::size_t(handed));
    std::memcpy(CMSG_DATA(c), sent, sizeof(int) * std::size_t(handed));
    QCOMPARE(::sendmsg(requests[1], &message, 0), ssize_t(sizeof slot));

    std::vector<int> coming = nextFree();
    if (moved >= 0)
        coming[std::size_t(moved)] += 100;
    platform::workbook::Handed got;
    QCOMPARE(platform::workbook::takeRequest(requests[0], coming, got), taken);
    if (taken) {
        QCOMPARE((std::vector<int>{got.file, got.socket, got.memory}), coming);
        QCOMPARE(quint64(got.slotBytes), slot);
        for (int fd : {got.file, got.socket, got.memory})
            ::close(fd);
    } else {
        // Nothing of it kept.
        QCOMPARE(got.file, -1);
        QCOMPARE(got.memory, -1);
        QCOMPARE(openDescriptors(), before);
    }
    for (int fd : sent)
        ::close(fd);
}

QTEST_GUILESS_MAIN(TestSaringan)
#include "tst_saringan.moc"
