#pragma once

// The resident memory of this process, for tests that hold a read to what it
// may take: the peak counted again from now, and the peak since.

#include <fstream>
#include <string>

namespace testing {

// A field of /proc/self/status, in KB.
inline long statusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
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

} // namespace testing
