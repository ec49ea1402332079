// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/memory_budget.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace veldane {

namespace {

// The first number in the file at `path`; empty when it cannot be read or holds "max".
std::optional<unsigned long long> ReadNumber(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return std::nullopt;
    unsigned long long value = 0;
    // "%llu" converts nothing from "max", so an unlimited group gives empty instead of a limit of
    // 0.
    const bool read = std::fscanf(file, "%llu", &value) == 1;
    std::fclose(file);
    if (!read) return std::nullopt;
    return value;
}

}  // namespace

// Walks from the process's own group up to the root and keeps the smallest room found. For the
// group "/a/b" it reads the folders mountRoot/a/b, mountRoot/a and mountRoot, in that order.
std::optional<unsigned long long> CgroupMemoryRoom(const std::string& selfCgroupFile,
                                                   const std::string& mountRoot)
{
    std::FILE* self = std::fopen(selfCgroupFile.c_str(), "r");
    if (self == nullptr) return std::nullopt;
    std::string group;
    char line[4096];
    while (std::fgets(line, sizeof line, self) != nullptr) {
        // The v2 hierarchy is the line "0::/path".
        if (std::strncmp(line, "0::", 3) == 0) {
            group = line + 3;
            while (!group.empty() && (group.back() == '\n' || group.back() == '\r'))
                group.pop_back();
            break;
        }
    }
    std::fclose(self);
    // The walk below relies on the leading slash: without one, rfind could find nothing, the group
    // would never shorten to "/" and the loop would not end.
    if (group.empty() || group.front() != '/') return std::nullopt;
    std::optional<unsigned long long> room;
    for (;;) {
        const std::string folder = mountRoot + (group == "/" ? std::string() : group);
        const auto limit = ReadNumber(folder + "/memory.max");
        const auto used = ReadNumber(folder + "/memory.current");
        if (limit) {
            // The comparison comes before the unsigned subtraction, which would otherwise wrap to
            // a huge number: a limit of 100 with 120 in use leaves 0.
            const unsigned long long left = used && *used < *limit ? *limit - *used : 0;
            if (!room || left < *room) room = left;
        }
        if (group == "/") break;
        const std::size_t slash = group.rfind('/');
        // A slash at position 0 means that the parent is the root: "/a/b" becomes "/a", then "/",
        // which is still read before the loop ends.
        group = slash == 0 ? "/" : group.substr(0, slash);
    }
    return room;
}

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
    // A missing SwapFree line merely counts as no swap, but without MemAvailable there is no
    // figure to start from.
    if (!found) return std::nullopt;
    unsigned long long bytes = (available + swapFree) * 1024;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < bytes)
        bytes = limit.rlim_cur;
    // This bound, like the one before it, can only lower the figure.
    if (const auto room = CgroupMemoryRoom("/proc/self/cgroup", "/sys/fs/cgroup");
        room && *room < bytes)
        bytes = *room;
    return static_cast<std::size_t>(bytes);
}

bool FitsInMemory(std::size_t units, std::size_t bytesPerUnit)
{
    const auto available = AvailableMemoryBytes();
    // Dividing avoids the overflow that units * bytesPerUnit could have, and the test for zero
    // must come before it. With 1000 bytes available and 300 a unit, the quotient is 3, so 3 units
    // fit and 4 do not.
    return !available || bytesPerUnit == 0 || units <= *available / bytesPerUnit;
}

}  // namespace veldane
