/*
 * Builds the odd filesystem objects that tests aim readers and writers at, later checks that each
 * was left as made, and fills the QTest rows naming the kinds. FifoWatchdog and HangGuard each run
 * one thread sleeping on a condition variable; their destructors set the flag under the same
 * mutex, notify and join, so the thread sees the flag either before its wait or as its wake-up.
 */
#include "support/NonRegularFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace testing {

FifoWatchdog::FifoWatchdog(const QString& path, QByteArray bytes, int afterMs)
    : m_path(QFile::encodeName(path)), m_bytes(std::move(bytes)), m_afterMs(afterMs)
{
    // mkfifo fails if anything already stands at the path; then no thread starts and made() stays
    // false.
    m_made = ::mkfifo(m_path.constData(), 0600) == 0;
    if (m_made)
        m_thread = std::thread([this] { run(); });
}

FifoWatchdog::~FifoWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // run() holds the mutex while it opens and writes, so taking it here also waits for a feed
        // in progress.
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void FifoWatchdog::run()
{
    // A reader that gave up early makes a write fail with EPIPE; no signal for it.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    std::unique_lock<std::mutex> lock(m_mutex);
    // True when the destructor asked to stop before m_afterMs, 3000 ms by default, passed.
    if (m_wake.wait_for(lock, std::chrono::milliseconds(m_afterMs), [this] { return m_stop; }))
        return;
    // From now on a reader still holding the pipe is fed, and so is every later one
    // (a reader may open the file again); one that only looked and left is not there.
    while (!m_stop) {
        // A non-blocking open for writing fails at once with ENXIO while no reader has the pipe
        // open, so the loop polls every 10 ms instead of blocking until a reader comes.
        const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            m_wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_stop; });
            continue;
        }
        m_fed = true;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // The descriptor is blocking again, so bytes beyond the pipe's buffer wait for the reader
        // instead of failing with EAGAIN; at carries over short writes.
        qsizetype at = 0;
        while (at < m_bytes.size()) {
            const ssize_t n = ::write(fd, m_bytes.constData() + at, std::size_t(m_bytes.size() - at));
            // EPIPE from a reader that closed lands here; with no bytes the close alone gives the
            // reader end of file.
            if (n <= 0)
                break;
            at += n;
        }
        ::close(fd);
        // Time for the reader to see the end and leave before the next one is looked for.
        m_wake.wait_for(lock, std::chrono::milliseconds(500), [this] { return m_stop; });
    }
}

NonRegularFile::NonRegularFile(const QString& kind, const QString& path, const QByteArray& bytes, qint64 oversize)
{
    if (kind == QLatin1String("fifo")) {
        m_watchdog = std::make_unique<FifoWatchdog>(path, bytes);
        m_made = m_watchdog->made();
    } else if (kind == QLatin1String("link to /dev/zero")) {
        m_made = QFile::link(QStringLiteral("/dev/zero"), path);
    } else if (kind == QLatin1String("folder")) {
        m_made = QDir().mkpath(path);
    } else if (kind == QLatin1String("oversize")) {
        QFile f(path);
        // resize pads with zeros: 100 bytes and an oversize of 1000000 give a file of 1000000
        // bytes, the first 100 the given ones.
        m_made = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.resize(oversize);
    }
}

void addNonRegularFileRows(Oversize oversize)
{
    QTest::addColumn<QString>("jenis");
    for (const char* kind : {"fifo", "link to /dev/zero", "folder"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
    if (oversize == Oversize::Included)
        QTest::newRow("oversize") << QStringLiteral("oversize");
}

// m_node stays the path itself except for the link kind, where it is the path plus ".node".
NonFileDestination::NonFileDestination(const QString& kind, const QString& path)
    : m_path(QFile::encodeName(path)), m_node(m_path)
{
    if (kind == QLatin1String("fifo")) {
        m_type = S_IFIFO;
        m_watchdog = std::make_unique<FifoWatchdog>(path, QByteArray());
        m_made = m_watchdog->made();
    } else if (kind == QLatin1String("folder")) {
        m_type = S_IFDIR;
        // 0644 | S_IXUSR is 0744; the chmod below restores what the umask took.
        m_made = ::mkdir(m_node.constData(), 0644 | S_IXUSR) == 0;
    } else if (kind == QLatin1String("device") || kind == QLatin1String("link to a device")) {
        m_type = S_IFCHR;
        m_needsRoot = true;
        m_link = kind != QLatin1String("device");
        if (m_link)
            m_node = m_path + ".node";
        // Without privilege mknod fails, leaving made() false for the skip; the link is made only
        // after the node exists.
        m_made = ::mknod(m_node.constData(), S_IFCHR | 0644, makedev(1, 3)) == 0 &&
                 (!m_link || ::symlink(m_node.constData(), m_path.constData()) == 0);
    }
    // The mode asked for, whatever the umask left of it.
    if (m_made)
        m_made = ::chmod(m_node.constData(), m_type == S_IFDIR ? 0744 : 0644) == 0;
}

bool NonFileDestination::unchanged() const
{
    struct stat st;
    // lstat, so a link put in place of the node, or the reverse, shows as changed.
    if (::lstat(m_path.constData(), &st) != 0)
        return false;
    if (m_link) {
        char target[4096];
        // readlink adds no terminating zero, so just n bytes are compared; st is then refilled
        // from the node itself.
        const ssize_t n = ::readlink(m_path.constData(), target, sizeof target);
        if (!S_ISLNK(st.st_mode) || n < 0 || QByteArray(target, qsizetype(n)) != m_node ||
            ::lstat(m_node.constData(), &st) != 0)
            return false;
    }
    // 07777 keeps the setuid, setgid and sticky bits in the comparison.
    if ((st.st_mode & S_IFMT) != m_type || (st.st_mode & 07777) != (m_type == S_IFDIR ? 0744u : 0644u))
        return false;
    if (m_type == S_IFCHR)
        return st.st_rdev == makedev(1, 3);
    if (m_type == S_IFDIR)
        return QDir(QFile::decodeName(m_node)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    return true;
}

QStringList NonFileDestination::names() const
{
    QStringList out{QFileInfo(QFile::decodeName(m_path)).fileName()};
    if (m_link)
        out << QFileInfo(QFile::decodeName(m_node)).fileName();
    out.sort();
    return out;
}

QStringList NonFileDestination::othersInFolder() const
{
    // QDir::System adds pipes, sockets and device files, which a write might leave behind.
    QStringList out = QFileInfo(QFile::decodeName(m_path))
                          .absoluteDir()
                          .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names())
        out.removeAll(name);
    out.sort();
    return out;
}

void addNonFileDestinationRows()
{
    QTest::addColumn<QString>("jenis");
    for (const char* kind : {"fifo", "folder", "device", "link to a device"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// "link to nothing" keeps m_type 0, what unchanged() expects; an unknown kind leaves made() false.
BlockingNode::BlockingNode(const QString& kind, const QString& path) : m_path(QFile::encodeName(path))
{
    if (kind == QLatin1String("fifo")) {
        m_type = S_IFIFO;
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
    } else if (kind == QLatin1String("link to a fifo")) {
        m_type = S_IFIFO;
        m_target = m_path + ".fifo";
        m_made = ::mkfifo(m_target.constData(), 0600) == 0 && ::symlink(m_target.constData(), m_path.constData()) == 0;
    } else if (kind == QLatin1String("link to /dev/zero")) {
        m_type = S_IFCHR;
        m_target = "/dev/zero";
        m_made = ::symlink(m_target.constData(), m_path.constData()) == 0;
    } else if (kind == QLatin1String("folder")) {
        m_type = S_IFDIR;
        m_made = ::mkdir(m_path.constData(), 0700) == 0;
    } else if (kind == QLatin1String("link to nothing")) {
        m_target = m_path + ".missing";
        m_made = ::symlink(m_target.constData(), m_path.constData()) == 0;
    }
}

bool BlockingNode::unchanged() const
{
    struct stat st;
    if (::lstat(m_path.constData(), &st) != 0)
        return false;
    if (!m_target.isEmpty()) {
        char target[4096];
        const ssize_t n = ::readlink(m_path.constData(), target, sizeof target);
        if (!S_ISLNK(st.st_mode) || n < 0 || QByteArray(target, qsizetype(n)) != m_target)
            return false;
        // stat follows the link; for "link to nothing" it fails with ENOENT, the expected state,
        // while a target that appeared meanwhile fails the type check against 0.
        if (::stat(m_path.constData(), &st) != 0)
            return m_type == 0 && errno == ENOENT;
    }
    if ((st.st_mode & S_IFMT) != m_type)
        return false;
    if (m_type == S_IFDIR)
        return QDir(QFile::decodeName(m_path)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    return true;
}

void addBlockingNodeRows()
{
    QTest::addColumn<QString>("jenis");
    for (const char* kind : {"fifo", "link to a fifo", "link to /dev/zero", "folder", "link to nothing"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

HangGuard::HangGuard(int seconds)
{
    // Built on the test's thread: a test save running row fifo is reported as save(fifo).
    const QByteArray where = QByteArray(QTest::currentTestFunction()) +
                             (QTest::currentDataTag() ? QByteArray("(") + QTest::currentDataTag() + ")" : QByteArray());
    m_thread = std::thread([this, seconds, where] {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; }))
            return;
        // _exit skips destructors and exit handlers, so the message is flushed first.
        std::fprintf(stdout, "FAIL!  : %s did not end within %d s: it hangs\n", where.constData(), seconds);
        std::fflush(stdout);
        ::_exit(1);
    });
}

HangGuard::~HangGuard()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

namespace {

bool canMakeFileIn(const QByteArray& folder)
{
    // O_EXCL makes a leftover .probe count as a failure.
    const QByteArray probe = folder + "/.probe";
    const int fd = ::open(probe.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

bool setImmutable(const QByteArray& folder, bool on)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // Only the immutable bit changes; setting it needs CAP_LINUX_IMMUTABLE and file system
    // support, otherwise the result is false.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

} // namespace

UnwritableFolder::UnwritableFolder(const QString& path) : m_path(QFile::encodeName(path))
{
    ::chmod(m_path.constData(), 0555);
    // The immutable flag is tried only when the mode did not stop a file being made, as for root;
    // bites is measured after both steps.
    if (canMakeFileIn(m_path))
        m_immutable = setImmutable(m_path, true);
    m_bites = !canMakeFileIn(m_path);
}

UnwritableFolder::~UnwritableFolder()
{
    // The flag comes off first, since an immutable folder refuses chmod; the mode then becomes
    // 0755 whatever it was before.
    if (m_immutable)
        setImmutable(m_path, false);
    ::chmod(m_path.constData(), 0755);
}

} // namespace testing
