// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdio>
#include <cstdlib>

namespace veldane {

// FUZZ_CHECK(condition): a broken invariant ends the run with abort(), which libFuzzer and the
// replay program both report as a failure, after naming the condition and its place.
#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::veldane::fuzz::Fail(#condition, __FILE__, __LINE__))

namespace fuzz {

[[noreturn]] inline void Fail(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz

}  // namespace veldane
