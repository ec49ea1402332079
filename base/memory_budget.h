// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace veldane {

// The memory the system can still give this process, in bytes: the available memory and free
// swap, bounded by the address-space limit and by the memory limit of the process's cgroup (v2)
// and of every cgroup above it, less what each already uses. Empty when it cannot be told.
std::optional<std::size_t> AvailableMemoryBytes();

// What the cgroup v2 memory limits leave to the process whose cgroup file (as
// /proc/self/cgroup) is `selfCgroupFile`, with the v2 hierarchy mounted at `mountRoot` (as
// /sys/fs/cgroup): the smallest of memory.max - memory.current over its cgroup and every cgroup
// above it. Containers show the host's memory in /proc/meminfo, so only this tells their real
// limit. Empty when no cgroup on the way sets a limit, or none can be read.
std::optional<unsigned long long> CgroupMemoryRoom(const std::string& selfCgroupFile,
                                                   const std::string& mountRoot);

// Whether `units` times `bytesPerUnit` bytes fit into AvailableMemoryBytes. True when that cannot
// be told: a guess must not refuse a text.
bool FitsInMemory(std::size_t units, std::size_t bytesPerUnit);

}  // namespace veldane
