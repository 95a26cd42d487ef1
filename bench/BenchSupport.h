// What the benchmark programs share: the peak memory of the process and the lines that bench/run_all.sh
// reads:
//   ratio <id> <ours/baseline>          a time ratio
//   memory <id> <ours MB> <baseline MB>  peak resident memory of each side
#pragma once

#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace bench {

// Starts a new peak: the process's peak resident memory becomes its current one. Memory freed before
// (which a server in this process keeps for its next call) is given back first, so that it is not
// counted to whatever runs next.
inline void ResetPeakMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The peak resident memory since the last reset, in MB.
inline double PeakMemoryMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

inline void PrintRatio(const char* id, double ours, double baseline) {
    if (baseline > 0) std::printf("ratio %s %.3f\n", id, ours / baseline);
}

inline void PrintMemory(const char* id, double oursMB, double baselineMB) {
    std::printf("memory %s %.1f %.1f\n", id, oursMB, baselineMB);
}

}  // namespace bench
