// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/process_io.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/corpus/input_reading.h"

namespace veldane {

namespace {

// Writes the program's results to standard output and its messages to standard error, where a
// progress line is redrawn in place. Every byte goes out through WriteAll. ShowProgressLine sets
// g_progressShown and ClearProgressLine resets it, which is how ReportError and WriteOutput know
// to erase that line before they write. ProgressText touches none of this state: it only formats
// figures into a text for such a line.
constexpr std::string_view kProgramName = "veldane-cli";

// Whether a progress line stands on standard error. Only the calling thread of a run writes it.
std::atomic<bool> g_progressShown{false};

}  // namespace

int WriteAll(int fd, std::string_view bytes) noexcept
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        // A write may take fewer bytes than offered: if 300 of 1000 are taken, the next round
        // offers the remaining 700.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

void ReportError(std::string_view message) noexcept
{
    ClearProgressLine();
    try {
        std::string line;
        // The 3 covers the colon, the space and the newline, so the line is allocated once.
        line.reserve(kProgramName.size() + message.size() + 3);
        line += kProgramName;
        line += ": ";
        line += message;
        line += '\n';
        static_cast<void>(WriteAll(STDERR_FILENO, line));
    } catch (...) {
        // A literal needs no allocation, so this still works when building the line threw, and
        // nothing escapes the noexcept function.
        static_cast<void>(WriteAll(STDERR_FILENO, "veldane-cli: out of memory\n"));
    }
}

int WriteOutput(std::string_view bytes)
{
    // Rows written to the terminal that shows the progress line would run on from it.
    if (g_progressShown && IsTerminal(STDOUT_FILENO)) ClearProgressLine();
    const int error = WriteAll(STDOUT_FILENO, bytes);
    if (error != 0) {
        ReportError("cannot write to standard output" + SystemErrorText(error));
        return kExitFailure;
    }
    return kExitSuccess;
}

bool WriteOutputPiece(std::string_view piece)
{
    return WriteOutput(piece) == kExitSuccess;
}

bool IsTerminal(int fd) noexcept
{
    return ::isatty(fd) == 1;
}

void ShowProgressLine(std::string_view text) noexcept
{
    try {
        std::string line = "\r";
        line += text;
        // Erases from the cursor to the end of the line, so a shorter text leaves no tail of a
        // longer one before it.
        line += "\x1B[K";
        static_cast<void>(WriteAll(STDERR_FILENO, line));
        g_progressShown = true;
    } catch (...) {
    }
}

void ClearProgressLine() noexcept
{
    // The exchange tests and resets the flag in one step, so a second call writes no escape codes.
    if (g_progressShown.exchange(false)) static_cast<void>(WriteAll(STDERR_FILENO, "\r\x1B[K"));
}

std::string ProgressText(std::size_t filesDone, std::size_t filesTotal, long long bytesDone,
                         long long bytesTotal, double seconds, long long bytesRead,
                         int analysedPercent)
{
    // Without bytesRead (-1) this falls back to bytesDone.
    const long long done = std::max(std::max(bytesDone, bytesRead), 0LL);
    const double megabytes = static_cast<double>(done) / 1e6;
    const double rate = seconds > 0 ? megabytes / seconds : 0;
    double left = -1;
    // Bytes give the time left once a hundredth is read: the first bytes of a large file come
    // before the reading has its pace.
    if (bytesTotal >= 0 && done > 0 && (bytesRead < 0 || done * 100 >= bytesTotal)) {
        // With 30 MB of 120 MB done in 10 seconds, 10 * 90 / 30 gives 30 seconds left. The max
        // keeps the estimate from going negative when more was read than the total foretold.
        left = seconds * static_cast<double>(std::max(bytesTotal - done, 0LL)) /
               static_cast<double>(done);
    } else if (filesDone > 0) {
        left =
            seconds * static_cast<double>(filesTotal - filesDone) / static_cast<double>(filesDone);
    }
    char text[200];
    int length = std::snprintf(text, sizeof text, "%zu/%zu files", filesDone, filesTotal);
    auto append = [&](const char* format, auto... values) {
        // snprintf returns the length it wanted, so after a cut `length` can pass the buffer's
        // size; this test then skips later pieces and keeps the subtraction from wrapping.
        if (length >= 0 && static_cast<std::size_t>(length) < sizeof text)
            length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length),
                                    format, values...);
    };
    if (bytesRead >= 0) {
        if (bytesTotal > 0) {
            append(", %.1f/%.1f MB read", megabytes, static_cast<double>(bytesTotal) / 1e6);
        } else {
            append(", %.1f MB read", megabytes);
        }
    }
    append(", %.1f MB/s", rate);
    if (bytesRead >= 0 && bytesTotal >= 0 && done >= bytesTotal && filesDone < filesTotal) {
        if (analysedPercent >= 0) {
            append(", %d%% analysed", std::min(analysedPercent, 100));
        } else {
            append("%s", ", analysing");
        }
    } else if (left >= 0) {
        // Rounding before the split carries into the minutes: 59.7 seconds becomes 1:00, not 0:60.
        const long long secondsLeft = std::llround(left);
        append(", %lld:%02lld left", secondsLeft / 60, secondsLeft % 60);
    }
    return text;
}

}  // namespace veldane
