#pragma once

#include "platform/workbook/Isolated.h"

#include <QString>

#include <functional>
#include <vector>

#include <sys/types.h>

namespace platform::workbook {

// A small process, forked once while this program is small, that forks the
// children reading workbooks: a fork copies the tables of the memory of the
// process it is made from, and each page a child writes of it, and this
// program's grow to hundreds of megabytes, while a child needs none of it.
// Each child is asked for ahead: the spawner forks it a moment later, once this
// program has most likely read the workbook it asked with (at once when it is
// wanted sooner), and gives it back, as a descriptor and a socket, and the child
// gets ready before the next workbook comes. The next workbook's file, the
// child's end of its socket and the memory of its slots then go straight to
// it; it is shut in as IsolatedProcess does, and the spawner reaps it and tells
// its end over a socket of the child's own. The work each child runs is the one
// given when the spawner starts, with what was made ready then. The spawner
// ends with this program, or when its object ends, and its children with it.
// Where it cannot start, or has gone, children are forked here as before. Used
// from one thread.
class Spawner
{
public:
    using Work = std::function<bool(int file, ChildChannel& channel)>;

    Spawner() = default;
    ~Spawner();
    Spawner(const Spawner&) = delete;
    Spawner& operator=(const Spawner&) = delete;

    // Forks the spawner now; prepare runs in it first, for all its children.
    // Each child is shut in with these limits on its memory and time; the wall
    // clock is each call's own.
    bool start(const Work& work, const std::function<void()>& prepare, QString& error,
               const IsolationLimits& limits = IsolationLimits());
    bool running() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    const IsolationLimits& limits() const { return m_limits; }
    void stop();

    // A child reading file, answering through socket into the slots of the
    // memory file; its pid and descriptor, and the socket its end is told on.
    // False when the spawner has no child for it within so long (two seconds
    // at most, where a healthy one takes milliseconds), or has gone; it is then
    // stopped.
    struct Child
    {
        pid_t pid = -1;
        int pidfd = -1;
        int told = -1;
    };
    bool spawn(int file, int socket, int memory, std::size_t slotBytes, Child& child, int milliseconds);

private:
    // The next child is asked for as soon as one is taken, and made ready once
    // this program has read its workbook.
    void ask();
    bool take(int milliseconds);
    void dropNext();

    struct Ready
    {
        Child child;
        int requests = -1; // where its request goes
    };
    pid_t m_pid = -1;
    int m_requests = -1;
    IsolationLimits m_limits;
    std::vector<Ready> m_next;
};

// What a child made ready takes once it is shut in: the request, its file, its
// socket and the memory of its slots. Taken only when the request is whole, its
// slots within bounds and its descriptors where the filter lets them through
// (coming, in that order); false otherwise, with nothing kept.
struct Handed
{
    int file = -1;
    int socket = -1;
    int memory = -1;
    std::size_t slotBytes = 0;
};
bool takeRequest(int requests, const std::vector<int>& coming, Handed& handed);

} // namespace platform::workbook
