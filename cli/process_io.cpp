#include "cli/process_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace veldane {

namespace {

constexpr std::string_view kProgramName = "veldane-cli";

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
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

void ReportError(std::string_view message) noexcept
{
    try {
        std::string line;
        line.reserve(kProgramName.size() + message.size() + 3);
        line += kProgramName;
        line += ": ";
        line += message;
        line += '\n';
        static_cast<void>(WriteAll(STDERR_FILENO, line));
    } catch (...) {
        static_cast<void>(WriteAll(STDERR_FILENO, "veldane-cli: out of memory\n"));
    }
}

std::string SystemErrorText(int error)
{
    return std::string(" (") + std::strerror(error) + ")";
}

int WriteOutput(std::string_view bytes)
{
    const int error = WriteAll(STDOUT_FILENO, bytes);
    if (error != 0) {
        ReportError("cannot write to standard output" + SystemErrorText(error));
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace veldane
