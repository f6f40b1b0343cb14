#pragma once

#include "platform/workbook/ByteStream.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include <sys/types.h>

namespace platform::workbook {

class Spawner;

struct IsolationLimits
{
    qint64 memoryBytes = 1024LL * 1024 * 1024; // address space the child may add to what it starts with
    int cpuSeconds = 20;
    int wallMilliseconds = 30000;              // for each call that waits on the child, from its start
    qint64 outputBytes = 1024LL * 1024 * 1024; // the most one answer may hold
};

// An answer comes over in memory both processes map, made before the child
// starts: a few slots, each filled by the child and announced over its socket,
// copied out by the parent and given back, while the child fills the next.
// Slots are as large as the answers expected fill in a few, within these: a
// small workbook's child gets little memory that must be made ready for it.
constexpr std::uint32_t kSlots = 4;
constexpr std::size_t kMinSlotBytes = std::size_t(16) << 10;
constexpr std::size_t kMaxSlotBytes = std::size_t(256) << 10;

// The child's end: requests come over its socket, answers go out through the
// slots, each announced once it is full or the answer is whole (when the child
// next waits for a request, or ends). The child holds at most the slots it was
// given; once they are all announced it waits for one to come back.
class ChildChannel : public ByteSource, public ByteSink
{
public:
    ChildChannel(int socket, unsigned char* shared, std::size_t slotBytes)
        : m_socket(socket), m_slots(shared), m_slotBytes(slotBytes)
    {
    }

    // The next request, exactly size bytes; false once the parent has gone.
    bool read(void* data, std::size_t size) override;
    bool write(const void* data, std::size_t size) override;
    // Announces what is written and not yet announced.
    bool flush();

    // What a child that does not keep to the above can do, for the tests that play one.
    unsigned char* slot(std::uint32_t i) const { return m_slots + std::size_t(i) * m_slotBytes; }
    std::size_t slotBytes() const { return m_slotBytes; }
    bool announce(std::uint32_t slot, std::uint32_t bytes);

private:
    bool takeSlot();
    bool cameBack(const unsigned char* message, long size);

    int m_socket;
    unsigned char* m_slots;
    std::size_t m_slotBytes;
    std::uint32_t m_free = (1u << kSlots) - 1; // the slots the child holds, one bit each
    int m_slot = -1;                           // the slot being filled
    std::size_t m_filled = 0;
};

// Work run in a child process of its own with limits on its memory and time,
// which may stay to answer requests: the work reads them from its channel and
// writes its answers into it; the parent reads each answer as it comes, straight
// into where it is kept.
//
// Before the work begins the child is shut in: every descriptor closed but the
// files it is given and its socket, and where the system has it, a filter that
// ends the child at any system call but those reading needs (see Sandbox.h).
// Every wait on the child is held to the wall clock of the call that waits. A
// child that crashes, runs out of memory or time, answers more than the limit,
// less than the parent reads or more than that, or does not take its slots
// back, is stopped and reaped, and the call that saw it fails with the reason;
// so does every later call. The work gets a copy of this process's memory and
// must not touch anything shared with it (connections, windows, files being
// written). A child waiting for a request takes no time of its own and ends with
// this process; one still running when its process object ends is stopped.
class IsolatedProcess
{
public:
    using Work = std::function<bool(ChildChannel& channel)>;
    // Reads one answer; false, with its reason in refused, when it cannot take it.
    using Receive = std::function<bool(ByteSource& answer, QString& refused)>;

    IsolatedProcess() = default;
    ~IsolatedProcess();
    IsolatedProcess(const IsolatedProcess&) = delete;
    IsolatedProcess& operator=(const IsolatedProcess&) = delete;

    // files: descriptors opened here that the work reads; answerBytes: about
    // how much one answer holds, which sizes the slots.
    bool start(const Work& work, const IsolationLimits& limits, const std::vector<int>& files, QString& error,
               std::size_t answerBytes = kSlots * kMaxSlotBytes);
    // The same for the spawner's work on file, the child forked by the spawner,
    // with the spawner's limits on memory and time and the wall clock of these;
    // false, with nothing started, when the spawner cannot start one.
    bool start(Spawner& spawner, const IsolationLimits& limits, int file, QString& error, std::size_t answerBytes);
    bool running() const { return m_pid > 0; }
    // A request the work reads (a few bytes); on false the child is stopped.
    bool request(const void* data, std::size_t size, QString& error);
    // The child's next answer, read within the wall clock; on false the child is stopped.
    bool receive(const Receive& receive, QString& error);
    // After the last answer: nothing may follow it, and the child must end well, within the wall clock.
    bool finish(QString& error);
    // Stops the child, when it is still running.
    void stop();

private:
    // Stops the child and tells why it failed, from how it ended, what the
    // reading of its answer met, and what the receiver refused.
    void failed(const QString& sourceError, const QString& refused, QString& error);
    // Kills the child when asked and waits for its end, at most so long; false when it did not end.
    bool reap(bool kill, int milliseconds, int& status);
    void close();

    pid_t m_pid = -1;
    int m_pidfd = -1;  // the child, to wait for its end with a clock
    int m_ended = -1;  // where the spawner tells the end of a child it forked
    int m_socket = -1; // requests and slots given back go out, announcements come in
    unsigned char* m_slots = nullptr;
    std::size_t m_slotBytes = 0;
    IsolationLimits m_limits;
    QString m_gone; // why the child was stopped, for the calls after
};

// The child's side. First, in the child just forked by parent, what does not
// depend on what it reads: its signals, its end with its parent, its limits,
// Qt made ready for the filter; it ends the child where that fails. Then it is
// shut in with the files it reads and its socket, and serves: the work runs on
// its socket and slots, and the child ends.
void readyChild(pid_t parent, const IsolationLimits& limits);
[[noreturn]] void runChild(const IsolatedProcess::Work& work, int socket, unsigned char* shared, std::size_t slotBytes,
                           const std::vector<int>& files);
[[noreturn]] void serveChild(const IsolatedProcess::Work& work, int socket, unsigned char* shared,
                             std::size_t slotBytes);

// The same for work that answers once and ends.
bool runIsolated(const std::function<bool(ByteSink&)>& work, const std::function<bool(ByteSource&, QString&)>& receive,
                 const IsolationLimits& limits, QString& error);

// The same for a result of a few bytes, handed back whole.
bool runIsolated(const std::function<QByteArray()>& work, const IsolationLimits& limits, QByteArray& output,
                 QString& error);

} // namespace platform::workbook
