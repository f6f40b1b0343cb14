#include "platform/workbook/Sandbox.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

// The sanitizers' own work in the child needs a few calls more; only their builds allow them.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define REGISTER_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(REGISTER_SANITIZERS)
#define REGISTER_SANITIZED 1
#endif

namespace platform::workbook {

namespace {

#if defined(__x86_64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
constexpr std::uint32_t kArch = 0; // a system this filter was not written for reads without it
#endif
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "an argument's low half is read first");

// What an argument of a system call must hold: one of the values, or none of the bits.
struct Holds
{
    int arg;
    bool oneOf;
    std::vector<std::uint32_t> values;
};

// A filter of blocks, each letting one system call through when its arguments
// hold, and jumping past itself where anything does not; past the last, the
// process is killed. An argument is read by its low half, all the kernel reads
// of a descriptor, a flag word or a protection.
class Filter
{
public:
    void allow(long nr, std::initializer_list<Holds> holds = {}, std::uint32_t action = SECCOMP_RET_ALLOW)
    {
        std::vector<std::size_t> past; // the jumps past the block, set once its end is known
        add(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr));
        past.push_back(m_code.size());
        add(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(nr));
        for (const Holds& h : holds) {
            add(BPF_LD | BPF_W | BPF_ABS, std::uint32_t(offsetof(seccomp_data, args) + 8 * h.arg));
            if (h.oneOf) {
                const std::size_t n = h.values.size();
                for (std::size_t i = 0; i < n; ++i)
                    add(BPF_JMP | BPF_JEQ | BPF_K, h.values[i], std::uint8_t(n - i));
                past.push_back(m_code.size());
                add(BPF_JMP | BPF_JA, 0);
            } else {
                past.push_back(m_code.size());
                add(BPF_JMP | BPF_JSET | BPF_K, h.values.front());
            }
        }
        add(BPF_RET | BPF_K, action);
        for (std::size_t at : past) {
            sock_filter& jump = m_code[at];
            const auto distance = std::uint32_t(m_code.size() - at - 1);
            if (BPF_OP(jump.code) == BPF_JA)
                jump.k = distance;
            else if (BPF_OP(jump.code) == BPF_JEQ)
                jump.jf = std::uint8_t(distance);
            else
                jump.jt = std::uint8_t(distance);
        }
    }

    void add(std::uint16_t code, std::uint32_t k, std::uint8_t jt = 0, std::uint8_t jf = 0)
    {
        m_code.push_back(sock_filter{code, jt, jf, k});
    }

    std::vector<sock_filter> program()
    {
        add(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS);
        return std::move(m_code);
    }

private:
    std::vector<sock_filter> m_code;
};

void closeRange(unsigned first, unsigned last)
{
    if (first > last || ::close_range(first, last, 0) == 0)
        return;
    // Systems before close_range: each one, up to the most this process may open.
    const long most = std::min<long>(sysconf(_SC_OPEN_MAX), 1 << 20);
    for (long fd = first; fd <= long(last) && fd < most; ++fd)
        ::close(int(fd));
}

// Every descriptor closed but those kept, and standard error where the sanitizers report.
std::vector<std::uint32_t> closeAllBut(std::vector<std::uint32_t> kept)
{
#ifdef REGISTER_SANITIZED
    kept.push_back(STDERR_FILENO);
#endif
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    unsigned from = 0;
    for (std::uint32_t fd : kept) {
        if (fd > from)
            closeRange(from, fd - 1);
        from = std::max(from, fd + 1);
    }
    closeRange(from, UINT_MAX);
    return kept;
}

bool installFilter(const SandboxFiles& given)
{
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return errno == EINVAL; // a system without it has no filters either
    const std::vector<sock_filter> code = sandboxFilter(given);
    if (code.empty())
        return true;
    const sock_fprog program{static_cast<unsigned short>(code.size()), const_cast<sock_filter*>(code.data())};
    if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) != 0)
        return errno == EINVAL; // a system without filters
    return true;
}

} // namespace

std::vector<sock_filter> sandboxFilter(const SandboxFiles& given)
{
    if (kArch == 0)
        return {};
    const std::vector<std::uint32_t> workbook(given.files.begin(), given.files.end());
    std::vector<std::uint32_t> readable = workbook;
    readable.push_back(std::uint32_t(given.socket));
    std::vector<std::uint32_t> writable{std::uint32_t(given.socket)};
#ifdef REGISTER_SANITIZED
    // Their reports go to standard error, and they ask whether memory can be read
    // by writing it into a pipe, which takes the lowest descriptors free: a few
    // of the lowest, where files that are to come hold some.
    for (std::uint32_t fd = 0; fd < 8; ++fd)
        writable.push_back(fd);
#endif
    // Memory of no file, or of a file it was given: never one of this process's.
    std::vector<std::uint32_t> mappable = workbook;
    mappable.push_back(std::uint32_t(-1));
    if (given.memory >= 0)
        mappable.push_back(std::uint32_t(given.memory));

    Filter filter;
    filter.add(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch));
    filter.add(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1);
    filter.add(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS);
#if defined(__x86_64__)
    // The x32 calls share the architecture and have numbers of their own.
    filter.add(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr));
    filter.add(BPF_JMP | BPF_JGE | BPF_K, 0x40000000, 0, 1);
    filter.add(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS);
#endif
    filter.allow(SYS_read, {{0, true, readable}});
    filter.allow(SYS_pread64, {{0, true, workbook}});
    filter.allow(SYS_write, {{0, true, writable}});
    if (given.requests >= 0)
        filter.allow(SYS_recvmsg, {{0, true, {std::uint32_t(given.requests)}}});
    // The size of the file, asked of its descriptor by the one call that takes no
    // path. The C library asks by the call that takes one, with the descriptor
    // standing for the path only when the path is empty, which the filter cannot
    // see: it is answered that there is no such call.
    filter.allow(SYS_fstat, {{0, true, workbook}});
    filter.allow(SYS_newfstatat, {}, SECCOMP_RET_ERRNO | ENOSYS);
    filter.allow(SYS_mmap, {{2, false, {PROT_EXEC}}, {4, true, mappable}});
    filter.allow(SYS_mprotect, {{2, false, {PROT_EXEC}}});
    for (long nr : {SYS_munmap, SYS_mremap, SYS_brk, SYS_madvise, SYS_futex, SYS_clock_gettime, SYS_clock_getres,
                    SYS_gettimeofday, SYS_rt_sigreturn, SYS_exit, SYS_exit_group})
        filter.allow(nr);
#ifdef REGISTER_SANITIZED
    for (long nr : {SYS_sigaltstack, SYS_rt_sigprocmask, SYS_sched_yield, SYS_getpid, SYS_gettid, SYS_prctl, SYS_pipe2,
                    SYS_close})
        filter.allow(nr);
#endif
    return filter.program();
}

bool enterSandbox(const std::vector<int>& files, int socket)
{
    std::vector<std::uint32_t> kept(files.begin(), files.end());
    kept.push_back(std::uint32_t(socket));
    closeAllBut(kept);
    return installFilter({files, socket, -1, -1});
}

bool enterSandboxAhead(int requests, int count, std::vector<int>& coming)
{
    const std::vector<std::uint32_t> kept = closeAllBut({std::uint32_t(requests)});
    // What comes takes the lowest numbers free, one after another.
    coming.clear();
    for (int fd = 0; int(coming.size()) < count; ++fd)
        if (!std::binary_search(kept.begin(), kept.end(), std::uint32_t(fd)))
            coming.push_back(fd);
    return count >= 2 && installFilter({{coming[0]}, coming[1], requests, count >= 3 ? coming[2] : -1});
}

} // namespace platform::workbook
