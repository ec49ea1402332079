// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

namespace veldane {

// Exit statuses of veldane-cli.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // input unreadable, output unwritable, out of memory
inline constexpr int kExitUsage = 2;

// Writes every byte to the descriptor `fd`, with as few system calls as it allows; interrupted
// writes are repeated. Returns 0 or the errno value of the failure.
int WriteAll(int fd, std::string_view bytes) noexcept;

// Writes "veldane-cli: <message>\n" to standard error, after clearing the progress line if one
// is shown. A failure to do so cannot be told.
void ReportError(std::string_view message) noexcept;

// Writes `bytes` to standard output, after clearing the progress line when standard output is a
// terminal too. Returns kExitSuccess, or kExitFailure after reporting
// "cannot write to standard output" with the system's reason. A pipe whose reader is gone ends
// the process by SIGPIPE before this returns, as for other filters.
int WriteOutput(std::string_view bytes);
// WriteOutput as a sink of output in pieces: false once a write failed (and was reported).
bool WriteOutputPiece(std::string_view piece);

// Whether the descriptor is a terminal.
bool IsTerminal(int fd) noexcept;

// Shows `text` as the progress line on standard error, in place of the one shown before.
void ShowProgressLine(std::string_view text) noexcept;

// Clears the progress line, if one is shown.
void ClearProgressLine() noexcept;

// A progress line: "<done>/<total> files, <rate> MB/s, <time> left"; the time left is estimated
// from the bytes when their total is known (`bytesTotal` >= 0), else from the files. With
// `bytesRead` (>= 0: the bytes read so far, of files done and in flight) the line tells them,
// "<read>/<total> MB read", the rate and the time left count them, so that a single large file
// shows its progress; once every byte is read and files are still being decoded and analysed,
// it says "<percent>% analysed" (`analysedPercent`, from 0 to 100) or, without it (-1),
// "analysing" in place of the time left.
std::string ProgressText(std::size_t filesDone, std::size_t filesTotal, long long bytesDone,
                         long long bytesTotal, double seconds, long long bytesRead = -1,
                         int analysedPercent = -1);

}  // namespace veldane
