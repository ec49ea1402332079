// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace veldane {

// The room that the heap takes from the system beyond what an allocation needs when it grows.
// Each thread that allocates much allocates from an arena of its own, which grows by a call
// that changes the process's mapping, and so holds the mapping lock that every first touch of a
// page on every thread waits on, for every few pages it needs: on 100,000 small documents made
// and analysed on 15 threads, 13,000 such calls and a third of the run's processor time in the
// kernel. Room of a few MB at a time makes those calls rare; the room is mapped but takes no
// memory until it is written.
inline constexpr int kHeapTopPad = 16 * 1024 * 1024;

// Lets the heap grow in steps of kHeapTopPad from now on, for work that allocates on many
// threads at once. Once per process; nothing outside glibc. The setting is the process's.
inline void GrowHeapInLargeSteps() noexcept
{
#if defined(__GLIBC__)
    static const bool done = [] {
        mallopt(M_TOP_PAD, kHeapTopPad);
        return true;
    }();
    static_cast<void>(done);
#endif
}

}  // namespace veldane
