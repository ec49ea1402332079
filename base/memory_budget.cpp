#include "base/memory_budget.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace veldane {

std::optional<std::size_t> AvailableMemoryBytes()
{
    std::FILE* meminfo = std::fopen("/proc/meminfo", "r");
    if (meminfo == nullptr) return std::nullopt;
    unsigned long long available = 0, swapFree = 0;
    bool found = false;
    char line[256];
    while (std::fgets(line, sizeof line, meminfo) != nullptr) {
        unsigned long long kib = 0;
        if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
            available = kib;
            found = true;
        } else if (std::sscanf(line, "SwapFree: %llu kB", &kib) == 1) {
            swapFree = kib;
        }
    }
    std::fclose(meminfo);
    if (!found) return std::nullopt;
    unsigned long long bytes = (available + swapFree) * 1024;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < bytes)
        bytes = limit.rlim_cur;
    return static_cast<std::size_t>(bytes);
}

bool EnoughMemoryToAnalyze(std::size_t units)
{
    const auto available = AvailableMemoryBytes();
    return !available || units <= *available / kAnalysisBytesPerUnit;
}

}  // namespace veldane
