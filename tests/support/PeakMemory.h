#pragma once

// This process's resident memory and its peak, from /proc/self/status, and
// the peak set back to the present (Linux keeps it per process; writing 5 to
// clear_refs sets it back): what a step took at most, measured around it.

#include <QtGlobal>
#include <fstream>
#include <string>

namespace PeakMemory {

inline qint64 statusBytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0)
            return std::stoll(line.substr(prefix.size())) * 1024;
    return -1;
}

inline void Reset()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

inline qint64 PeakBytes()
{
    return statusBytes("VmHWM");
}

inline qint64 ResidentBytes()
{
    return statusBytes("VmRSS");
}

// What a step took at most beyond what was resident before it.
struct Measured {
    qint64 Before = ResidentBytes();
    Measured() { Reset(); }
    qint64 Grown() const { return PeakBytes() - Before; }
};

}
