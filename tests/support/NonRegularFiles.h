#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace testing {

// A named pipe that nobody writes. A reader that opens it the blocking way would
// wait for ever; after a while the watchdog writes `bytes` into it instead and
// closes it, for each reader it finds there, so such a reader ends (with what a
// regular file holding `bytes` would give) and the test can fail on it rather than hang.
class FifoWatchdog
{
public:
    FifoWatchdog(const QString& path, QByteArray bytes, int afterMs = 3000);
    ~FifoWatchdog();
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    bool made() const { return m_made; }
    // A reader held the pipe open past the wait and had to be fed.
    bool fed() const { return m_fed; }

private:
    void run();

    QByteArray m_path;
    QByteArray m_bytes;
    int m_afterMs;
    bool m_made = false;
    std::atomic<bool> m_fed{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

// One of the files a reader must refuse where it expects a regular file of its
// kind, made at a path:
//   "fifo": a named pipe (under a FifoWatchdog that feeds it `bytes`);
//   "link to /dev/zero": a symbolic link to the endless device;
//   "folder": a folder;
//   "oversize": `bytes`, then zero bytes up to `oversize` in all (a sparse file).
// `bytes` is what a reader that took the file anyway would find a good file of
// its kind in, so that taking it shows as a wrong result and not only as time.
class NonRegularFile
{
public:
    NonRegularFile(const QString& kind, const QString& path, const QByteArray& bytes, qint64 oversize);
    bool made() const { return m_made; }
    // A fifo's reader blocked on it and had to be fed.
    bool readerBlocked() const { return m_watchdog && m_watchdog->fed(); }

private:
    std::unique_ptr<FifoWatchdog> m_watchdog;
    bool m_made = false;
};

// The rows of a table of such files: a column "jenis" with the four kinds above,
// or the three without "oversize" for a reader that refuses no size.
enum class Oversize { Included, LeftOut };
void addNonRegularFileRows(Oversize oversize = Oversize::Included);

// What a whole-file write must leave where it stands, made at a path:
//   "fifo": a named pipe (under a FifoWatchdog that ends a reader held on it);
//   "folder": a folder;
//   "device": a character device node (the numbers of the null device), made
//     with mknod, so only as root;
//   "link to a device": a symbolic link to such a node made beside it.
// Each is made with mode 0644, so a write that set the store's own mode on it shows too.
class NonFileDestination
{
public:
    NonFileDestination(const QString& kind, const QString& path);
    bool made() const { return m_made; }
    // Only root makes device nodes; elsewhere their rows are skipped.
    bool needsRoot() const { return m_needsRoot; }
    // What stands at the path is still what was made: the same link, the same
    // kind of node with the same numbers and mode, an empty folder.
    bool unchanged() const;
    // The names it made in its folder, sorted.
    QStringList names() const;
    // Everything in that folder but what it made, sorted: a write left nothing there.
    QStringList othersInFolder() const;

private:
    std::unique_ptr<FifoWatchdog> m_watchdog;
    QByteArray m_path;
    QByteArray m_node; // what the link names, or the path itself
    bool m_link = false;
    bool m_needsRoot = false;
    bool m_made = false;
    unsigned m_type = 0;
};

// The rows of a table of such destinations: a column "jenis" with the four kinds above.
void addNonFileDestinationRows();

// Makes a NonFileDestination of the row's kind at path, or skips a row that needs root.
#define MAKE_NON_FILE_DESTINATION(name, kind, path)                                                                    \
    testing::NonFileDestination name(kind, path);                                                                      \
    if (name.needsRoot() && !name.made())                                                                              \
        QSKIP("device nodes can be made only by root");                                                                \
    QVERIFY(name.made())

// What may stand where a program opens a file by name and then waits on it,
// made at a path:
//   "fifo": a named pipe that nobody writes;
//   "link to a fifo": a symbolic link to such a pipe made beside it;
//   "link to /dev/zero": a symbolic link to the endless device;
//   "folder": an empty folder;
//   "link to nothing": a symbolic link to a name that does not exist, which can
//     be neither opened nor made.
class BlockingNode
{
public:
    BlockingNode(const QString& kind, const QString& path);
    bool made() const { return m_made; }
    // The same thing still stands at the path: the same kind of node, a link
    // still naming what it named (and still leading nowhere), a folder still empty.
    bool unchanged() const;

private:
    QByteArray m_path;
    QByteArray m_target; // what a link names
    unsigned m_type = 0; // of the node itself, or of what the link names; 0: nothing
    bool m_made = false;
};

// The rows of a table of such nodes: a column "jenis" with the five kinds above.
void addBlockingNodeRows();

// Ends the test program with a failure when it lives on this long past the
// guard's making: a call that hangs fails its test instead of holding the suite.
class HangGuard
{
public:
    explicit HangGuard(int seconds = 60);
    ~HangGuard();
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

// A folder in which no file can be made or removed, for as long as this lives:
// its write permission taken away, and where that does not bite (root) the file
// system's immutable flag set on it. bites() says whether either worked.
class UnwritableFolder
{
public:
    explicit UnwritableFolder(const QString& path);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;
    bool bites() const { return m_bites; }

private:
    QByteArray m_path;
    bool m_immutable = false;
    bool m_bites = false;
};

} // namespace testing
