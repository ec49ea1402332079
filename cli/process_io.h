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

// Writes "veldane-cli: <message>\n" to standard error. A failure to do so cannot be told.
void ReportError(std::string_view message) noexcept;

// " (<the system's text for errno value `error`>)", for messages.
std::string SystemErrorText(int error);

// Writes `bytes` to standard output. Returns kExitSuccess, or kExitFailure after reporting
// "cannot write to standard output" with the system's reason.
int WriteOutput(std::string_view bytes);

}  // namespace veldane
