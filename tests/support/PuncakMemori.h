#pragma once

// The resident memory of this process, for tests that hold a read to what it
// may take: the peak counted again from now, and the peak since; and that of
// another process, a child reading a workbook.

#include <fstream>
#include <string>
#include <vector>

namespace testing {

// A field of a process's status, in KB: this process's, or another's by its number.
inline long statusKb(const char* field, long process = 0)
{
    std::ifstream in(process > 0 ? "/proc/" + std::to_string(process) + "/status" : std::string("/proc/self/status"));
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return 0;
}

// The memory this process holds now, in KB, with its peak counted again from here.
inline long startPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKb("VmRSS");
}

inline long peakKb()
{
    return statusKb("VmHWM");
}

// The children a process has now, by their numbers.
inline std::vector<long> childrenOf(long process)
{
    const std::string task = std::to_string(process);
    std::ifstream in("/proc/" + task + "/task/" + task + "/children");
    std::vector<long> children;
    for (long child = 0; in >> child;)
        children.push_back(child);
    return children;
}

} // namespace testing
