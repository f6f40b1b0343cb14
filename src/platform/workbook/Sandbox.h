#pragma once

#include <vector>

#include <linux/filter.h>

namespace platform::workbook {

// The descriptors a child is shut in with, each let through for what it is for.
struct SandboxFiles
{
    std::vector<int> files; // read, asked for their size, mapped
    int socket = -1;        // read and written
    int requests = -1;      // where descriptors come from while it waits for them; -1: none come
    int memory = -1;        // the memory of its slots, mapped; -1: they are mapped before
};

// The filter that shuts in a child given these, as the kernel runs it; empty on
// a system it was not written for.
std::vector<sock_filter> sandboxFilter(const SandboxFiles& given);

// Shuts a child process in before it reads a workbook, which may have been made
// to take it over: every descriptor is closed but the files it reads and its
// socket, it can gain no privileges, and a filter ends it at any system call
// but those reading needs: reading the files and the socket, writing the
// socket, mapping memory that cannot run, of no file or of one it was given,
// futexes, the clock, and the end. No call it allows takes a path. On a
// system without such filters it goes on as it is; false only when the filter
// is there and could not be put in place.
bool enterSandbox(const std::vector<int>& files, int socket);

// The same before the files come: all is closed but requests, over which count
// descriptors will come, the first the file, the second the socket, the third,
// when there, the memory of its slots; they take the lowest numbers free, given
// in coming, and the filter lets them through at those numbers alone. It lets
// requests be read for them.
bool enterSandboxAhead(int requests, int count, std::vector<int>& coming);

} // namespace platform::workbook
