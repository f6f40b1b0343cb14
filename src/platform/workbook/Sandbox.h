#pragma once

#include <vector>

namespace platform::workbook {

// Shuts a child process in before it reads a workbook, which may have been made
// to take it over: every descriptor is closed but the files it reads and its
// socket, it can gain no privileges, and a filter ends it at any system call
// but those reading needs: reading the files and the socket, writing the
// socket, mapping memory that cannot run, futexes, the clock, and the end. On a
// system without such filters it goes on as it is; false only when the filter
// is there and could not be put in place.
bool enterSandbox(const std::vector<int>& files, int socket);

// The same before the files come: all is closed but requests, over which count
// descriptors will come, the first the file, the second the socket; they take
// the lowest numbers free, given in coming. The filter lets requests be read
// for them.
bool enterSandboxAhead(int requests, int count, std::vector<int>& coming);

} // namespace platform::workbook
